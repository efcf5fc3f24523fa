/*
 * Opens the folder of a path once and then works on the name in it through that descriptor, with
 * the *at calls. of() makes a place from a path, and beside() and reached() derive further places
 * from it. The stored path serves messages and the paths of derived places; the place's own
 * methods do not open it again. The functions for identity, birth time, locking and syncing take a
 * bare descriptor, so they also suit files opened elsewhere.
 */
#include "platform/paths/file_place.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {
namespace {

// A call that cannot block is interrupted only by a signal arriving at that
// very moment; it is tried again this often at most.
constexpr int kInterruptedAttempts = 100;

// The folder for the *at calls: opened for reading, so it can be synced;
// one the run may pass through but not read is held by its path alone
// (`syncable` false).
Descriptor openFolder(const std::string& folder, bool& syncable) {
  Descriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  syncable = descriptor.valid();
  // Only a missing permission leads to the second try; errors such as ENOENT stay in errno for the
  // caller. O_PATH needs no right to read the folder.
  if (descriptor.valid() || errno != EACCES) {
    return descriptor;
  }
  return Descriptor(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace

std::optional<FilePlace> FilePlace::of(std::string_view hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  if (slash == std::string_view::npos || slash + 1 == hostPath.size()) {
    errno = EISDIR;
    return std::nullopt;
  }
  // "/a/b/c.ssc" gives the folder "/a/b" and the name "c.ssc". For "/c" the part before the slash
  // is empty, so the root is named outright.
  const std::string folder(slash == 0 ? std::string_view("/") : hostPath.substr(0, slash));
  bool syncable = false;
  Descriptor descriptor = openFolder(folder, syncable);
  if (!descriptor.valid()) {
    return std::nullopt;
  }
  return FilePlace(std::move(descriptor), syncable, std::string(hostPath.substr(slash + 1)),
                   std::string(hostPath));
}

std::optional<FilePlace> FilePlace::beside(std::string name) const {
  Descriptor descriptor = folder_.duplicate();
  if (!descriptor.valid()) {
    return std::nullopt;
  }
  // The path ends with the name, so cutting off the name's length leaves the folder and its slash:
  // "/a/b/c" leaves "/a/b/". This must come before `name` is moved from.
  std::string path = path_.substr(0, path_.size() - name_.size()) + name;
  return FilePlace(std::move(descriptor), syncable_, std::move(name), std::move(path));
}

// From /a/b/l, the target "../x/f" opens "../x/" relative to the held folder, with the name "f"
// and the path "/a/b/../x/f". The last part is not followed if it is a link itself.
std::optional<FilePlace> FilePlace::reached(std::string_view target) const {
  if (target.starts_with('/')) {
    return of(target);
  }
  const std::string folderPath = path_.substr(0, path_.size() - name_.size());
  const std::size_t slash = target.rfind('/');
  if (slash == std::string_view::npos) {
    std::optional<FilePlace> place = beside(std::string(target));
    return place;
  }
  if (slash + 1 == target.size()) {
    errno = EISDIR;
    return std::nullopt;
  }
  const std::string folder(target.substr(0, slash + 1));
  Descriptor descriptor(
      ::openat(folder_.get(), folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const bool syncable = descriptor.valid();
  if (!descriptor.valid() && errno == EACCES) {
    descriptor =
        Descriptor(::openat(folder_.get(), folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  if (!descriptor.valid()) {
    return std::nullopt;
  }
  return FilePlace(std::move(descriptor), syncable, std::string(target.substr(slash + 1)),
                   folderPath + std::string(target));
}

int FilePlace::open(int flags, mode_t mode) const {
  int descriptor = -1;
  for (int attempt = 0; attempt < kInterruptedAttempts; ++attempt) {
    descriptor = ::openat(folder_.get(), name_.c_str(), flags | O_CLOEXEC, mode);
    if (descriptor >= 0 || errno != EINTR) {
      break;
    }
  }
  return descriptor;
}

std::optional<FileIdentity> FilePlace::identity() const {
  struct stat status {};
  // `this->` is needed because the local struct hides the method of the same name.
  if (!this->status(status)) {
    return std::nullopt;
  }
  return FileIdentity{status.st_dev, status.st_ino};
}

bool FilePlace::status(struct stat& name) const {
  return ::fstatat(folder_.get(), name_.c_str(), &name, AT_SYMLINK_NOFOLLOW) == 0;
}

bool FilePlace::folderStatus(struct stat& folder) const {
  return ::fstat(folder_.get(), &folder) == 0;
}

std::string FilePlace::linkText() const {
  std::string target(4096, '\0');
  const ssize_t length = ::readlinkat(folder_.get(), name_.c_str(), target.data(), target.size());
  // readlinkat writes no terminating null, so its result sets the length; -1, as for a name that
  // is no link, gives an empty text.
  target.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return target;
}

bool FilePlace::isLink() const {
  struct stat status {};
  return ::fstatat(folder_.get(), name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISLNK(status.st_mode);
}

bool FilePlace::removeIf(const FileIdentity& identity) const noexcept {
  const std::optional<FileIdentity> now = this->identity();
  // identity() does not follow links, so a symbolic link is compared and removed as itself.
  // Without AT_REMOVEDIR, unlinkat refuses a folder.
  return now && *now == identity && ::unlinkat(folder_.get(), name_.c_str(), 0) == 0;
}

bool FilePlace::syncFolder() const noexcept {
  // An O_PATH descriptor cannot be given to fsync, so such a folder counts as done without a call.
  return !syncable_ || syncFile(folder_.get());
}

std::optional<FileIdentity> identityOf(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    return std::nullopt;
  }
  return FileIdentity{status.st_dev, status.st_ino};
}

std::uint64_t bornOf(int descriptor) {
  struct statx status {};
  // The empty path with AT_EMPTY_PATH asks about the descriptor itself. The mask tells whether the
  // birth time was filled in, as the call succeeds without it too.
  if (::statx(descriptor, "", AT_EMPTY_PATH, STATX_BTIME, &status) != 0 ||
      (status.stx_mask & STATX_BTIME) == 0) {
    return 0;
  }
  return static_cast<std::uint64_t>(status.stx_btime.tv_sec) * 1000000000U +
         status.stx_btime.tv_nsec;
}

bool lockExclusively(int descriptor) {
  for (int attempt = 0; attempt < kInterruptedAttempts; ++attempt) {
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
      return true;
    }
    if (errno != EINTR) {
      // Only EWOULDBLOCK means that another open file holds the lock. Other errors give true, so
      // true does not prove that a lock is held.
      return errno != EWOULDBLOCK;
    }
  }
  return false;
}

bool syncFile(int descriptor) noexcept {
  for (int attempt = 0; attempt < kInterruptedAttempts; ++attempt) {
    if (::fsync(descriptor) == 0) {
      return true;
    }
    // Only an interruption is tried again; any other error goes back at once, with errno as fsync
    // set it.
    if (errno != EINTR) {
      return false;
    }
  }
  return false;
}

// The result points into `path` unless it is ".", so it must not outlive those characters. "c.ssc"
// gives "." and "/a/b/" gives "/a/b".
std::string_view folderOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) {
    return ".";
  }
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

}  // namespace platform
