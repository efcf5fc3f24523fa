#include "platform/files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/error_code.h"
#include "platform/files/file_errors.h"
#include "platform/files/file_failure.h"
#include "platform/paths/descriptor.h"
#include "platform/paths/file_place.h"
#include "platform/signals/signals.h"

namespace platform {
namespace {

// The last part of a path, after its folder (folderOf).
std::string nameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A failure of `operation` on `path`, in plain words: "<doing> <path>: why".
[[noreturn]] void fail(FileOperation operation, int error, std::string_view doing,
                       const std::string& path) {
  base::raise(errorCodeFor(operation, error), fileFailure(doing, path, error));
}

// Makes sure what the folder holds, a new name included, is on the disk;
// `what` is the file whose name it is ("the picture").
void syncFolder(const std::string& folder, const std::string& what) {
  const std::string doing = "cannot make " + what + "'s name last in the folder";
  const Descriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!descriptor.valid()) {
    fail(FileOperation::Replace, errno, doing, folder);
  }
  const int result = ::fsync(descriptor.get());
  const int error = errno;
  // Some file systems cannot sync a folder; what they hold is then as safe
  // as they make it.
  if (result != 0 && error != EINVAL && error != EROFS) {
    fail(FileOperation::Replace, error, doing, folder);
  }
}

}  // namespace

std::optional<std::string> whyNoFileAt(const std::string& path) {
  if (path.empty()) {
    return "the name is empty";
  }
  const std::string folder(folderOf(path));
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) {
    return "there is no folder " + folder;
  }
  if (!S_ISDIR(status.st_mode)) {
    return folder + " is no folder";
  }
  if (path.back() == '/' || (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))) {
    return path + " is a folder";
  }
  // A device or a pipe cannot be written whole: the rename would put a
  // file in its place.
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    return path + " is no plain file";
  }
  // Last, so that a name that can never be a picture (/dev/null, a folder)
  // says so, whoever runs it, and not that its folder is closed to them.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return "the folder " + folder + " cannot be written";
  }
  return std::nullopt;
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool nameTaken(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

void makeFolders(const std::string& path) {
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string folder = path.substr(0, end);
    if (!folder.empty() && ::mkdir(folder.c_str(), 0777) != 0) {
      const int error = errno;
      struct stat status {};
      if (error != EEXIST || ::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        fail(FileOperation::CreateAppend, error == EEXIST ? ENOTDIR : error,
             "cannot make the folder", folder);
      }
    }
    if (end == std::string::npos) {
      return;
    }
  }
}

WholeFile::WholeFile(std::string path, std::string what)
    : path_(std::move(path)), what_(std::move(what)) {
  // A name of our own beside the file, away from its globs ("*.svg"); made
  // new (O_EXCL), so nothing of another run's is ever taken over.
  const std::string stem = std::string(folderOf(path_)) + "/." + nameOf(path_) + ".part-" +
                           std::to_string(::getpid()) + "-";
  for (int attempt = 0;; ++attempt) {
    std::string candidate = stem + std::to_string(attempt);
    descriptor_ =
        Descriptor(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (descriptor_.valid()) {
      temporary_ = std::move(candidate);
      return;
    }
    if (errno != EEXIST || attempt == 100) {
      fail(FileOperation::CreateAppend, errno, "cannot create " + what_, path_);
    }
  }
}

WholeFile::~WholeFile() {
  discard();
}

void WholeFile::discard() noexcept {
  descriptor_.reset();
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

void WholeFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_.get(), bytes.data(), bytes.size());
    if (written < 0) {
      const int error = errno;
      checkSignals();
      if (error == EINTR) {
        continue;
      }
      fail(FileOperation::Write, error, "cannot write " + what_, path_);
    }
    if (written == 0) {
      base::raise(kShortWrite,
                  "cannot write " + what_ + " " + path_ + ": the disk takes no more of it");
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  checkSignals();
}

void WholeFile::finishWriting() {
  // The file that is replaced keeps its permissions.
  struct stat old {};
  if (::stat(path_.c_str(), &old) == 0 && ::fchmod(descriptor_.get(), old.st_mode & 07777) != 0) {
    fail(FileOperation::Replace, errno, "cannot give " + what_ + " the permissions of", path_);
  }
  while (::fsync(descriptor_.get()) != 0) {
    const int error = errno;
    checkSignals();
    if (error != EINTR) {
      fail(FileOperation::Replace, error, "cannot write " + what_, path_);
    }
  }
  if (!descriptor_.close()) {
    fail(FileOperation::Replace, errno, "cannot write " + what_, path_);
  }
  // The last moment a signal still takes the new file back.
  checkSignals();
}

void WholeFile::keep() {
  finishWriting();
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    checkSignals();
    fail(FileOperation::Replace, error, "cannot put " + what_ + " in place as", path_);
  }
  temporary_.clear();
  syncFolder(std::string(folderOf(path_)), what_);
}

bool WholeFile::keepNew() {
  finishWriting();
  // Never over a name that is there: a rename that refuses to replace, or,
  // on a file system without one, a link, which never replaces either.
  bool moved =
      ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) == 0;
  int error = errno;
  if (!moved && (error == EINVAL || error == ENOSYS)) {
    moved = ::link(temporary_.c_str(), path_.c_str()) == 0;
    error = errno;
    if (moved) {
      ::unlink(temporary_.c_str());
    }
  }
  if (!moved) {
    checkSignals();
    if (error == EEXIST) {
      discard();
      return false;
    }
    fail(FileOperation::Replace, error, "cannot put " + what_ + " in place as", path_);
  }
  temporary_.clear();
  syncFolder(std::string(folderOf(path_)), what_);
  return true;
}

}  // namespace platform
