// Turns the bytes a terminal sends for its keys into Keys by matching the
// terminal's own key strings. Pure: the caller feeds bytes as they arrive and
// says when input has gone quiet, which is how a lone Esc is told from the
// start of a longer sequence. Sequences may arrive split at any byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/keys.h"

namespace platform {

struct KeyString {
  std::string bytes;
  Key key;
};

class KeyDecoder {
 public:
  // The terminal's key strings come first; the common ANSI forms of the
  // cursor and function keys are added behind them, for terminals whose
  // description does not list what they actually send. DEL is Backspace.
  explicit KeyDecoder(std::vector<KeyString> keyStrings);

  void feed(std::string_view bytes);

  // The next key the buffered bytes make. Nothing when the buffer is empty or
  // could still grow into a longer key string; with inputIdle (no byte came
  // within the Esc delay) every prefix is decided: ESC alone is Esc, ESC and a
  // printable byte an Alt key, a cut-off sequence an unknown key.
  std::optional<Key> next(bool inputIdle = false);

  [[nodiscard]] bool hasPending() const { return !buffer_.empty(); }
  void clear() {
    buffer_.clear();
    discardingSequence_ = false;
  }

 private:
  std::optional<Key> decodeEscape(bool inputIdle);
  // Drops the rest of an overlong control sequence already given as one
  // unknown key; true while it may go on.
  bool discardOverlongRest(bool inputIdle);
  Key take(std::size_t count, Key key);

  std::vector<KeyString> keyStrings_;
  std::string buffer_;
  bool discardingSequence_ = false;
};

// The key Alt plus this byte gives: the scan code of the letter's or digit's
// key, or an unknown key.
[[nodiscard]] Key altKey(unsigned char byte);

}  // namespace platform
