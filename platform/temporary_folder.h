// For tests: a fresh folder under the system's temporary directory, removed
// with everything in it when the object goes. Small file helpers beside it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace platform {

// Each object owns one folder for its whole life, so keep it alive as long as any path taken from
// it is in use.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vornhelm-XXXXXX").string();
    // mkdtemp writes the unique name over the six X's, which is why it needs a buffer it can
    // change.
    if (::mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
    }
  }
  ~TemporaryFolder() {
    // The error_code overloads report failures without throwing, since an exception leaving a
    // destructor ends the program.
    std::error_code ignored;
    // A test may have taken away its own rights to the folder, and without them the contents could
    // not be listed or removed.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the folder while the other object still uses it.
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] std::string file(const std::string& name) const { return path_ + "/" + name; }

  void put(const std::string& name, const std::string& bytes) const {
    // The unnamed stream closes at the end of the statement, so the bytes can be read back right
    // after. An existing file is replaced.
    std::ofstream(file(name), std::ios::binary) << bytes;
  }
  [[nodiscard]] std::string read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    // Stream buffer iterators keep whitespace and line ends as they are. A missing file reads as
    // an empty string, so use exists() to tell the two apart.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  [[nodiscard]] bool exists(const std::string& name) const {
    return std::filesystem::exists(file(name));
  }

 private:
  std::string path_;
};

}  // namespace platform
