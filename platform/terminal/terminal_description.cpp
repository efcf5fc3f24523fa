/*
 * Turns terminfo lookups into appended output, numbers and a list of key strings. load sets the
 * library's current terminal and the loaded flag, both shared by the whole process, and the other
 * functions depend on them. Until a load succeeds, has is false, append adds nothing, number gives
 * -1 and keyStrings is empty. An appended capability passes through lookUp and then put, where
 * tputs feeds it byte by byte to the target string.
 */
#include "platform/terminal/terminal_description.h"

#include <curses.h>
#include <term.h>

#include <array>
#include <utility>

namespace platform::terminfo {
namespace {

// tputs hands its bytes to a function of one int; this is where they go.
std::string* tputsTarget = nullptr;

int appendByte(int byte) {
  tputsTarget->push_back(static_cast<char>(byte));
  return byte;
}

void put(std::string& out, const char* text) {
  tputsTarget = &out;
  tputs(text, 1, appendByte);
  tputsTarget = nullptr;
}

// tigetstr gives nullptr for an unknown name and (char*)-1 for a name that is
// not a string capability.
const char* lookUp(const char* name) {
  const char* value = tigetstr(name);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): terminfo's own marker value
  if (value == nullptr || value == reinterpret_cast<const char*>(-1) || *value == '\0') {
    return nullptr;
  }
  return value;
}

bool loaded = false;

}  // namespace

bool load(const char* type, int fd) {
  // The old description goes before the new one is tried, so a failed reload leaves none.
  if (loaded && cur_term != nullptr) {
    del_curterm(cur_term);
    cur_term = nullptr;
  }
  // With a status pointer setupterm returns its error; with a null one it would print a message
  // and exit the program.
  int status = 0;
  loaded = setupterm(type, fd, &status) == OK;
  return loaded;
}

bool has(const char* name) {
  return loaded && lookUp(name) != nullptr;
}

void append(std::string& out, const char* name) {
  if (const char* value = loaded ? lookUp(name) : nullptr) {
    put(out, value);
  }
}

void append(std::string& out, const char* name, int first) {
  if (const char* value = loaded ? lookUp(name) : nullptr) {
    put(out, tiparm(value, first));
  }
}

// For cup, first is the row and second the column, both from 0: 4 and 9 give ESC [ 5 ; 10 H on an
// ANSI terminal.
void append(std::string& out, const char* name, int first, int second) {
  if (const char* value = loaded ? lookUp(name) : nullptr) {
    put(out, tiparm(value, first, second));
  }
}

int number(const char* name) {
  if (!loaded) {
    return -1;
  }
  const int value = tigetnum(name);
  // tigetnum gives -2 for a name that is not numeric and -1 for an absent one; both become -1.
  return value >= 0 ? value : -1;
}

std::vector<KeyString> keyStrings() {
  static constexpr std::array<std::pair<const char*, std::uint8_t>, 27> kScanKeys = {{
      {"kcub1", scan::kLeft},    {"kcuf1", scan::kRight},    {"kcuu1", scan::kUp},
      {"kcud1", scan::kDown},    {"khome", scan::kHome},     {"kend", scan::kEnd},
      {"kich1", scan::kInsert},  {"kdch1", scan::kDelete},   {"kpp", scan::kPageUp},
      {"knp", scan::kPageDown},  {"kf1", scan::kF1},         {"kf2", scan::kF1 + 1},
      {"kf3", scan::kF1 + 2},    {"kf4", scan::kF1 + 3},     {"kf5", scan::kF1 + 4},
      {"kf6", scan::kF1 + 5},    {"kf7", scan::kF1 + 6},     {"kf8", scan::kF1 + 7},
      {"kf9", scan::kF1 + 8},    {"kf10", scan::kF10},       {"kf11", scan::kF11},
      {"kf12", scan::kF12},      {"kLFT5", scan::kCtrlLeft}, {"kRIT5", scan::kCtrlRight},
      {"kEND5", scan::kCtrlEnd}, {"kHOM5", scan::kCtrlHome}, {"kNXT5", scan::kCtrlPageDown},
  }};
  std::vector<KeyString> keys;
  if (!loaded) {
    return keys;
  }
  for (const auto& [name, code] : kScanKeys) {
    if (const char* value = lookUp(name)) {
      keys.push_back({value, Key::scan(code)});
    }
  }
  if (const char* value = lookUp("kPRV5")) {
    keys.push_back({value, Key::scan(scan::kCtrlPageUp)});
  }
  // Backspace maps to a character, not a scan code, so it cannot sit in the table.
  if (const char* value = lookUp("kbs")) {
    keys.push_back({value, Key::character(chars::kBackspace)});
  }
  return keys;
}

}  // namespace platform::terminfo
