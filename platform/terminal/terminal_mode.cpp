#include "platform/terminal/terminal_mode.h"

#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

void apply(int fd, const termios& settings) {
  while (::tcsetattr(fd, TCSADRAIN, &settings) != 0 && errno == EINTR) {
  }
}

}  // namespace

TerminalMode::TerminalMode(int fd) : fd_(fd) {
  known_ = ::tcgetattr(fd_, &original_) == 0;
}

void TerminalMode::enterRaw() {
  if (!known_) {
    return;
  }
  termios raw = original_;
  // As cfmakeraw: no signals from keys, no flow control, no CR/LF
  // translation, no echo, byte by byte. Output keeps OPOST off too: the
  // renderer addresses every cell itself.
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  apply(fd_, raw);
  raw_ = true;
}

void TerminalMode::restore() noexcept {
  if (known_ && raw_) {
    apply(fd_, original_);
    raw_ = false;
  }
}

}  // namespace platform
