/*
 * Gives a test a folder of its own, with helpers that take names relative to it, and deletes the
 * folder when the object goes.
 */
#include "platform/files/temporary_folder_test_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace platform {

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vornhelm-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("no temporary folder could be made from " + pattern);
  }
  // mkdtemp has replaced the six X's in place, so the pattern now holds the name of the folder it
  // made.
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // A test may have taken the owner's rights away to provoke a refusal.
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  // Both calls report into an error code, because an exception leaving a destructor would end the
  // test program.
  std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFolder::file(std::string_view name) const {
  std::string path = path_;
  path += '/';
  path += name;
  return path;
}

void TemporaryFolder::put(std::string_view name, std::string_view bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    throw std::runtime_error("cannot write " + file(name));
  }
}

std::string TemporaryFolder::read(std::string_view name) const {
  std::ifstream in(file(name), std::ios::binary);
  // A stream that failed to open gives an iterator already at its end, so a missing file reads
  // like an empty one; exists() tells them apart.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TemporaryFolder::exists(std::string_view name) const {
  std::error_code ignored;
  return std::filesystem::exists(file(name), ignored);
}

void TemporaryFolder::remove(std::string_view name) const {
  ::unlink(file(name).c_str());
}

}  // namespace platform
