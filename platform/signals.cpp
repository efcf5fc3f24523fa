/*
 * Turns SIGTERM and SIGHUP into an exception thrown from normal code. The handler only stores the
 * number and pokes a pipe; checkSignals() throws later, also from inside a timed pause. Nothing
 * here resets the number, so once a signal is recorded every later check throws again.
 */
#include "platform/signals.h"

#include <poll.h>

#include <cerrno>
#include <csignal>

#include "platform/wake_pipe.h"

namespace platform {
namespace {

volatile std::sig_atomic_t recordedSignal = 0;
WakePipe wakePipe;

void recordSignal(int signal) {
  // The first signal wins: a SIGHUP after a SIGTERM still ends the run as SIGTERM.
  if (recordedSignal == 0) {
    recordedSignal = signal;
  }
  wakePipe.poke();
}

}  // namespace

void installSignalRecorders() {
  // Opened before the handlers go in, so that the first signal already has a pipe to poke.
  wakePipe.open();
  installRecorder(SIGTERM, recordSignal);
  installRecorder(SIGHUP, recordSignal);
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
    // Checked before the time left, so a signal that arrives during the last poll still throws.
    // One that lands between this check and the poll has left a byte in the pipe, which ends the
    // poll at once.
    checkSignals();
    // Rounded up: with 0.4 ms left the poll waits 1 ms, where rounding down would give 0 and
    // return early.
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
