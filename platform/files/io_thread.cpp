#include "platform/files/io_thread.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>
#include <utility>

#include "platform/signals/signals.h"

namespace platform {
namespace {

// SIGURG is ignored by default, so one that arrives from outside does no
// harm; its handler does nothing but make the interrupted call return.
constexpr int kInterruptSignal = SIGURG;

void interrupted(int /*signal*/) {}

void installInterruptHandler() {
  static std::once_flag installed;
  std::call_once(installed, [] { installRecorder(kInterruptSignal, interrupted); });
}

}  // namespace

std::thread startSignalFreeThread(const char* name, std::function<void()> body) {
  installInterruptHandler();
  sigset_t all;
  sigfillset(&all);
  sigset_t previous;
  // Blocked before the thread starts, so no signal for the run can reach it
  // in the moment before it blocks them itself.
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  std::thread thread;
  try {
    thread = std::thread([name, body = std::move(body)] {
      pthread_setname_np(pthread_self(), name);
      sigset_t onlyInterrupt;
      sigfillset(&onlyInterrupt);
      sigdelset(&onlyInterrupt, kInterruptSignal);
      pthread_sigmask(SIG_SETMASK, &onlyInterrupt, nullptr);
      body();
    });
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    throw;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return thread;
}

int takeSignalRaisedHere() noexcept {
  sigset_t waiting;
  if (sigpending(&waiting) != 0) {
    return 0;
  }
  for (const int signal : {SIGXFSZ, SIGPIPE}) {
    if (sigismember(&waiting, signal) == 1) {
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, signal);
      const timespec now{0, 0};
      if (sigtimedwait(&one, nullptr, &now) == signal) {
        return signal;
      }
    }
  }
  return 0;
}

void interruptThread(std::thread& thread) {
  pthread_kill(thread.native_handle(), kInterruptSignal);
}

void stopAndJoin(std::thread& thread, const std::atomic<bool>& ended, ThreadSleep& sleep) noexcept {
  if (!thread.joinable()) {
    return;
  }
  sleep.wake();
  while (!ended.load(std::memory_order_seq_cst)) {
    interruptThread(thread);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  thread.join();
}

RunWait::RunWait() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void RunWait::wake() const {
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = ::write(fd_.get(), &one, sizeof one);
}

void RunWait::block(DescriptorWatch* watch) {
  // poll(2) passes over a negative descriptor: no watch, no entry.
  const int watched = watch != nullptr ? watch->descriptor() : -1;
  std::array<pollfd, 3> ready = {
      {{fd_.get(), POLLIN, 0}, {signalWakeDescriptor(), POLLIN, 0}, {watched, POLLIN, 0}}};
  // Without an eventfd (none could be made) the wait looks again every
  // millisecond rather than hang.
  const int timeout = fd_.valid() ? -1 : 1;
  while (::poll(ready.data(), ready.size(), timeout) < 0 && errno == EINTR &&
         pendingSignal() == 0) {
  }
  std::uint64_t wakes = 0;
  [[maybe_unused]] const auto drained = ::read(fd_.get(), &wakes, sizeof wakes);
  checkSignals();
  if (watched >= 0) {
    watch->seen(ready[2].revents);
  }
}

void DescriptorWatch::seen(short events) {
  if ((events & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    descriptor_ = -1;
  }
  if ((events & POLLIN) != 0) {
    check_();
  }
}

}  // namespace platform
