// The reading step of line entry: one answer line of up to 255 characters,
// edited anywhere in the line with the cursor, insert and overtype, word moves,
// Tab and the deletion keys, at the screen position where the prompt left the
// cursor.
//
// The key model is a pure function so every key can be tested without a
// terminal; editLine runs it against the console and keeps the screen in
// step with the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen/console.h"
#include "platform/screen/keys.h"

namespace control {

inline constexpr std::size_t kMaxLineLength = 255;

// Invariants after every key: line.size() <= kMaxLineLength and
// cursor <= line.size().
struct EditState {
  std::string line;
  std::size_t cursor = 0;  // 0 (before the first character) .. line.size()
  bool insert = false;     // off (overtype) at the start of every edit
};

enum class EditOutcome : std::uint8_t {
  None,   // the key was taken (it may have changed nothing)
  Bell,   // the key was refused: line and cursor stay, though a cursor key
          // still turns insert mode off
  Done,   // Enter: the line is the answer, wherever the cursor stands
  Break,  // Ctrl+C: the run ends through the break ending
};

// Applies one key to the state. Never breaks the invariants above, whatever
// the key.
EditOutcome applyKey(EditState& state, platform::Key key);

// Reads one line at the cursor, showing it from there on (wrapping and
// scrolling as the screen does) with the cursor at the edit position: an
// underline in overtype, a half block in insert mode, hidden again when the
// edit ends. Enter leaves the cursor at column 1 of the row below the
// cursor's row. Ctrl+C throws BreakRequest; the end of redirected input
// raises "Input past end of file", naming `question`, the prompt the line
// answers; a signal recorded while a key is awaited throws SignalEnding.
std::string editLine(platform::Console& console, std::string_view question = {});

}  // namespace control
