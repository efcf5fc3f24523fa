#include "platform/signals.h"

#include <csignal>

#include "platform/wake_pipe.h"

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

}  // namespace

void installSignalRecorders() {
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

}  // namespace platform
