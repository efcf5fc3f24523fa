#include "platform/files/file_probes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/paths/descriptor.h"
#include "platform/paths/file_place.h"

namespace platform {

bool isRegularFile(const std::string& path, int& error) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    error = errno;
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    error = S_ISDIR(status.st_mode) ? EISDIR : ENODEV;
    return false;
  }
  return true;
}

bool wouldAppend(const std::string& path) {
  int error = 0;
  if (!isRegularFile(path, error)) {
    // Something other than a file is not opened to ask (a reader at a
    // FIFO's other end would see its end of file at the close), and takes
    // no room on a disk; a missing file needs a folder that takes it.
    if (error != ENOENT) {
      return false;
    }
    const std::string folder(folderOf(path));
    struct stat status {};
    return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           ::access(folder.c_str(), W_OK | X_OK) == 0;
  }
  const Descriptor descriptor(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK));
  if (!descriptor.valid()) {
    return false;
  }
  // A lock taken here is dropped again at the close; one another run holds
  // refuses it.
  return ::flock(descriptor.get(), LOCK_SH | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

std::optional<std::uint64_t> lengthOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace platform
