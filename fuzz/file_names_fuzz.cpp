// Fuzz target for the file-name rules: any typed bytes, of any length,
// against a current directory the input picks (the root, ordinary ones, one
// close to the host's path limit). The rules either refuse the name with
// "Bad file name" or "Device unavailable", or give an absolute host path
// shorter than PATH_MAX with no empty, "." or ".." part. A drive letter
// other than C is always "Device unavailable"; a refused character anywhere
// is always "Bad file name"; a plain name is the current directory and the
// name counted by the 8.3 rules.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error_code.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_folder.h"
#include "platform/paths/file_names.h"

namespace {

using base::ErrorCode;
using fuzzing::check;

std::string nearTheLimit() {
  std::string directory;
  while (directory.size() + 9 < PATH_MAX - 16) {
    directory += "/abcdefgh";
  }
  return directory;
}

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isRefused(char c) {
  return static_cast<unsigned char>(c) < 32 ||
         std::string_view("+,;<=>[]|\"*?").find(c) != std::string_view::npos;
}

// The 8.3 counting of one part, or nothing when the part is refused.
std::optional<std::string> counted(std::string_view part) {
  if (part.empty() || part.front() == '.') {
    return std::nullopt;
  }
  std::string out;
  std::size_t base = 0;
  std::size_t extension = 0;
  std::size_t room = 0;  // 0 while there is no full stop
  bool stop = false;
  for (char c : part) {
    if (c == '.') {
      if (stop) {
        return std::nullopt;
      }
      stop = true;
      room = 3;
      out += '.';
    } else if (!stop && base == 8) {
      stop = true;
      room = 4;
      out += '.';
      out += c;
      extension = 1;
    } else if (!stop) {
      out += c;
      ++base;
    } else if (extension < room) {
      out += c;
      ++extension;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string kDirectories[] = {"/", "/home/vornhelm", "/a/b/c/d", nearTheLimit()};
  if (size == 0) {
    return 0;
  }
  const std::string& directory = kDirectories[data[0] % 4];
  const std::string_view name(reinterpret_cast<const char*>(data + 1), size - 1);

  const bool hasDrive = name.size() >= 2 && name[1] == ':';
  const bool otherDrive = hasDrive && isLetter(name[0]) && name[0] != 'C' && name[0] != 'c';
  bool refusedCharacter = hasDrive && !isLetter(name[0]);
  for (std::size_t i = hasDrive ? 2 : 0; i < name.size(); ++i) {
    refusedCharacter = refusedCharacter || isRefused(name[i]) || name[i] == ':';
  }

  // A plain name (no drive, no separator, not "." or ".."): the directory
  // and the counted name, unless that is too long for the host.
  std::optional<std::string> plainPath;
  const bool plain = !hasDrive && name.find_first_of("/\\") == std::string_view::npos &&
                     name != "." && name != "..";
  if (plain && !refusedCharacter) {
    if (const std::optional<std::string> part = counted(name)) {
      plainPath = (directory == "/" ? "" : directory) + "/" + *part;
    }
  }

  std::string path;
  try {
    path = platform::hostPathOf(name, directory);
  } catch (const base::RunTimeError& error) {
    check(error.code() == ErrorCode::BadFileName || error.code() == ErrorCode::DeviceUnavailable,
          "a name refused with another message");
    check(!otherDrive || error.code() == ErrorCode::DeviceUnavailable,
          "another drive not refused as unavailable");
    check(otherDrive || error.code() == ErrorCode::BadFileName,
          "unavailable device without a drive letter");
    check(!plainPath || plainPath->size() >= PATH_MAX, "a good plain name was refused");
    return 0;
  }
  check(!otherDrive, "a name on another drive was taken");
  check(!refusedCharacter, "a name with a refused character was taken");
  check(!path.empty() && path.front() == '/', "the path is not absolute");
  check(path.size() < PATH_MAX, "the path is beyond the host's limit");
  check(path == "/" || path.back() != '/', "the path ends in a separator");
  for (std::size_t at = 1; at <= path.size();) {
    std::size_t end = path.find('/', at);
    end = end == std::string::npos ? path.size() : end;
    const std::string_view part = std::string_view(path).substr(at, end - at);
    check(path == "/" || !part.empty(), "the path has an empty part");
    check(part != "." && part != "..", "the path has a . or .. part");
    at = end + 1;
  }

  if (plain) {
    check(plainPath.has_value(), "a name the counting refuses was taken");
    check(path == *plainPath, "a plain name gave another path");
  }
  return 0;
}
