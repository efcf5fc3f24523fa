/*
 * A thread in run() fills a ring of 128 blocks while take() empties it in order. mutex_ guards the
 * ring's counters and the end state. Each side sleeps when it can't go on and is normally woken
 * for a batch of 16.
 */
#include "platform/block_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_errors.h"

namespace platform {

BlockReader::BlockReader(int descriptor) : descriptor_(descriptor) {
  thread_ = startSignalFreeThread([this] { run(); });
}

BlockReader::~BlockReader() {
  abandon();
}

std::size_t BlockReader::take(char* into) {
  std::unique_lock lock(mutex_);
  while (count_ == 0 && !ended_) {
    waiting_ = true;
    wakeup_.wait(lock);
  }
  if (count_ == 0) {
    if (failure_) {
      base::raise(*failure_);
    }
    return 0;
  }
  const Block& block = ring_[head_];
  const std::size_t size = block.size;
  std::memcpy(into, block.bytes.data(), size);
  head_ = (head_ + 1) % kBlocks;
  // Room is announced once, as the count falls from 113 to 112: a reader asleep at 128 then has 16
  // free slots.
  if (count_-- == kBlocks - kBatch + 1) {
    room_.notify_one();  // a batch of room again for a reader that waits
  }
  return size;
}

void BlockReader::abandon() noexcept {
  stopping_ = true;
  stopAndJoin(thread_, mutex_, room_, [this] { return ended_; });
}

void BlockReader::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    room_.wait(lock, [this] { return stopping_ || count_ < kBlocks; });
    if (stopping_) {
      break;
    }
    // The slot stays put while the lock is off: a take moves head_ up and count_ down together, so
    // 5 + 3 becomes 6 + 2, still slot 8.
    Block& block = ring_[(head_ + count_) % kBlocks];
    lock.unlock();
    ssize_t got = 0;
    while ((got = ::read(descriptor_, block.bytes.data(), kBlockSize)) < 0 && errno == EINTR &&
           !stopping_) {
    }
    // Saved before taking the lock can change errno.
    const int error = errno;
    lock.lock();
    if (stopping_) {
      break;
    }
    if (got <= 0) {
      if (got < 0) {
        failure_ = errorCodeFor(FileOperation::Read, error);
      }
      break;
    }
    block.size = static_cast<std::size_t>(got);
    ++count_;
    // The run's thread, once it has taken every block, is woken for a
    // whole batch, not for each block.
    if (waiting_ && count_ >= kBatch) {
      waiting_ = false;
      wakeup_.poke();
    }
  }
  ended_ = true;
  room_.notify_all();
  wakeup_.poke();
}

}  // namespace platform
