#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {
namespace {

volatile std::sig_atomic_t recordedSignal = 0;
int wakePipe[2] = {-1, -1};

void recordSignal(int signal) {
  const int savedErrno = errno;
  if (recordedSignal == 0) {
    recordedSignal = signal;
  }
  if (wakePipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(wakePipe[1], &byte, 1);
  }
  errno = savedErrno;
}

}  // namespace

void installSignalRecorders() {
  if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    wakePipe[0] = wakePipe[1] = -1;
  }
  struct sigaction action {};
  action.sa_handler = recordSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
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
  return wakePipe[0];
}

}  // namespace platform
