// What the threads that write and read blocks share: a thread that takes no
// signal (a signal must reach the run's own thread, which ends the run) but
// the one that interrupts a system call it blocks in, and a wake-up the
// run's thread can wait on in poll(2) beside the signal pipe, so a recorded
// signal ends its wait at once.
#pragma once

#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// Starts `body` on a new thread whose signals are all blocked but the
// interrupting one; the caller's mask is as it was.
std::thread startSignalFreeThread(std::function<void()> body);

// Makes a system call that thread blocks in return with EINTR.
void interruptThread(std::thread& thread);

// A wake-up for the run's thread: an eventfd, poked by an I/O thread.
class Wakeup {
 public:
  Wakeup();
  ~Wakeup();
  Wakeup(const Wakeup&) = delete;
  Wakeup& operator=(const Wakeup&) = delete;

  void poke() const;
  // Unlocks `lock`, waits for a poke or a recorded signal, takes the lock
  // again; throws SignalEnding for the signal.
  void wait(std::unique_lock<std::mutex>& lock) const;

 private:
  int fd_;
};

}  // namespace platform
