#include "platform/files/write_behind.h"

#include <fcntl.h>

#include <utility>

#include "platform/files/io_thread.h"

namespace platform {

WriteBehind::WriteBehind(int descriptor, std::uint64_t firstByteAt,
                         std::shared_ptr<HandedBytes> handed, WriteBack writeBack)
    : firstByteAt_(firstByteAt), handed_(std::move(handed)), writeBack_(std::move(writeBack)) {
  if (!writeBack_) {
    writeBack_ = [descriptor](std::uint64_t offset, std::uint64_t length) {
      // Advice only: a refusal changes nothing the fsync will not see.
      static_cast<void>(::sync_file_range(descriptor, static_cast<off_t>(offset),
                                          static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE));
    };
  }
  thread_ = startSignalFreeThread("write-behind", [this] { run(); });
}

WriteBehind::~WriteBehind() {
  stop_ = true;
  handed_->wake();
  if (thread_.joinable()) {
    thread_.join();
  }
}

void WriteBehind::run() {
  std::uint64_t asked = 0;  // bytes from the first on, written back or being written
  for (;;) {
    const bool ended = handed_->ended();  // before the count, which it then covers
    const std::uint64_t stored = handed_->stored();
    // A file the writer did not complete is taken back, not made durable;
    // one it did gets its last blocks asked for even when stopped at once.
    if ((ended && !handed_->complete()) || (stop_.load() && !ended)) {
      return;
    }
    if (stored - asked >= kStep || (ended && stored > asked)) {
      writeBack_(firstByteAt_ + asked, stored - asked);
      asked = stored;
    }
    if (ended) {
      return;
    }
    handed_->waitFor(asked + kStep, stop_);
  }
}

}  // namespace platform
