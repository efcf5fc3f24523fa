#include "platform/terminal/redirected_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/error_code.h"
#include "platform/signals/signals.h"

namespace platform {

std::optional<Key> RedirectedKeyDecoder::take(unsigned char byte) {
  const bool pairsWithCarriageReturn = afterCarriageReturn_;
  afterCarriageReturn_ = byte == chars::kEnter;
  if (byte == chars::kLineFeed) {
    if (pairsWithCarriageReturn) {
      return std::nullopt;
    }
    return Key::character(chars::kEnter);
  }
  return Key::character(byte);
}

Key RedirectedKeys::wait() {
  for (;;) {
    if (next_ == end_ && !fill()) {
      return Key::endOfInput();
    }
    const auto byte = static_cast<unsigned char>(buffer_[next_++]);
    if (auto key = decoder_.take(byte)) {
      return *key;
    }
  }
}

bool RedirectedKeys::fill() {
  while (!ended_) {
    checkSignals();
    // Waiting in poll beside the signal pipe lets SIGTERM and SIGHUP end a
    // wait on a silent pipe even when they arrive just before it.
    pollfd fds[2] = {{fd_, POLLIN, 0}, {signalWakeDescriptor(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      base::raise(base::ErrorCode::DeviceIoError,
                  "cannot wait for standard input: " + std::string(std::strerror(errno)));
    }
    checkSignals();
    const ssize_t count = ::read(fd_, buffer_.data(), buffer_.size());
    if (count > 0) {
      next_ = 0;
      end_ = static_cast<std::size_t>(count);
      return true;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    }
    // Input that cannot be read (a directory, a failing device) is an
    // error, not the end of the answers.
    if (count < 0) {
      base::raise(base::ErrorCode::DeviceIoError, "cannot read the answers from standard input: " +
                                                      std::string(std::strerror(errno)));
    }
    ended_ = true;
  }
  return false;
}

}  // namespace platform
