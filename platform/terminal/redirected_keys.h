// Redirected standard input as keys: each byte is the key with that code,
// except that a line feed is Enter unless it directly follows a carriage
// return (then it is dropped), so LF and CR LF text files both give one Enter
// per line. One object serves the whole run, so a CR at the end of one read
// still pairs with the LF at the start of the next.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "platform/screen/console.h"
#include "platform/signals/signals.h"

namespace platform {

// The byte rule alone, without reading.
class RedirectedKeyDecoder {
 public:
  // The key for the byte, or nothing for the LF of a CR LF pair.
  std::optional<Key> take(unsigned char byte);

 private:
  bool afterCarriageReturn_ = false;
};

// Reads a descriptor (standard input) in blocks and hands out its bytes as
// keys; Key::endOfInput() at its end, and from then on. Input that cannot
// be read raises "Device I/O error". A wait ends early only for a
// terminating signal (checkSignals throws).
class RedirectedKeys : public KeySource {
 public:
  explicit RedirectedKeys(int fd) : fd_(fd) {}

  // Redirected input has no "nothing waiting": both wait for the next byte.
  Key poll() override { return wait(); }
  Key wait() override;
  // Bytes of a file or pipe are the input, not keys typed ahead: kept.
  void discardTypeAhead() override {}
  void pause(std::chrono::milliseconds duration) override { pauseUnlessSignalled(duration); }
  bool breakTyped() override { return false; }

 private:
  bool fill();

  int fd_;
  RedirectedKeyDecoder decoder_;
  std::array<char, 4096> buffer_{};
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
};

}  // namespace platform
