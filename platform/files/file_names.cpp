/*
 * Turns a typed DOS-style name into an absolute host path by text alone, without asking the disk
 * whether anything is there. hostPathOf() takes off the drive, starts from the current directory's
 * parts or from the root, then applies the typed parts one by one, each cut to length by
 * countedPart(). A name that breaks a rule raises its code, so no partial path comes back.
 */
#include "platform/files/file_names.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>
#include <vector>

#include "base/error_code.h"

namespace platform {
namespace {

using base::ErrorCode;

constexpr std::string_view kRefused = "+,:;<=>[]|\"*?";

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

bool isRefused(char c) {
  // Without the cast, bytes from 128 up would be negative where char is signed, and be refused as
  // control characters.
  return static_cast<unsigned char>(c) < 32 || kRefused.find(c) != std::string_view::npos;
}

// One typed part by the 8.3 counting: a ninth character without a full stop
// gets one put in before it; the extension keeps 3 characters after a written
// full stop and 4 after a put-in one; the rest is dropped.
std::string countedPart(std::string_view part) {
  if (part.front() == '.') {
    base::raise(ErrorCode::BadFileName);  // "." and ".." alone never get here
  }
  std::string counted;
  bool hasStop = false;
  std::size_t extensionLimit = 0;
  std::size_t extensionLength = 0;
  for (char c : part) {
    if (isRefused(c)) {
      base::raise(ErrorCode::BadFileName);
    }
    if (c == '.') {
      if (hasStop) {
        base::raise(ErrorCode::BadFileName);
      }
      hasStop = true;
      extensionLimit = 3;
      counted.push_back('.');
      continue;
    }
    if (!hasStop && counted.size() == 8) {
      hasStop = true;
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
  return counted;
}

// Empty parts are skipped here, unlike in a typed name: "/home//user/" gives "home" and "user".
// The parts are kept as the host spells them, not cut to 8.3.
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

std::string hostPathOf(std::string_view typedName, std::string_view currentDirectory) {
  std::string_view rest = typedName;
  if (rest.size() >= 2 && rest[1] == ':') {
    const char drive = rest[0];
    const bool isLetter = (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
    if (!isLetter) {
      base::raise(ErrorCode::BadFileName);
    }
    if (drive != 'C' && drive != 'c') {
      base::raise(ErrorCode::DeviceUnavailable);
    }
    rest.remove_prefix(2);
  }

  std::vector<std::string> parts;
  // "C:NAME" is thus taken from the current directory, and "C:\NAME" from the root.
  if (rest.empty() || !isSeparator(rest.front())) {
    parts = splitHostDirectory(currentDirectory);
  } else {
    rest.remove_prefix(1);
  }

  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < rest.size() && !isSeparator(rest[end])) {
      ++end;
    }
    const std::string_view part = rest.substr(start, end - start);
    if (part.empty()) {
      // "a\\b", a trailing separator and an empty name all leave a part
      // with no name in it.
      base::raise(ErrorCode::BadFileName);
    }
    // Takes back the last part, which may come from the current directory: from /home/user,
    // "..\A.TXT" gives /home/A.TXT. Going above the root is refused.
    if (part == "..") {
      if (parts.empty()) {
        base::raise(ErrorCode::BadFileName);
      }
      parts.pop_back();
    } else if (part != ".") {
      parts.push_back(countedPart(part));
    }
    if (end == rest.size()) {
      break;
    }
    start = end + 1;
  }

  std::string path;
  for (const std::string& part : parts) {
    path.push_back('/');
    path.append(part);
  }
  if (path.empty()) {
    path.push_back('/');  // the root itself
  }
  // PATH_MAX counts the closing null, so a path of exactly that length is already too long.
  if (path.size() >= PATH_MAX) {
    base::raise(ErrorCode::BadFileName);
  }
  return path;
}

std::string currentDirectory() {
  std::string directory(PATH_MAX, '\0');
  while (::getcwd(directory.data(), directory.size()) == nullptr) {
    if (errno != ERANGE) {
      base::raise(ErrorCode::DeviceUnavailable);
    }
    directory.resize(directory.size() * 2);
  }
  // getcwd ended the path with a null; the rest of the buffer is cut off.
  directory.resize(directory.find('\0'));
  return directory;
}

std::string hostPathIn(std::string_view folder, std::string_view typedName) {
  return folder.empty() ? hostPathOf(typedName, currentDirectory()) : hostPathOf(typedName, folder);
}

}  // namespace platform
