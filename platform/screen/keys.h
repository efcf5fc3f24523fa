// One key as the console delivers it: nothing, a character code, or a key
// without a character code identified by its scan code (the two-byte form:
// 0 followed by the scan code). Both the terminal decoder and the
// redirected-input decoder produce these, so line entry sees one key model.
#pragma once

#include <cstdint>
#include <string>

#include "base/text_bytes.h"

namespace platform {

enum class KeyKind : std::uint8_t {
  None,        // no key waiting (pollKey only)
  Character,   // code is the character code, 0..255
  Scan,        // code is the scan code of a key without a character code
  EndOfInput,  // redirected standard input has no further byte
};

struct Key {
  KeyKind kind = KeyKind::None;
  std::uint8_t code = 0;

  static constexpr Key none() { return {}; }
  static constexpr Key character(std::uint8_t c) { return {KeyKind::Character, c}; }
  static constexpr Key scan(std::uint8_t s) { return {KeyKind::Scan, s}; }
  static constexpr Key endOfInput() { return {KeyKind::EndOfInput, 0}; }

  [[nodiscard]] constexpr bool isCharacter(std::uint8_t c) const {
    return kind == KeyKind::Character && code == c;
  }
  [[nodiscard]] constexpr bool isScan(std::uint8_t s) const {
    return kind == KeyKind::Scan && code == s;
  }
  // The key as the menu compares it: "", one character, or NUL + scan code.
  [[nodiscard]] std::string text() const;

  friend constexpr bool operator==(Key, Key) = default;
};

// Character codes with a meaning of their own.
namespace chars {
inline constexpr std::uint8_t kCtrlC = 3;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kLineFeed = 10;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr auto kCtrlZ = static_cast<std::uint8_t>(base::kCtrlZ);
inline constexpr std::uint8_t kEscape = 27;
}  // namespace chars

// Scan codes of the keys without a character code.
namespace scan {
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlPageDown = 118;
inline constexpr std::uint8_t kCtrlHome = 119;
inline constexpr std::uint8_t kCtrlPageUp = 132;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
// Alt+letter keys use the scan code of the letter's key (Alt+A is 30).
inline constexpr std::uint8_t kAltA = 30;
// A terminal sequence that names no key this program knows.
inline constexpr std::uint8_t kUnknown = 255;
}  // namespace scan

}  // namespace platform
