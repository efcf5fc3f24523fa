/*
 * The SIGWINCH handler sets a flag and writes a byte to a non-blocking pipe, whose read end a poll
 * can watch; takeResize() empties both.
 */
#include "platform/resize_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {
namespace {

volatile std::sig_atomic_t resized = 0;
int wakePipe[2] = {-1, -1};

void recordResize(int /*signal*/) {
  // write() may change errno, which the interrupted code may be about to read.
  const int savedErrno = errno;
  resized = 1;
  if (wakePipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(wakePipe[1], &byte, 1);
  }
  errno = savedErrno;
}

}  // namespace

void installResizeRecorder() {
  if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    wakePipe[0] = wakePipe[1] = -1;
  }
  struct sigaction action {};
  action.sa_handler = recordResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGWINCH, &action, nullptr);
}

int resizeWakeDescriptor() {
  return wakePipe[0];
}

bool takeResize() {
  // Drained before the flag is cleared, so a later signal's byte remains to wake the next poll.
  if (wakePipe[0] >= 0) {
    char drain[64];
    while (::read(wakePipe[0], drain, sizeof drain) > 0) {
    }
  }
  const bool was = resized != 0;
  resized = 0;
  return was;
}

}  // namespace platform
