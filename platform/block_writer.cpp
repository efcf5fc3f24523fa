/*
 * Queues blocks in a ring guarded by one mutex and writes them to the descriptor on a separate
 * thread, oldest first. push() copies into the slot after the last queued block, while run() takes
 * from head_. The thread sleeps until a batch is queued or an end is asked for. A failed write is
 * kept in failure_ and raised from a later push() or from finish().
 */
#include "platform/block_writer.h"

#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstring>

#include "platform/file_errors.h"

namespace platform {

BlockWriter::BlockWriter(int descriptor) : descriptor_(descriptor) {
  thread_ = startSignalFreeThread([this] { run(); });
}

BlockWriter::~BlockWriter() {
  abandon();
}

void BlockWriter::push(const char* bytes, std::size_t size) {
  assert(size > 0 && size <= kBlockSize);
  std::unique_lock lock(mutex_);
  while (!failure_ && !done_ && count_ == kBlocks) {
    waiting_ = true;
    wakeup_.wait(lock);
  }
  if (failure_ || done_) {
    raiseFailure();
  }
  Block& block = ring_[(head_ + count_) % kBlocks];
  std::memcpy(block.bytes.data(), bytes, size);
  block.size = size;
  // Equality wakes the thread once as the batch fills; while draining it checks count_ itself and
  // needs no wake.
  if (++count_ == kBatch) {
    work_.notify_one();
  }
}

void BlockWriter::finish() {
  std::unique_lock lock(mutex_);
  finishing_ = true;
  work_.notify_one();
  while (!done_) {
    waiting_ = true;
    wakeup_.wait(lock);
  }
  lock.unlock();
  thread_.join();
  if (failure_) {
    raiseFailure();
  }
}

void BlockWriter::abandon() noexcept {
  stopping_ = true;
  stopAndJoin(thread_, mutex_, work_, [this] { return done_; });
}

void BlockWriter::raiseFailure() const {
  // The thread ends only by failing, finishing or stopping; a hand-over
  // after one of the last two is a fault of the caller.
  assert(failure_);
  base::raise(failure_.value_or(base::ErrorCode::PathFileAccessError));
}

std::optional<base::ErrorCode> BlockWriter::write(const Block& block) {
  for (;;) {
    const ssize_t written = ::write(descriptor_, block.bytes.data(), block.size);
    if (written < 0 && errno == EINTR) {
      // Here the empty result does not mean success: run() checks stopping_ before it counts the
      // block as written.
      if (stopping_) {
        return std::nullopt;
      }
      continue;
    }
    if (written < 0) {
      return errorCodeFor(FileOperation::Write, errno);
    }
    if (static_cast<std::size_t>(written) < block.size) {
      return kShortWrite;
    }
    return std::nullopt;
  }
}

void BlockWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stopping_ || count_ >= kBatch || finishing_; });
    if (stopping_ || count_ == 0) {
      break;  // stopped, or finished with every block written
    }
    while (count_ > 0 && !stopping_) {
      const Block& block = ring_[head_];
      // Unlocked so that push() can go on queueing during the write. The block stays counted until
      // afterwards, so its slot is not reused.
      lock.unlock();
      const std::optional<base::ErrorCode> failed = write(block);
      lock.lock();
      if (stopping_) {
        break;
      }
      if (failed) {
        failure_ = failed;
        break;
      }
      head_ = (head_ + 1) % kBlocks;
      --count_;
      // A finish() woken here finds done_ still false and waits again.
      if (waiting_ && kBlocks - count_ >= kBatch) {
        waiting_ = false;
        wakeup_.poke();
      }
    }
    if (failure_) {
      break;
    }
  }
  done_ = true;
  work_.notify_all();
  wakeup_.poke();
}

}  // namespace platform
