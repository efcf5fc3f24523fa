#include "platform/files/file_failure.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace platform {

std::string hostWords(int error) {
  char buffer[256];
  // The GNU strerror_r, which may hand back a text of its own.
  const char* text = ::strerror_r(error, buffer, sizeof buffer);
  return text;
}

namespace {

// What is missing on the way to `path`: the first folder that does not
// exist, or a file where a folder should be; empty when nothing is.
std::string missingFolderOf(std::string_view path) {
  std::string reached;
  std::size_t at = 1;
  const std::string_view folder = folderOf(path);
  while (at <= folder.size()) {
    std::size_t end = folder.find('/', at);
    if (end == std::string_view::npos) {
      end = folder.size();
    }
    reached.assign(folder.substr(0, end));
    struct stat status {};
    if (::stat(reached.c_str(), &status) != 0) {
      return "the folder " + reached + " does not exist";
    }
    if (!S_ISDIR(status.st_mode)) {
      return reached + " is a file, not a folder";
    }
    at = end + 1;
  }
  return {};
}

}  // namespace

std::string fileFailure(std::string_view doing, std::string_view path, int error) {
  std::string line(doing);
  line.append(" ").append(path).append(": ");
  if (error == ENOENT || error == ENOTDIR) {
    const std::string missing = missingFolderOf(path);
    if (!missing.empty()) {
      return line.append(missing);
    }
  }
  return line.append(hostWords(error));
}

std::string lockHolderOf(const FileIdentity& identity) {
  // A line per lock: "1: FLOCK  ADVISORY  WRITE 4242 08:01:1234567 0 EOF",
  // the device as hexadecimal major:minor and the inode in decimal.
  std::ostringstream device;
  device << std::hex;
  device.fill('0');
  device.width(2);
  device << ::major(static_cast<dev_t>(identity.device)) << ':';
  device.width(2);
  device << ::minor(static_cast<dev_t>(identity.device)) << ':' << std::dec << identity.inode;
  const std::string wanted = device.str();

  std::ifstream locks("/proc/locks");
  std::string line;
  const long self = ::getpid();
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number;
    std::string kind;
    std::string advisory;
    std::string access;
    long holder = 0;
    std::string file;
    if (!(fields >> number >> kind)) {
      continue;
    }
    // A waiting request is listed as "1: -> FLOCK ...".
    if (kind == "->") {
      continue;
    }
    if (kind != "FLOCK" || !(fields >> advisory >> access >> holder >> file)) {
      continue;
    }
    if (file == wanted && holder != self && holder > 0) {
      return "another run (process " + std::to_string(holder) + ")";
    }
  }
  return "another run";
}

}  // namespace platform
