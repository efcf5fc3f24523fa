#include "platform/files/held_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/error_code.h"
#include "platform/files/file_errors.h"
#include "platform/files/file_failure.h"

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

std::optional<std::size_t> HeldFiles::find(const FileIdentity& identity) const {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (files_[i].identity == identity) {
      return i;
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> HeldFiles::firstOn(Channel channel) const {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (files_[i].channel == channel) {
      return i;
    }
  }
  return std::nullopt;
}

std::size_t HeldFiles::hold(HeldFile&& file) {
  files_.reserve(files_.size() + 1);
  if (file.regular) {
    JournalFile record;
    record.created = file.created;
    record.length = file.sizeAtOpen;
    record.start = file.start;
    record.overwritten = file.overwritten;
    if (!recordOf(file.descriptor.get(), record)) {
      const int error = errno;
      base::raise(errorCodeFor(FileOperation::Read, error),
                  fileFailure("cannot read", file.place.path(), error));
    }
    journal_.add(file.place, record);
  }
  files_.push_back(std::move(file));
  return files_.size() - 1;
}

void HeldFiles::rollBack() noexcept {
  bool durable = true;
  if (!keep_) {
    // The catalog was opened after the work file: the last one goes first.
    for (auto file = files_.rbegin(); file != files_.rend(); ++file) {
      if (!file->regular) {
        continue;  // what went to a device or a pipe cannot be taken back
      }
      if (file->created) {
        if (file->place.removeIf(file->identity) && !file->place.syncFolder()) {
          durable = false;
        }
        continue;
      }
      const int descriptor = file->descriptor.get();
      if (!cutBack(descriptor, file->sizeAtOpen) ||
          !writeAt(descriptor, file->overwritten, file->start) || !syncFile(descriptor)) {
        durable = false;
      }
    }
  }
  if (!durable) {
    // The journal stays: the next run puts back what this one could not.
    journal_.abandon();
  }
  release();
}

void HeldFiles::keep(Channel spentChannel) {
  std::optional<std::size_t> spent;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    HeldFile& file = files_[i];
    if (file.channel == spentChannel) {
      spent = i;
    } else if (file.regular && !syncFile(file.descriptor.get())) {
      const int error = errno;
      base::raise(errorCodeFor(FileOperation::Write, error),
                  fileFailure("cannot make sure the disk holds", file.place.path(), error));
    }
  }
  journal_.complete(spent ? std::optional<FileIdentity>(files_[*spent].identity) : std::nullopt);
  keep_ = true;
  spent_ = spent;
}

void HeldFiles::release() noexcept {
  bool durable = true;
  if (keep_ && spent_) {
    // Its lines are all in the catalog: a run that finds it would copy them
    // again. The interpreter may have deleted it already; either way its
    // going must be on disk before the journal goes.
    const HeldFile& file = files_[*spent_];
    file.place.removeIf(file.identity);
    durable = file.place.syncFolder();
  }
  if (durable) {
    journal_.end();
  } else {
    journal_.abandon();
  }
  // The descriptors close with the list, and the locks with them.
  files_.clear();
  keep_ = false;
  spent_.reset();
}

}  // namespace platform
