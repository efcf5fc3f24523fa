#include "platform/signals/signals.h"

#include <poll.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "platform/signals/wake_pipe.h"

namespace platform {
namespace {

volatile std::sig_atomic_t recordedSignal = 0;
WakePipe wakePipe;

void recordSignal(int signal) {
  if (recordedSignal == 0) {
    recordedSignal = signal;
  }
  wakePipe.poke();
}

// A signal the program was started with ignored (nohup, a background job's
// SIGINT and SIGQUIT) stays ignored, as the one who started it asked.
void recordUnlessIgnored(int signal) {
  struct sigaction current {};
  if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
    return;
  }
  installRecorder(signal, recordSignal);
}

}  // namespace

void installRecorder(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signal, &action, nullptr);
}

void installSignalRecorders() {
  wakePipe.open();
  // Every signal whose default action ends the process, but for the faults
  // a program raises against itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
  // SIGABRT, SIGTRAP, SIGSYS), after which it must not go on.
  constexpr std::array kEnding = {SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,
                                  SIGALRM,   SIGUSR1, SIGUSR2, SIGPOLL, SIGPROF,
                                  SIGVTALRM, SIGXCPU, SIGXFSZ, SIGPWR,  SIGSTKFLT};
  for (const int signal : kEnding) {
    recordUnlessIgnored(signal);
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    recordUnlessIgnored(signal);
  }
}

int pendingSignal() {
  return recordedSignal;
}

void checkSignals() {
  if (recordedSignal != 0) {
    throw SignalEnding(recordedSignal);
  }
}

int signalWakeDescriptor() {
  return wakePipe.readDescriptor();
}

void pauseUnlessSignalled(std::chrono::milliseconds duration) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + duration;
  for (;;) {
    checkSignals();
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) {
      return;
    }
    // Without the wake pipe (never installed) the poll just sleeps.
    pollfd wake{signalWakeDescriptor(), POLLIN, 0};
    if (::poll(&wake, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
      return;
    }
  }
}

}  // namespace platform
