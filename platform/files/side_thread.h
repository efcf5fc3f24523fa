// Work that runs beside the run's own thread, on a thread of its own that
// takes no signals (io_thread.h), so the run's thread can do other work
// meanwhile. What the work throws is kept and thrown again on the run's
// thread by join(), after a signal that a failed call of the work raised at
// its thread (a write past the file size limit: SIGXFSZ) is raised again
// there: so a failure of the work ends the run as the same failure would
// have on the run's own thread, with the same message, place or signal,
// but at the point the run chooses.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <thread>

#include "platform/files/descriptor_watch.h"
#include "platform/files/io_thread.h"

namespace platform {

class SideThread {
 public:
  // Starts `work` on a thread named `name` (at most 15 characters); throws
  // std::system_error when no thread can be started. `work` gets this
  // thread's progress(), to call as it gets on.
  SideThread(const char* name, std::function<void(SideThread&)> work);
  // Waits for the work to end: it must have been told to by then.
  ~SideThread();
  SideThread(const SideThread&) = delete;
  SideThread& operator=(const SideThread&) = delete;

  // From the work: it has got on by `amount` (its own unit); wakes the
  // run's thread if that waits.
  void progress(std::uint64_t amount);
  // The work's progress so far, and whether it has ended.
  [[nodiscard]] std::uint64_t progressed() const { return progressed_.load(); }
  [[nodiscard]] bool ended() const { return ended_.load(); }

  // The run's thread: waits until the work has got on from `seen` or has
  // ended. Ends the run as a wait does (SignalEnding, or what `keys`'s
  // check throws).
  void waitForProgress(std::uint64_t seen, DescriptorWatch* keys);
  // The run's thread, once ended(): raises the signal the work raised at
  // its thread, if any, and throws what the work threw, if anything.
  void join();

 private:
  std::atomic<std::uint64_t> progressed_ = 0;
  std::atomic<bool> ended_ = false;
  std::exception_ptr failure_;  // set before ended_
  int raisedSignal_ = 0;        // set before ended_
  RunWait runWait_;
  std::thread thread_;
};

}  // namespace platform
