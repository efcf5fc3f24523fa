#include "control/line_editor.h"

#include <algorithm>
#include <cassert>

#include "base/error_code.h"
#include "control/break_request.h"

namespace control {

using base::ErrorCode;
using base::raise;

using platform::Key;
using platform::KeyKind;
namespace chars = platform::chars;
namespace scan = platform::scan;

namespace {

// The character code of Ctrl with a key: Ctrl+A is 1, Ctrl+] is 29.
constexpr std::uint8_t ctrl(char key) {
  return static_cast<std::uint8_t>(key - '@');
}

constexpr std::size_t kTabStop = 8;

// What a key does, once the many ways of pressing it are told apart.
enum class Action : std::uint8_t {
  Type,  // enters the key's character
  Enter,
  Break,
  Left,
  Right,
  Home,
  End,
  WordLeft,
  WordRight,
  DeleteToEnd,
  Clear,
  InsertOff,  // Ctrl+J: changes nothing but the insert flag
  Backspace,
  Delete,
  Tab,
  ToggleInsert,
  Nothing,  // F1 to F12, Ctrl+T, and a key that is no key
  Bell,
};

Action scanAction(std::uint8_t code) {
  switch (code) {
    case scan::kLeft:
      return Action::Left;
    case scan::kRight:
      return Action::Right;
    case scan::kHome:
      return Action::Home;
    case scan::kEnd:
      return Action::End;
    case scan::kCtrlLeft:
      return Action::WordLeft;
    case scan::kCtrlRight:
      return Action::WordRight;
    case scan::kCtrlEnd:
      return Action::DeleteToEnd;
    case scan::kInsert:
      return Action::ToggleInsert;
    case scan::kDelete:
      return Action::Delete;
    case scan::kF11:
    case scan::kF12:
      return Action::Nothing;
    default:
      break;
  }
  if (code >= scan::kF1 && code <= scan::kF10) {
    return Action::Nothing;
  }
  return Action::Bell;
}

Action characterAction(std::uint8_t code) {
  if (code >= ' ') {
    return Action::Type;
  }
  switch (code) {
    case chars::kEnter:
      return Action::Enter;
    case chars::kCtrlC:
      return Action::Break;
    case ctrl(']'):
      return Action::Left;
    case ctrl('\\'):
      return Action::Right;
    case ctrl('K'):
      return Action::Home;
    case ctrl('N'):
      return Action::End;
    case ctrl('B'):
      return Action::WordLeft;
    case ctrl('F'):
      return Action::WordRight;
    case ctrl('E'):
      return Action::DeleteToEnd;
    case chars::kEscape:
    case ctrl('U'):
      return Action::Clear;
    case chars::kLineFeed:
      return Action::InsertOff;
    case chars::kBackspace:
      return Action::Backspace;
    case chars::kTab:
      return Action::Tab;
    case ctrl('R'):
      return Action::ToggleInsert;
    // Ctrl+T is left to us; it leaves the line and the flag alone.
    case ctrl('T'):
      return Action::Nothing;
    // The control characters these keys enter are ordinary text.
    case ctrl('A'):
    case ctrl('D'):
    case ctrl('O'):
    case ctrl('P'):
    case ctrl('Q'):
    case ctrl('S'):
    case ctrl('V'):
    case ctrl('W'):
    case ctrl('X'):
    case ctrl('Y'):
    case chars::kCtrlZ:
      return Action::Type;
    default:
      // Code 0, Ctrl+G, Ctrl+L, Ctrl+^ and Ctrl+_.
      return Action::Bell;
  }
}

Action actionOf(Key key) {
  switch (key.kind) {
    case KeyKind::Character:
      return characterAction(key.code);
    case KeyKind::Scan:
      return scanAction(key.code);
    case KeyKind::None:
    case KeyKind::EndOfInput:
      break;
  }
  return Action::Nothing;
}

bool isWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The length the line reaches when count characters are typed at the cursor.
std::size_t lengthAfterTyping(const EditState& state, std::size_t count) {
  if (state.insert) {
    return state.line.size() + count;
  }
  return std::max(state.line.size(), state.cursor + count);
}

// Types count copies of c at the cursor, or refuses all of them when the
// line would pass its limit.
EditOutcome type(EditState& state, char c, std::size_t count) {
  if (lengthAfterTyping(state, count) > kMaxLineLength) {
    return EditOutcome::Bell;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (state.insert || state.cursor == state.line.size()) {
      state.line.insert(state.cursor, 1, c);
    } else {
      state.line[state.cursor] = c;
    }
    ++state.cursor;
  }
  return EditOutcome::None;
}

void wordLeft(EditState& state) {
  const std::string& line = state.line;
  while (state.cursor > 0 && !isWordCharacter(line[state.cursor - 1])) {
    --state.cursor;
  }
  while (state.cursor > 0 && isWordCharacter(line[state.cursor - 1])) {
    --state.cursor;
  }
}

void wordRight(EditState& state) {
  const std::string& line = state.line;
  while (state.cursor < line.size() && isWordCharacter(line[state.cursor])) {
    ++state.cursor;
  }
  while (state.cursor < line.size() && !isWordCharacter(line[state.cursor])) {
    ++state.cursor;
  }
}

// The cursor keys, Ctrl+End, Esc and Ctrl+J all leave insert mode.
EditOutcome applyMove(EditState& state, Action action) {
  state.insert = false;
  switch (action) {
    case Action::Left:
      if (state.cursor > 0) {
        --state.cursor;
      }
      break;
    case Action::Right:
      if (state.cursor == state.line.size()) {
        if (state.line.size() >= kMaxLineLength) {
          return EditOutcome::Bell;
        }
        state.line.push_back(' ');
      }
      ++state.cursor;
      break;
    case Action::Home:
      state.cursor = 0;
      break;
    case Action::End:
      state.cursor = state.line.size();
      break;
    case Action::WordLeft:
      wordLeft(state);
      break;
    case Action::WordRight:
      wordRight(state);
      break;
    case Action::DeleteToEnd:
      state.line.erase(state.cursor);
      break;
    case Action::Clear:
      state.line.clear();
      state.cursor = 0;
      break;
    default:
      break;
  }
  return EditOutcome::None;
}

}  // namespace

EditOutcome applyKey(EditState& state, Key key) {
  assert(state.line.size() <= kMaxLineLength && state.cursor <= state.line.size());
  const Action action = actionOf(key);
  switch (action) {
    case Action::Type:
      return type(state, static_cast<char>(key.code), 1);
    case Action::Tab:
      return type(state, ' ', kTabStop - state.cursor % kTabStop);
    case Action::Enter:
      return EditOutcome::Done;
    case Action::Break:
      return EditOutcome::Break;
    case Action::Left:
    case Action::Right:
    case Action::Home:
    case Action::End:
    case Action::WordLeft:
    case Action::WordRight:
    case Action::DeleteToEnd:
    case Action::Clear:
    case Action::InsertOff:
      return applyMove(state, action);
    case Action::Backspace:
      if (state.cursor > 0) {
        --state.cursor;
        state.line.erase(state.cursor, 1);
      } else if (!state.line.empty()) {
        state.line.erase(0, 1);
      }
      return EditOutcome::None;
    case Action::Delete:
      if (state.cursor < state.line.size()) {
        state.line.erase(state.cursor, 1);
      }
      return EditOutcome::None;
    case Action::ToggleInsert:
      state.insert = !state.insert;
      return EditOutcome::None;
    case Action::Nothing:
      return EditOutcome::None;
    case Action::Bell:
      return EditOutcome::Bell;
  }
  return EditOutcome::None;
}

namespace {

// Where the edit line starts on the screen; it moves up when the text
// scrolls the screen.
struct Anchor {
  int row;
  int column;
};

void placeCursor(platform::Screen& screen, Anchor anchor, std::size_t offset) {
  const auto linear = static_cast<std::size_t>(anchor.column - 1) + offset;
  const int row = anchor.row + static_cast<int>(linear / platform::kColumns);
  const int column = static_cast<int>(linear % platform::kColumns) + 1;
  // Writing the line scrolled the screen far enough for every edit position.
  assert(row <= platform::kTextRows);
  screen.setCursor(row, column);
}

// Rewrites the line from its start and blanks what a longer line left over.
// A line that reaches the bottom row scrolls the screen as any text does, and
// the anchor follows it up.
void redraw(platform::Screen& screen, Anchor& anchor, const std::string& line,
            std::size_t shownLength, std::size_t cursor) {
  screen.setCursor(anchor.row, anchor.column);
  const auto before = screen.scrolls();
  screen.write(line);
  anchor.row -= static_cast<int>(screen.scrolls() - before);
  // 255 characters from any column span at most five rows, so the start of
  // the line never leaves the screen.
  assert(anchor.row >= 1);
  if (shownLength > line.size()) {
    screen.blank(screen.cursorRow(), screen.cursorColumn(),
                 static_cast<int>(shownLength - line.size()));
  }
  placeCursor(screen, anchor, cursor);
}

platform::CursorShape shapeFor(bool insert) {
  return insert ? platform::CursorShape::HalfBlock : platform::CursorShape::Underline;
}

}  // namespace

std::string editLine(platform::Console& console, std::string_view question) {
  platform::Screen& screen = console.screen();
  assert(screen.cursorRow() <= platform::kTextRows);
  Anchor anchor{screen.cursorRow(), screen.cursorColumn()};
  EditState state;
  std::size_t shownLength = 0;
  console.setCursorShape(shapeFor(state.insert));
  for (;;) {
    const Key key = console.waitKey();
    if (key.kind == KeyKind::EndOfInput) {
      console.setCursorShape(platform::CursorShape::Hidden);
      raise(ErrorCode::InputPastEndOfFile, "no answer to \"" + std::string(question) +
                                               "\": standard input ended before its line did");
    }
    const EditState before = state;
    switch (applyKey(state, key)) {
      case EditOutcome::Done:
        console.setCursorShape(platform::CursorShape::Hidden);
        // From the cursor's row, not the line's last row.
        screen.newLine();
        return state.line;
      case EditOutcome::Break:
        console.setCursorShape(platform::CursorShape::Hidden);
        throw BreakRequest();
      case EditOutcome::Bell:
        console.bell();
        break;
      case EditOutcome::None:
        break;
    }
    if (state.insert != before.insert) {
      console.setCursorShape(shapeFor(state.insert));
    }
    if (state.line != before.line || state.cursor != before.cursor) {
      redraw(screen, anchor, state.line, shownLength, state.cursor);
      shownLength = state.line.size();
    }
  }
}

}  // namespace control
