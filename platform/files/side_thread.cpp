/*
 * Runs a callable on its own thread and carries its outcome back through plain fields, which the
 * atomic ended_ publishes. Progress and the end are both stored before the wake, so a waiter that
 * checks its condition again finds the change.
 */
#include "platform/files/side_thread.h"

#include <csignal>
#include <utility>

#include "platform/signals/signals.h"

namespace platform {

SideThread::SideThread(const char* name, std::function<void(SideThread&)> work) {
  thread_ = startSignalFreeThread(name, [this, work = std::move(work)] {
    try {
      work(*this);
    } catch (...) {
      failure_ = std::current_exception();
      raisedSignal_ = takeSignalRaisedHere();
    }
    ended_.store(true);
    runWait_.wake();
  });
}

SideThread::~SideThread() {
  if (thread_.joinable()) {
    thread_.join();
  }
}

void SideThread::progress(std::uint64_t amount) {
  // A separate load and store lose no amount as long as a single thread, the work's, calls this.
  progressed_.store(progressed_.load(std::memory_order_relaxed) + amount);
  if (runWait_.waiting()) {
    runWait_.wake();
  }
}

void SideThread::waitForProgress(std::uint64_t seen, DescriptorWatch* keys) {
  runWait_.waitUnless([this, seen] { return ended() || progressed() != seen; }, keys);
}

void SideThread::join() {
  thread_.join();
  if (raisedSignal_ != 0) {
    // As the failed call would have raised it on this thread: unless it is
    // ignored, it ends the run.
    ::raise(raisedSignal_);
    checkSignals();
  }
  if (failure_) {
    std::rethrow_exception(failure_);
  }
}

}  // namespace platform
