#include "platform/terminal/terminal_keys.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "platform/signals/resize_signal.h"
#include "platform/signals/signals.h"

namespace platform {

TerminalKeys::TerminalKeys(int fd, KeyDecoder decoder, std::function<void()> onResize)
    : fd_(fd), decoder_(std::move(decoder)), onResize_(std::move(onResize)) {}

Key TerminalKeys::poll() {
  return next(true);
}

Key TerminalKeys::wait() {
  return next(false);
}

void TerminalKeys::discardTypeAhead() {
  ::tcflush(fd_, TCIFLUSH);
  // Whatever is still readable now (a tty that ignores the flush, a pipe)
  // goes too.
  pollfd ready{fd_, POLLIN, 0};
  std::array<char, 256> bytes{};
  while (!ended_ && ::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0) {
    if (::read(fd_, bytes.data(), bytes.size()) <= 0) {
      break;
    }
  }
  decoder_.clear();
}

bool TerminalKeys::breakTyped() {
  pollfd ready{fd_, POLLIN, 0};
  std::array<char, 256> bytes{};
  while (!ended_ && ::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0) {
    const ssize_t count = ::read(fd_, bytes.data(), bytes.size());
    if (count <= 0) {
      break;  // a hang-up is for the next wait to find
    }
    decoder_.feed({bytes.data(), static_cast<std::size_t>(count)});
  }
  bool typed = false;
  while (const auto key = decoder_.next()) {
    typed = typed || key->isCharacter(chars::kCtrlC);
  }
  return typed;
}

Key TerminalKeys::next(bool noneAfterResize) {
  for (;;) {
    checkSignals();
    if (auto key = decoder_.next()) {
      return *key;
    }
    if (ended_) {
      // The terminal hung up (its reader sees the end): the keys read
      // before are still handed out, then the run ends as SIGHUP ends it,
      // whether or not the signal reached this process.
      if (auto key = decoder_.next(true)) {
        return *key;
      }
      throw SignalEnding(SIGHUP);
    }
    std::array<pollfd, 3> fds = {{{fd_, POLLIN, 0},
                                  {signalWakeDescriptor(), POLLIN, 0},
                                  {resizeWakeDescriptor(), POLLIN, 0}}};
    const int timeout = decoder_.hasPending() ? kEscapeDelayMilliseconds : -1;
    const int ready = ::poll(fds.data(), fds.size(), timeout);
    if (ready < 0) {
      if (errno != EINTR) {
        ended_ = true;
      }
      continue;
    }
    checkSignals();
    if (ready == 0) {
      if (auto key = decoder_.next(true)) {
        return *key;
      }
      continue;
    }
    if (fds[2].revents != 0 && takeResize()) {
      if (onResize_) {
        onResize_();
      }
      if (noneAfterResize && fds[0].revents == 0) {
        return Key::none();
      }
    }
    if (fds[0].revents != 0) {
      std::array<char, 256> bytes{};
      const ssize_t count = ::read(fd_, bytes.data(), bytes.size());
      if (count > 0) {
        decoder_.feed({bytes.data(), static_cast<std::size_t>(count)});
      } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        ended_ = true;
      }
    }
  }
}

}  // namespace platform
