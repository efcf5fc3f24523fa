#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

constexpr char kEsc = '\x1b';
// A control sequence longer than this is not a key: its first bytes give one
// unknown key and the rest, up to its final byte, is dropped as it comes, so
// a runaway sequence cannot grow the buffer and decodes the same however the
// reads cut it.
constexpr std::size_t kLongestSequence = 32;

// What terminals send for these keys when their description says otherwise
// or says nothing: the normal-mode and keypad-mode cursor keys, the VT220
// editing keys and the xterm and Linux console function keys.
std::vector<KeyString> fallbackKeyStrings() {
  return {
      {"\x7f", Key::character(chars::kBackspace)},
      {"\x1b[A", Key::scan(scan::kUp)},
      {"\x1b[B", Key::scan(scan::kDown)},
      {"\x1b[C", Key::scan(scan::kRight)},
      {"\x1b[D", Key::scan(scan::kLeft)},
      {"\x1b[H", Key::scan(scan::kHome)},
      {"\x1b[F", Key::scan(scan::kEnd)},
      {"\x1bOA", Key::scan(scan::kUp)},
      {"\x1bOB", Key::scan(scan::kDown)},
      {"\x1bOC", Key::scan(scan::kRight)},
      {"\x1bOD", Key::scan(scan::kLeft)},
      {"\x1bOH", Key::scan(scan::kHome)},
      {"\x1bOF", Key::scan(scan::kEnd)},
      {"\x1b[1~", Key::scan(scan::kHome)},
      {"\x1b[2~", Key::scan(scan::kInsert)},
      {"\x1b[3~", Key::scan(scan::kDelete)},
      {"\x1b[4~", Key::scan(scan::kEnd)},
      {"\x1b[5~", Key::scan(scan::kPageUp)},
      {"\x1b[6~", Key::scan(scan::kPageDown)},
      {"\x1b[7~", Key::scan(scan::kHome)},
      {"\x1b[8~", Key::scan(scan::kEnd)},
      {"\x1b[1;5C", Key::scan(scan::kCtrlRight)},
      {"\x1b[1;5D", Key::scan(scan::kCtrlLeft)},
      {"\x1b[1;5H", Key::scan(scan::kCtrlHome)},
      {"\x1b[1;5F", Key::scan(scan::kCtrlEnd)},
      {"\x1b[5;5~", Key::scan(scan::kCtrlPageUp)},
      {"\x1b[6;5~", Key::scan(scan::kCtrlPageDown)},
      {"\x1bOP", Key::scan(scan::kF1)},
      {"\x1bOQ", Key::scan(scan::kF1 + 1)},
      {"\x1bOR", Key::scan(scan::kF1 + 2)},
      {"\x1bOS", Key::scan(scan::kF1 + 3)},
      {"\x1b[11~", Key::scan(scan::kF1)},
      {"\x1b[12~", Key::scan(scan::kF1 + 1)},
      {"\x1b[13~", Key::scan(scan::kF1 + 2)},
      {"\x1b[14~", Key::scan(scan::kF1 + 3)},
      {"\x1b[15~", Key::scan(scan::kF1 + 4)},
      {"\x1b[17~", Key::scan(scan::kF1 + 5)},
      {"\x1b[18~", Key::scan(scan::kF1 + 6)},
      {"\x1b[19~", Key::scan(scan::kF1 + 7)},
      {"\x1b[20~", Key::scan(scan::kF1 + 8)},
      {"\x1b[21~", Key::scan(scan::kF10)},
      {"\x1b[23~", Key::scan(scan::kF11)},
      {"\x1b[24~", Key::scan(scan::kF12)},
  };
}

bool isParameterByte(unsigned char c) {
  return c >= 0x30 && c <= 0x3F;
}
bool isIntermediateByte(unsigned char c) {
  return c >= 0x20 && c <= 0x2F;
}
bool isFinalByte(unsigned char c) {
  return c >= 0x40 && c <= 0x7E;
}

}  // namespace

Key altKey(unsigned char byte) {
  // Scan codes of the letter keys in alphabetical order (A is 30, Z is 44).
  static constexpr std::array<std::uint8_t, 26> kLetters = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                            36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                            31, 20, 22, 47, 17, 45, 21, 44};
  if (byte >= 'a' && byte <= 'z') {
    return Key::scan(kLetters[byte - 'a']);
  }
  if (byte >= 'A' && byte <= 'Z') {
    return Key::scan(kLetters[byte - 'A']);
  }
  // Alt+1 to Alt+9 are 120 to 128, Alt+0 is 129.
  if (byte >= '1' && byte <= '9') {
    return Key::scan(static_cast<std::uint8_t>(120 + (byte - '1')));
  }
  if (byte == '0') {
    return Key::scan(129);
  }
  return Key::scan(scan::kUnknown);
}

