/*
 * Wraps a non-blocking pipe whose calls do nothing while it is not open.
 */
#include "platform/signals/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

void WakePipe::open() {
  // A second call finds ends_[0] set and keeps the existing pipe.
  if (ends_[0] < 0 && ::pipe2(ends_, O_CLOEXEC | O_NONBLOCK) != 0) {
    ends_[0] = ends_[1] = -1;
  }
}

void WakePipe::poke() const {
  if (ends_[1] >= 0) {
    const int savedErrno = errno;
    const char byte = 1;
    // When the pipe is full the write fails instead of blocking the handler; the byte is not
    // missed, as the pipe is readable already.
    [[maybe_unused]] const auto written = ::write(ends_[1], &byte, 1);
    // The interrupted code may be about to read errno after a failed call of its own.
    errno = savedErrno;
  }
}

void WakePipe::drain() const {
  if (ends_[0] >= 0) {
    char bytes[64];
    // Ends when the empty pipe makes read return -1; on a blocking pipe this would hang.
    while (::read(ends_[0], bytes, sizeof bytes) > 0) {
    }
  }
}

}  // namespace platform
