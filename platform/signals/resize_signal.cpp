/*
 * Keeps a resize as one flag plus a byte in a pipe of its own, so several resizes before a
 * takeResize() count as one.
 */
#include "platform/signals/resize_signal.h"

#include <csignal>

#include "platform/signals/signals.h"
#include "platform/signals/wake_pipe.h"

namespace platform {
namespace {

volatile std::sig_atomic_t resized = 0;
WakePipe wakePipe;

void recordResize(int /*signal*/) {
  resized = 1;
  wakePipe.poke();
}

}  // namespace

void installResizeRecorder() {
  wakePipe.open();
  installRecorder(SIGWINCH, recordResize);
}

int resizeWakeDescriptor() {
  return wakePipe.readDescriptor();
}

bool takeResize() {
  // Drained before the flag is read: a resize that lands later leaves its byte for the next poll,
  // while draining last could throw that byte away.
  wakePipe.drain();
  const bool was = resized != 0;
  resized = 0;
  return was;
}

}  // namespace platform
