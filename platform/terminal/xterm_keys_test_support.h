// The key strings of a keypad-transmit xterm, as its terminfo description
// gives them: the table the key decoder's tests and its fuzz target share.
#pragma once

#include <vector>

#include "platform/terminal/key_decoder.h"

namespace platform {

inline std::vector<KeyString> xtermKeyStrings() {
  return {
      {"\x1bOD", Key::scan(scan::kLeft)},
      {"\x1bOC", Key::scan(scan::kRight)},
      {"\x1bOA", Key::scan(scan::kUp)},
      {"\x1bOB", Key::scan(scan::kDown)},
      {"\x1bOH", Key::scan(scan::kHome)},
      {"\x1bOF", Key::scan(scan::kEnd)},
      {"\x1b[2~", Key::scan(scan::kInsert)},
      {"\x1b[3~", Key::scan(scan::kDelete)},
      {"\x1b[5~", Key::scan(scan::kPageUp)},
      {"\x1b[6~", Key::scan(scan::kPageDown)},
      {"\x1bOP", Key::scan(scan::kF1)},
      {"\x1b[21~", Key::scan(scan::kF10)},
      {"\x1b[23~", Key::scan(scan::kF11)},
      {"\x1b[24~", Key::scan(scan::kF12)},
      {"\x7f", Key::character(chars::kBackspace)},
      {"\x1b[1;5D", Key::scan(scan::kCtrlLeft)},
      {"\x1b[1;5C", Key::scan(scan::kCtrlRight)},
      {"\x1b[1;5F", Key::scan(scan::kCtrlEnd)},
      {"\x1b[1;5H", Key::scan(scan::kCtrlHome)},
      {"\x1b[6;5~", Key::scan(scan::kCtrlPageDown)},
  };
}

}  // namespace platform
