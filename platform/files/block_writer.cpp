#include "platform/files/block_writer.h"

#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/files/file_errors.h"
#include "platform/signals/signals.h"

namespace platform {

BlockWriter::BlockWriter(int descriptor) : descriptor_(descriptor) {
  thread_ = startSignalFreeThread("block-writer", [this] { run(); });
}

BlockWriter::~BlockWriter() {
  abandon();
}

void BlockWriter::push(const char* bytes, std::size_t size, WaitWatch* watch) {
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

void BlockWriter::finish(WaitWatch* watch) {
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

std::optional<base::ErrorCode> BlockWriter::write(const char* bytes, std::size_t size) {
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
    return std::nullopt;
  }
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
    const std::optional<base::ErrorCode> failed = write(ring_.fullBytes(), ring_.fullSize());
    if (stopping_) {
      break;
    }
    if (failed) {
      failure_ = failed;
      break;
    }
    handed_->add(ring_.fullSize());
    ring_.release();
    if (runWait_.waiting() && kBlocks - ring_.full() >= kBatch) {
      runWait_.wake();
    }
  }
  handed_->end(!stopping_ && !failure_);
  done_ = true;
  runWait_.wake();
}

}  // namespace platform
