/*
 * A thread reads straight into the free blocks of a ring and publishes them, and next() lends out
 * the oldest. Each side, once it has to wait, sleeps until a whole batch is ready for it. ended_
 * tells next() that nothing more will be published.
 */
#include "platform/files/block_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/file_errors.h"

namespace platform {

BlockReader::BlockReader(int descriptor) : descriptor_(descriptor) {
  thread_ = startSignalFreeThread("block-reader", [this] { run(); });
}

BlockReader::~BlockReader() {
  abandon();
}

const char* BlockReader::next(std::size_t& size, DescriptorWatch* watch) {
  // The block goes back only now, since the thread may overwrite it once it is released.
  if (lent_) {
    lent_ = false;
    ring_.release();
    if (sleep_.asleep() && kBlocks - ring_.full() >= kBatch) {
      sleep_.wake();
    }
  }
  size = 0;
  for (;;) {
    if (!ring_.empty()) {
      lent_ = true;
      size = ring_.fullSize();
      return ring_.fullBytes();
    }
    if (ended_) {
      // A last block may have come in just before the end was said.
      if (!ring_.empty()) {
        continue;
      }
      if (failure_) {
        base::raise(*failure_);
      }
      return nullptr;
    }
    // Woken for a whole batch, not for each block.
    runWait_.waitUnless([this] { return ring_.full() >= kBatch || ended_; }, watch);
  }
}

void BlockReader::abandon() noexcept {
  stopping_ = true;
  stopAndJoin(thread_, ended_, sleep_);
}

void BlockReader::run() {
  while (!stopping_) {
    const std::size_t room = std::min(ring_.freeInARow(), kBlocksPerRead);
    if (room == 0) {
      sleep_.sleepUnless([this] { return kBlocks - ring_.full() >= kBatch || stopping_; });
      continue;
    }
    ssize_t got = 0;
    while ((got = ::read(descriptor_, ring_.freeBytes(), room * kBlockSize)) < 0 &&
           errno == EINTR && !stopping_) {
    }
    const int error = errno;
    if (stopping_) {
      break;
    }
    if (got <= 0) {
      if (got < 0) {
        failure_ = errorCodeFor(FileOperation::Read, error);
      }
      break;
    }
    const auto bytes = static_cast<std::size_t>(got);
    // Rounded up: 1300 bytes make 3 blocks, the last holding 1300 - 2 * 512 = 276.
    const std::size_t blocks = (bytes + kBlockSize - 1) / kBlockSize;
    ring_.publish(blocks, bytes - (blocks - 1) * kBlockSize);
    if (runWait_.waiting() && ring_.full() >= kBatch) {
      runWait_.wake();
    }
  }
  // Set after failure_ and the last publish, so next() finds both once it sees this; the wake
  // frees a caller waiting for a batch that will never fill.
  ended_ = true;
  runWait_.wake();
}

}  // namespace platform
