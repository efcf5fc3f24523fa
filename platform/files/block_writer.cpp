#include "platform/files/block_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/files/file_errors.h"
#include "platform/signals/signals.h"

namespace platform {

BlockWrites BlockWrites::fromEnvironment() {
  BlockWrites writes;
  const char* chosen = std::getenv("VORNHELM_BLOCK_WRITES");
  if (chosen != nullptr && std::strcmp(chosen, "write") == 0) {
    writes.path = Path::WriteCalls;
  } else if (chosen != nullptr && std::strcmp(chosen, "io_uring") == 0) {
    writes.path = Path::Uring;
  }
  return writes;
}

BlockWriter::BlockWriter(int descriptor, BlockWrites writes)
    : descriptor_(descriptor),
      probing_(writes.path == BlockWrites::Path::Best),
      depth_(std::min(writes.depth, kBlocks)) {
  assert(writes.depth > 0);
  if (writes.path != BlockWrites::Path::WriteCalls) {
    // Made here, where allocating may fail and throw, not on the thread.
    uring_ = UringWrites::make(descriptor, depth_, std::move(writes.submitted));
  }
  throughUring_ = uring_ != nullptr;
  thread_ = startSignalFreeThread("block-writer", [this] { run(); });
}

BlockWriter::~BlockWriter() {
  abandon();
}

void BlockWriter::push(const char* bytes, std::size_t size, DescriptorWatch* watch) {
  assert(size > 0 && size <= kBlockSize);
  while (!done_ && ring_.freeInARow() == 0) {
    runWait_.waitUnless([this] { return done_ || ring_.freeInARow() > 0; }, watch);
  }
  if (done_) {
    raiseFailure();
  }
  std::memcpy(ring_.freeBytes(), bytes, size);
  ring_.publish(1, size);
  if (sleep_.asleep() && ring_.full() >= kBatch) {
    sleep_.wake();
  }
}

void BlockWriter::finish(DescriptorWatch* watch) {
  finishing_ = true;
  sleep_.wake();
  while (!done_) {
    runWait_.waitUnless([this] { return done_.load(); }, watch);
  }
  thread_.join();
  if (failure_) {
    raiseFailure();
  }
}

void BlockWriter::abandon() noexcept {
  stopping_ = true;
  stopAndJoin(thread_, done_, sleep_);
}

void BlockWriter::raiseFailure() const {
  // Before finish() the thread ends only by failing; a hand-over after the
  // end is a fault of the caller.
  assert(failure_);
  // A write into a pipe nobody reads any more, or past the file size limit,
  // also raises a signal at the thread that made it. That thread takes
  // none, so the signal is raised again here, where the run would have met
  // it had it written the block itself: unless it is ignored, it ends the
  // run as that signal, as it always has.
  if (failedWith_ == EPIPE || failedWith_ == EFBIG) {
    ::raise(failedWith_ == EPIPE ? SIGPIPE : SIGXFSZ);
    checkSignals();
  }
  base::raise(failure_.value_or(base::ErrorCode::PathFileAccessError));
}

std::optional<base::ErrorCode> BlockWriter::writeOne() {
  const char* bytes = ring_.fullBytes();
  const std::size_t size = ring_.fullSize();
  for (;;) {
    const ssize_t written = ::write(descriptor_, bytes, size);
    if (written < 0 && errno == EINTR) {
      if (stopping_) {
        return std::nullopt;
      }
      continue;
    }
    if (written < 0) {
      failedWith_ = errno;
      return errorCodeFor(FileOperation::Write, errno);
    }
    if (static_cast<std::size_t>(written) < size) {
      return kShortWrite;
    }
    handed_->add(size);
    ring_.release();
    return std::nullopt;
  }
}

std::optional<base::ErrorCode> BlockWriter::writeProbe() {
  probing_ = false;
  const std::size_t size = ring_.fullSize();
  const UringWrites::Taken taken = uring_->tryInline({ring_.fullBytes(), size});
  if (!taken.inline_) {
    uring_.reset();
    throughUring_ = false;
  }
  if (taken.retry) {
    return std::nullopt;
  }
  if (taken.written.stored == 1) {
    handed_->add(size);
    ring_.release();
    return std::nullopt;
  }
  if (taken.written.error == 0) {
    return kShortWrite;
  }
  failedWith_ = taken.written.error;
  return errorCodeFor(FileOperation::Write, taken.written.error);
}

std::optional<base::ErrorCode> BlockWriter::writeBatch() {
  // What was last seen of the filling end must cover what is released.
  const std::size_t count = std::min(ring_.fullNow(), depth_);
  for (std::size_t i = 0; i < count; ++i) {
    batch_[i] = {ring_.fullBytes(i), ring_.fullSize(i)};
  }
  const UringWrites::Written written = uring_->write({batch_.data(), count});
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < written.stored; ++i) {
    bytes += batch_[i].size;
  }
  if (written.stored > 0) {
    handed_->add(bytes);
    ring_.release(written.stored);
  }
  if (written.stored == count) {
    return std::nullopt;
  }
  if (written.error == 0) {
    return kShortWrite;
  }
  failedWith_ = written.error;
  return errorCodeFor(FileOperation::Write, written.error);
}

void BlockWriter::run() {
  while (!stopping_) {
    if (ring_.empty()) {
      // The last block may have come in just before the word to finish.
      if (finishing_ && ring_.empty()) {
        break;
      }
      sleep_.sleepUnless([this] { return ring_.full() >= kBatch || finishing_ || stopping_; });
      continue;
    }
    const std::optional<base::ErrorCode> failed = !uring_    ? writeOne()
                                                  : probing_ ? writeProbe()
                                                             : writeBatch();
    if (stopping_) {
      break;
    }
    if (failed) {
      failure_ = failed;
      break;
    }
    if (runWait_.waiting() && kBlocks - ring_.full() >= kBatch) {
      runWait_.wake();
    }
  }
  // The file position after the last block stored, for whatever writes
  // the file next.
  uring_.reset();
  handed_->end(!stopping_ && !failure_);
  done_ = true;
  runWait_.wake();
}

}  // namespace platform
