#include "platform/files/punch_behind.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/files/io_thread.h"

namespace platform {
namespace {

int punchHole(int descriptor, std::uint64_t offset, std::uint64_t length) {
  while (::fallocate(descriptor, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE,
                     static_cast<off_t>(offset), static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

}  // namespace

PunchBehind::PunchBehind(int descriptor, std::uint64_t keptBefore, std::uint64_t step, Punch punch)
    : punch_(std::move(punch)),
      step_(std::max((step + kPage - 1) / kPage * kPage, kPage)),
      punched_((keptBefore + kPage - 1) / kPage * kPage) {
  if (!punch_) {
    // A file of more names than one is seen through the others too, which
    // must not turn to zeros: it is left whole.
    struct stat status {};
    const bool oneName = ::fstat(descriptor, &status) == 0 && status.st_nlink == 1;
    punch_ = [descriptor, oneName](std::uint64_t offset, std::uint64_t length) {
      return oneName ? punchHole(descriptor, offset, length) : EMLINK;
    };
  }
  thread_ = startSignalFreeThread("punch-behind", [this] { run(); });
}

PunchBehind::~PunchBehind() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_one();
  if (thread_.joinable()) {
    thread_.join();
  }
}

void PunchBehind::spentUpTo(std::uint64_t offset) noexcept {
  bool wake = false;
  {
    const std::lock_guard lock(mutex_);
    spent_ = std::max(spent_, offset);
    wake = spent_ >= punched_ + step_;
  }
  // Told only when a punch is due, so a reader that reports every few
  // kilobytes costs a lock, not a wakeup.
  if (wake) {
    changed_.notify_one();
  }
}

void PunchBehind::finish() noexcept {
  {
    const std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  changed_.notify_one();
  if (thread_.joinable()) {
    thread_.join();
  }
}

void PunchBehind::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || finishing_ || spent_ >= punched_ + step_; });
    if (stop_) {
      return;
    }
    const bool last = finishing_;
    const std::uint64_t from = punched_;
    // Whole pages on the way; the last punch takes the rest, so that not
    // even the trailer's page is left to free.
    const std::uint64_t until = last ? spent_ : spent_ / kPage * kPage;
    lock.unlock();
    const bool punched = until <= from || punch_(from, until - from) == 0;
    lock.lock();
    if (!punched) {
      return;  // the bytes stay; nothing else depends on their room
    }
    punched_ = std::max(punched_, until);
    if (last) {
      return;
    }
  }
}

std::uint64_t PunchBehind::stepFromEnvironment() {
  const char* chosen = std::getenv("VORNHELM_PUNCH_STEP");
  if (chosen == nullptr || *chosen == '\0' ||
      std::string_view(chosen).find_first_not_of("0123456789") != std::string_view::npos) {
    return kStep;
  }
  return std::strtoull(chosen, nullptr, 10);
}

}  // namespace platform
