/*
 * Sorts a key by its kind and code alone, with no editor state, into those that end insert mode
 * and those that flip it; no key does both.
 */
#include "control/insert_mode_keys_test_support.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace control {

namespace scan = platform::scan;

bool turnsInsertOff(platform::Key key) {
  // The kind is settled first, since scan codes and character codes are numbered separately.
  if (key.kind == platform::KeyKind::Scan) {
    constexpr std::array<std::uint8_t, 7> kCursorKeys = {
        scan::kLeft,     scan::kRight,     scan::kHome,   scan::kEnd,
        scan::kCtrlLeft, scan::kCtrlRight, scan::kCtrlEnd};
    return std::find(kCursorKeys.begin(), kCursorKeys.end(), key.code) != kCursorKeys.end();
  }
  // Ctrl+] Ctrl+\ Ctrl+K Ctrl+N Ctrl+B Ctrl+F Ctrl+E Esc Ctrl+U Ctrl+J
  constexpr std::array<std::uint8_t, 10> kOffCodes = {29, 28, 11, 14, 2, 6, 5, 27, 21, 10};
  return key.kind == platform::KeyKind::Character &&
         std::find(kOffCodes.begin(), kOffCodes.end(), key.code) != kOffCodes.end();
}

bool togglesInsert(platform::Key key) {
  // Ctrl takes 64 from the letter's code: R is 82, giving 18.
  constexpr std::uint8_t kCtrlR = 18;
  return key.isScan(scan::kInsert) || key.isCharacter(kCtrlR);
}

}  // namespace control
