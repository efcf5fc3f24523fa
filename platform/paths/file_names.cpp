/*
 * Turns a typed file name into an absolute host path by rules on the text alone, and wraps the
 * calls that ask about or change the process's current directory. buildHostPath does the work: it
 * takes off the drive, starts from the root or the current directory, and passes each named part
 * through countedPart before joining them. A broken rule travels as a Refusal value, which
 * hostPathOf raises as an error and acceptedHostPathOf turns into an empty result, so both accept
 * the same names.
 */
#include "platform/paths/file_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "base/error_code.h"

namespace platform {
namespace {

using base::ErrorCode;

// The separators are not listed, as buildHostPath has already split on them. The colon is, so one
// passes only as the second character of the whole name, after the drive letter.
constexpr std::string_view kRefused = "+,:;<=>[]|\"*?";

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

// The cast matters where char is signed: a byte of 128 or more would be negative, hence below 32,
// and refused as a control character.
bool isRefused(char c) {
  return static_cast<unsigned char>(c) < 32 || kRefused.find(c) != std::string_view::npos;
}

// Why a name is refused, in the words of the rule it breaks.
struct Refusal {
  ErrorCode code;
  std::string reason;
};

std::string refusedCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 32) {
    return "the control character " + std::to_string(byte) + " is not allowed in a file name";
  }
  return std::string("the character ") + c + " is not allowed in a file name (none of " +
         std::string(kRefused) + ")";
}

// One typed part by the 8.3 counting: a ninth character without a full stop
// gets one put in before it; the extension keeps 3 characters after a written
// full stop and 4 after a put-in one; the rest is dropped.
std::optional<Refusal> countedPart(std::string_view part, std::string& counted) {
  if (part.front() == '.') {
    // "." and ".." alone never get here.
    return Refusal{ErrorCode::BadFileName,
                   part.size() > 1 && part.find('.', 1) == std::string_view::npos
                       ? "the name before the full stop is empty"
                       : "a name may not begin with a full stop"};
  }
  counted.clear();
  bool hasStop = false;
  bool stopPutIn = false;
  std::size_t extensionLimit = 0;
  std::size_t extensionLength = 0;
  for (char c : part) {
    if (isRefused(c)) {
      return Refusal{ErrorCode::BadFileName, refusedCharacter(c)};
    }
    // A second full stop is refused even when the first was put in: "ABCDEFGHI.SSC" fails at its
    // written one, and stopPutIn picks the message about 8 characters.
    if (c == '.') {
      if (hasStop) {
        return Refusal{ErrorCode::BadFileName,
                       stopPutIn ? "at most 8 characters before the dot"
                                 : "at most one full stop in a name (the .ssc is added to the "
                                   "catalog name)"};
      }
      hasStop = true;
      extensionLimit = 3;
      counted.push_back('.');
      continue;
    }
    // The ninth character becomes the first of the extension: "ABCDEFGHIJKLMN" gives
    // "ABCDEFGH.IJKL", while "NAME.TEXT" gives "NAME.TEX". A full stop written right after eight
    // characters was handled above and keeps the limit of 3.
    if (!hasStop && counted.size() == 8) {
      hasStop = true;
      stopPutIn = true;
      extensionLimit = 4;
      counted.push_back('.');
    }
    if (!hasStop) {
      counted.push_back(c);
    } else if (extensionLength < extensionLimit) {
      counted.push_back(c);
      ++extensionLength;
    }
  }
  return std::nullopt;
}

// Empty pieces are skipped, so "/" gives no parts and "/a//b/" gives "a" and "b".
std::vector<std::string> splitHostDirectory(std::string_view directory) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= directory.size()) {
    std::size_t end = directory.find('/', start);
    if (end == std::string_view::npos) {
      end = directory.size();
    }
    if (end > start) {
      parts.emplace_back(directory.substr(start, end - start));
    }
    start = end + 1;
  }
  return parts;
}

}  // namespace

