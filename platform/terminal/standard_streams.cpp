/*
 * Keeps descriptors 0 to 2 occupied and writes whole buffers to a descriptor.
 * DescriptorSink::write runs writeAll with SIGPIPE blocked, so a broken pipe comes back as EPIPE
 * and the remaining bytes are dropped. ensureStandardDescriptors has to run before other files are
 * opened, since open hands out the lowest free number.
 */
#include "platform/terminal/standard_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

namespace platform {

void ensureStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
      continue;
    }
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

bool isTerminal(int fd) {
  return ::isatty(fd) == 1;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written < 0 && errno == EAGAIN) {
      pollfd ready{fd, POLLOUT, 0};
      ::poll(&ready, 1, 1000);
      continue;
    }
    return false;
  }
  return true;
}

void DescriptorSink::write(std::string_view bytes) {
  // SIGPIPE is blocked for the write alone and a SIGPIPE it raised is taken
  // back, so the process-wide disposition (which a child inherits) stays.
  sigset_t pipeOnly;
  sigset_t previous;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  sigset_t alreadyPending;
  // A SIGPIPE already pending is not this write's own, so it is noted here and later left in
  // place.
  sigpending(&alreadyPending);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
  const bool ok = writeAll(fd_, bytes);
  if (!ok && errno == EPIPE && sigismember(&alreadyPending, SIGPIPE) == 0) {
    // The zero timeout collects the signal without waiting; it must go before the mask is
    // restored, or it would be delivered then.
    const timespec none{0, 0};
    sigtimedwait(&pipeOnly, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace platform
