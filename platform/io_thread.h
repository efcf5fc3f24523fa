// What the threads that write and read blocks share: a thread that takes no
// signal (a signal must reach the run's own thread, which ends the run) but
// the one that interrupts a system call it blocks in, and a wake-up the
// run's thread can wait on in poll(2) beside the signal pipe, so a recorded
// signal ends its wait at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// Starts `body` on a new thread whose signals are all blocked but the
// interrupting one; the caller's mask is as it was.
std::thread startSignalFreeThread(std::function<void()> body);

// Makes a system call that thread blocks in return with EINTR.
void interruptThread(std::thread& thread);

// Ends a thread the caller has told to stop: it is woken through `wake`
// and interrupted (a call into a pipe nobody serves would block for ever),
// again every 10 ms, until `ended()` holds under the lock; then joined.
template <class Ended>
void stopAndJoin(std::thread& thread, std::mutex& mutex, std::condition_variable& wake,
                 Ended ended) noexcept {
  if (!thread.joinable()) {
    return;
  }
  std::unique_lock lock(mutex);
  wake.notify_all();
  while (!ended()) {
    interruptThread(thread);
    wake.wait_for(lock, std::chrono::milliseconds(10));
  }
  lock.unlock();
  thread.join();
}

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