namespace {

// `path` counts only when nothing is returned: a path refused for its length has already been
// written into it.
std::optional<Refusal> buildHostPath(std::string_view typedName, std::string_view currentDirectory,
                                     std::string& path) {
  std::string_view rest = typedName;
  if (rest.size() >= 2 && rest[1] == ':') {
    const char drive = rest[0];
    const bool isLetter = (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
    if (!isLetter) {
      return Refusal{ErrorCode::BadFileName, "a drive is a letter before the colon"};
    }
    if (drive != 'C' && drive != 'c') {
      return Refusal{ErrorCode::DeviceUnavailable,
                     std::string("there is no drive ") + drive +
                         ": here; C: is the only one, and its root is the folder /"};
    }
    rest.remove_prefix(2);
  }

  // Only a separator at the front, after any drive, means the root: in /a/b, "C:X" gives /a/b/X
  // and "C:\X" gives /X. It is taken off because the loop would refuse the empty part before it.
  std::vector<std::string> parts;
  if (rest.empty() || !isSeparator(rest.front())) {
    parts = splitHostDirectory(currentDirectory);
  } else {
    rest.remove_prefix(1);
  }

  std::size_t start = 0;
  std::string counted;
  for (;;) {
    std::size_t end = start;
    while (end < rest.size() && !isSeparator(rest[end])) {
      ++end;
    }
    const std::string_view part = rest.substr(start, end - start);
    if (part.empty()) {
      // "a\\b", a trailing separator and an empty name all leave a part
      // with no name in it.
      return Refusal{ErrorCode::BadFileName,
                     "a folder name is empty (two separators in a row, or one at the end)"};
    }
    // Resolved on the text, without asking the host, and it may take away parts of the current
    // directory too: in /a/b, "../../X" gives /X, and one more ".." is refused.
    if (part == "..") {
      if (parts.empty()) {
        return Refusal{ErrorCode::BadFileName, ".. would go above the root folder"};
      }
      parts.pop_back();
    } else if (part != ".") {
      if (std::optional<Refusal> refused = countedPart(part, counted)) {
        if (end != rest.size()) {
          refused->reason = "its folder part \"" + std::string(part) + "\" breaks a rule (" +
                            refused->reason + "); -C DIR takes any folder, so the answer names " +
                            "just the catalog";
        }
        return refused;
      }
      parts.push_back(counted);
    }
    if (end == rest.size()) {
      break;
    }
    start = end + 1;
  }

  path.clear();
  for (const std::string& part : parts) {
    path.push_back('/');
    path.append(part);
  }
  if (path.empty()) {
    path.push_back('/');  // the root itself
  }
  // PATH_MAX includes the terminating null, so a path of exactly that many bytes is already too
  // long. Characters dropped by the counting are not in this size.
  if (path.size() >= PATH_MAX) {
    return Refusal{ErrorCode::BadFileName, "the path is longer than the host takes (" +
                                               std::to_string(PATH_MAX - 1) + " bytes)"};
  }
  return std::nullopt;
}

}  // namespace

std::string hostPathOf(std::string_view typedName, std::string_view currentDirectory) {
  std::string path;
  if (std::optional<Refusal> refused = buildHostPath(typedName, currentDirectory, path)) {
    base::raise(refused->code,
                "the file name \"" + std::string(typedName) + "\" is refused: " + refused->reason);
  }
  return path;
}

std::optional<std::string> acceptedHostPathOf(std::string_view typedName,
                                              std::string_view currentDirectory) {
  std::string path;
  if (buildHostPath(typedName, currentDirectory, path)) {
    return std::nullopt;
  }
  return path;
}

std::string currentDirectory() {
  std::string directory(PATH_MAX, '\0');
  // ERANGE means the buffer is too small, so it is doubled and the call repeated; any other error
  // ends the search.
  while (::getcwd(directory.data(), directory.size()) == nullptr) {
    if (errno != ERANGE) {
      base::raise(ErrorCode::DeviceUnavailable,
                  "the current folder cannot be reached: " + std::string(std::strerror(errno)));
    }
    directory.resize(directory.size() * 2);
  }
  directory.resize(directory.find('\0'));
  return directory;
}

// stat follows links, so a link to a folder passes. Execute permission on a folder is the right to
// enter it; the right to list it is not asked for.
std::optional<std::string> whyNoFolderAt(const std::string& folder) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) {
    return errno == ENOENT ? std::string("there is no such folder")
                           : std::string("it cannot be reached: ") + std::strerror(errno);
  }
  if (!S_ISDIR(status.st_mode)) {
    return std::string("it is not a folder");
  }
  if (::access(folder.c_str(), X_OK) != 0) {
    return std::string("it cannot be entered: ") + std::strerror(errno);
  }
  return std::nullopt;
}

// The current directory belongs to the whole process: after this, relative paths in every thread,
// and currentDirectory() itself, start from `folder`.
std::optional<std::string> enterFolder(const std::string& folder) {
  if (::chdir(folder.c_str()) != 0) {
    return std::string(std::strerror(errno));
  }
  return std::nullopt;
}

std::string fromCurrentDirectory(const std::string& path) {
  if (path.starts_with('/')) {
    return path;
  }
  std::string absolute = currentDirectory();
  // The root already ends with a separator; without this test "/" and "x" would give "//x". The
  // path is appended as it is, so "." and ".." parts stay in it.
  if (!absolute.ends_with('/')) {
    absolute.push_back('/');
  }
  return absolute.append(path);
}

// A given folder must be absolute, because hostPathOf would read "a/b" as "/a/b".
std::string hostPathIn(std::string_view folder, std::string_view typedName) {
  return folder.empty() ? hostPathOf(typedName, currentDirectory()) : hostPathOf(typedName, folder);
}

}  // namespace platform
