// The reading step of line entry: one answer line of up to 255 characters,
// edited at the screen position where the prompt left the cursor.
//
// The key model is a pure function so every key can be tested without a
// terminal; editLine runs it against the console and keeps the screen in
// step with the line.
#pragma once

#include <cstddef>
#include <string>

#include "platform/console.h"
#include "platform/keys.h"

namespace control {

inline constexpr std::size_t kMaxLineLength = 255;

struct EditState {
  std::string line;
  std::size_t cursor = 0;  // 0 (before the first character) .. line.size()
  bool insert = false;     // off (overtype) at the start of every edit
};

enum class EditOutcome : std::uint8_t {
  None,   // the key was taken (it may have changed nothing)
  Bell,   // the key was refused; the state is unchanged
  Done,   // Enter: the line is the answer
  Break,  // Ctrl+C: the run ends through the break ending
};

EditOutcome applyKey(EditState& state, platform::Key key);

// Reads one line at the cursor. Enter leaves the cursor at column 1 of the row
// below the cursor's row. Ctrl+C throws BreakRequest; the end of redirected
// input raises "Input past end of file".
std::string editLine(platform::Console& console);

}  // namespace control