KeyDecoder::KeyDecoder(std::vector<KeyString> keyStrings) : keyStrings_(std::move(keyStrings)) {
  // A key string of one printable byte or a lone ESC would swallow ordinary
  // typing; such entries are a broken description, not a key.
  std::erase_if(keyStrings_, [](const KeyString& entry) {
    if (entry.bytes.empty()) {
      return true;
    }
    const auto first = static_cast<unsigned char>(entry.bytes[0]);
    return entry.bytes.size() == 1 && (first == kEsc || (first >= 0x20 && first < 0x7F));
  });
  for (KeyString& fallback : fallbackKeyStrings()) {
    const bool known = std::any_of(keyStrings_.begin(), keyStrings_.end(),
                                   [&](const KeyString& e) { return e.bytes == fallback.bytes; });
    if (!known) {
      keyStrings_.push_back(std::move(fallback));
    }
  }
}

void KeyDecoder::feed(std::string_view bytes) {
  buffer_.append(bytes);
}

Key KeyDecoder::take(std::size_t count, Key key) {
  buffer_.erase(0, count);
  return key;
}

bool KeyDecoder::discardOverlongRest(bool inputIdle) {
  std::size_t end = 0;
  while (end < buffer_.size() && (isParameterByte(static_cast<unsigned char>(buffer_[end])) ||
                                  isIntermediateByte(static_cast<unsigned char>(buffer_[end])))) {
    ++end;
  }
  if (end < buffer_.size()) {
    // The final byte ends the sequence; any other byte is a key of its own.
    if (isFinalByte(static_cast<unsigned char>(buffer_[end]))) {
      ++end;
    }
    discardingSequence_ = false;
  } else if (inputIdle) {
    discardingSequence_ = false;  // a pause ends it too
  }
  buffer_.erase(0, end);
  return discardingSequence_;
}

std::optional<Key> KeyDecoder::next(bool inputIdle) {
  if (discardingSequence_ && discardOverlongRest(inputIdle)) {
    return std::nullopt;
  }
  if (buffer_.empty()) {
    return std::nullopt;
  }
  const std::string_view pending = buffer_;
  const KeyString* longest = nullptr;
  bool couldGrow = false;
  for (const KeyString& entry : keyStrings_) {
    if (pending.starts_with(entry.bytes)) {
      if (longest == nullptr || entry.bytes.size() > longest->bytes.size()) {
        longest = &entry;
      }
    } else if (std::string_view(entry.bytes).starts_with(pending)) {
      couldGrow = true;
    }
  }
  if (couldGrow && !inputIdle) {
    return std::nullopt;
  }
  if (longest != nullptr) {
    return take(longest->bytes.size(), longest->key);
  }
  if (pending[0] != kEsc) {
    return take(1, Key::character(static_cast<std::uint8_t>(pending[0])));
  }
  return decodeEscape(inputIdle);
}

std::optional<Key> KeyDecoder::decodeEscape(bool inputIdle) {
  const std::string_view pending = buffer_;
  const Key unknown = Key::scan(scan::kUnknown);
  if (pending.size() == 1) {
    if (!inputIdle) {
      return std::nullopt;
    }
    return take(1, Key::character(chars::kEscape));
  }
  const auto second = static_cast<unsigned char>(pending[1]);
  if (second == '[') {
    // A control sequence: parameters, intermediates, one final byte.
    std::size_t end = 2;
    while (end < pending.size() && isParameterByte(static_cast<unsigned char>(pending[end]))) {
      ++end;
    }
    while (end < pending.size() && isIntermediateByte(static_cast<unsigned char>(pending[end]))) {
      ++end;
    }
    if (end >= kLongestSequence) {
      discardingSequence_ = true;
      return take(kLongestSequence, unknown);
    }
    if (end < pending.size()) {
      const bool final = isFinalByte(static_cast<unsigned char>(pending[end]));
      return take(final ? end + 1 : end, unknown);
    }
    if (!inputIdle && pending.size() < kLongestSequence) {
      return std::nullopt;
    }
    return take(pending.size(), pending.size() == 2 ? altKey(second) : unknown);
  }
  if (second == 'O') {
    if (pending.size() >= 3) {
      if (isFinalByte(static_cast<unsigned char>(pending[2]))) {
        return take(3, unknown);
      }
      return take(2, altKey(second));
    }
    if (!inputIdle) {
      return std::nullopt;
    }
    return take(2, altKey(second));
  }
  if (second >= 0x20 && second < 0x7F) {
    return take(2, altKey(second));
  }
  // ESC before another ESC, a control byte or a byte above 127: Esc on its
  // own, and the byte after it is a key of its own.
  return take(1, Key::character(chars::kEscape));
}

}  // namespace platform
