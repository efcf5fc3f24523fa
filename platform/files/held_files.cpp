#include "platform/files/held_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

// Writes all of bytes at offset, retrying after interruptions.
bool writeAt(int descriptor, const std::string& bytes, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::pwrite(descriptor, bytes.data() + done, bytes.size() - done,
                                     static_cast<off_t>(offset + done));
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

bool cutBack(int descriptor, std::uint64_t length) {
  while (::ftruncate(descriptor, static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

}  // namespace

void removeIfStillNamed(const std::string& path, const FileIdentity& identity) noexcept {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 &&
      FileIdentity{status.st_dev, status.st_ino} == identity) {
    ::unlink(path.c_str());
  }
}

std::optional<std::size_t> HeldFiles::find(const FileIdentity& identity) const {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (files_[i].identity == identity) {
      return i;
    }
  }
  return std::nullopt;
}

std::size_t HeldFiles::hold(HeldFile file) {
  files_.push_back(std::move(file));
  return files_.size() - 1;
}

void HeldFiles::rollBack() noexcept {
  if (!keep_) {
    // The catalog was opened after the work file: the last one goes first.
    for (auto file = files_.rbegin(); file != files_.rend(); ++file) {
      if (!file->regular) {
        continue;  // what went to a device or a pipe cannot be taken back
      }
      if (file->created) {
        removeIfStillNamed(file->path, file->identity);
        continue;
      }
      if (cutBack(file->descriptor, file->sizeAtOpen)) {
        writeAt(file->descriptor, file->overwritten, file->start);
      }
    }
  }
  release();
}

void HeldFiles::release() noexcept {
  for (HeldFile& file : files_) {
    if (file.descriptor >= 0) {
      ::close(file.descriptor);
    }
  }
  files_.clear();
  keep_ = false;
}

}  // namespace platform
