#include "platform/files/disk_tail_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "base/error_code.h"
#include "platform/files/file_errors.h"
#include "platform/files/file_failure.h"

namespace platform {

DiskTailReader::DiskTailReader(Descriptor descriptor, std::string path, std::uint64_t firstBlockAt,
                               std::shared_ptr<HandedBytes> handed, std::uint64_t keptBefore,
                               std::uint64_t punchStep)
    : descriptor_(std::move(descriptor)),
      path_(std::move(path)),
      firstBlockAt_(firstBlockAt),
      handed_(std::move(handed)),
      buffer_(kReadSize) {
  if (punchStep > 0) {
    try {
      punching_ = std::make_unique<PunchBehind>(descriptor_.get(), keptBefore, punchStep);
    } catch (const std::system_error&) {
      // No thread to be had: the room is given back when the file goes.
    }
  }
}

std::string_view DiskTailReader::next() {
  for (;;) {
    if (stopped_.load()) {
      return {};
    }
    // Ended is looked at before the count, so that what it says holds for
    // the count read after it.
    const bool ended = handed_->ended();
    const std::uint64_t end = readable();
    if (ended && !handed_->complete()) {
      return {};
    }
    if (end - at_ >= kReadSize || (ended && end > at_)) {
      const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(end - at_, kReadSize));
      ssize_t got = 0;
      while ((got = ::pread(descriptor_.get(), buffer_.data(), size, static_cast<off_t>(at_))) <
                 0 &&
             errno == EINTR && !stopped_.load()) {
      }
      if (got > 0) {
        at_ += static_cast<std::uint64_t>(got);
        return {buffer_.data(), static_cast<std::size_t>(got)};
      }
      if (got < 0 && errno == EINTR) {
        return {};  // stopped
      }
      // Failed, or found shorter than its writer made it (cut by another
      // program): what is read would not be the file.
      const int error = got < 0 ? errno : EIO;
      base::raise(errorCodeFor(FileOperation::Read, error),
                  fileFailure("cannot read", path_, error));
    }
    if (ended) {
      return {};
    }
    handed_->waitFor(at_ + kReadSize - firstBlockAt_, stopped_);
  }
}

std::size_t DiskTailReader::readAgain(std::uint64_t offset, char* into, std::size_t size) {
  if (stopped_.load() || offset >= at_) {
    return 0;
  }
  const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(size, at_ - offset));
  ssize_t got = 0;
  while ((got = ::pread(descriptor_.get(), into, count, static_cast<off_t>(offset))) < 0 &&
         errno == EINTR && !stopped_.load()) {
  }
  if (got < 0 && errno == EINTR) {
    return 0;  // stopped
  }
  if (got <= 0) {
    const int error = got < 0 ? errno : EIO;
    base::raise(errorCodeFor(FileOperation::Read, error),
                fileFailure("cannot read again", path_, error));
  }
  return static_cast<std::size_t>(got);
}

}  // namespace platform
