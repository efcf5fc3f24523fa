// For tests and fuzz targets: a fresh folder under the system's temporary
// directory, removed with everything in it when the object goes, and the
// whole-file helpers they use on it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class TemporaryFolder {
 public:
  // Throws std::runtime_error when no folder can be made.
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] std::string file(std::string_view name) const;

  // Writes the file anew; throws std::runtime_error when it cannot.
  void put(std::string_view name, std::string_view bytes) const;
  // The whole file; empty when it cannot be read.
  [[nodiscard]] std::string read(std::string_view name) const;
  [[nodiscard]] bool exists(std::string_view name) const;
  void remove(std::string_view name) const;

 private:
  std::string path_;
};

}  // namespace platform
