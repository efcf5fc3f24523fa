#include "control/line_editor.h"

#include "control/error_code.h"

namespace control {

using platform::Key;
using platform::KeyKind;
namespace chars = platform::chars;

EditOutcome applyKey(EditState& state, Key key) {
  if (key.kind != KeyKind::Character) {
    return EditOutcome::None;
  }
  switch (key.code) {
    case chars::kEnter:
      return EditOutcome::Done;
    case chars::kCtrlC:
      return EditOutcome::Break;
    case chars::kBackspace:
      if (!state.line.empty()) {
        state.line.pop_back();
        state.cursor = state.line.size();
      }
      return EditOutcome::None;
    default:
      if (state.line.size() >= kMaxLineLength) {
        return EditOutcome::Bell;
      }
      state.line.push_back(static_cast<char>(key.code));
      state.cursor = state.line.size();
      return EditOutcome::None;
  }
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
  int row = anchor.row + static_cast<int>(linear / platform::kColumns);
  const int column = static_cast<int>(linear % platform::kColumns) + 1;
  if (row > platform::kTextRows) {
    row = platform::kTextRows;
  }
  screen.setCursor(row, column);
}

// Rewrites the line from its start and blanks what a shorter line left over.
void redraw(platform::Screen& screen, Anchor& anchor, const std::string& line,
            std::size_t shownLength, std::size_t cursor) {
  screen.setCursor(anchor.row, anchor.column);
  const auto before = screen.scrolls();
  screen.write(line);
  anchor.row -= static_cast<int>(screen.scrolls() - before);
  if (shownLength > line.size()) {
    screen.blank(screen.cursorRow(), screen.cursorColumn(),
                 static_cast<int>(shownLength - line.size()));
  }
  placeCursor(screen, anchor, cursor);
}

}  // namespace

std::string editLine(platform::Console& console) {
  platform::Screen& screen = console.screen();
  Anchor anchor{screen.cursorRow(), screen.cursorColumn()};
  EditState state;
  std::size_t shownLength = 0;
  console.setCursorShape(platform::CursorShape::Underline);
  for (;;) {
    const Key key = console.waitKey();
    if (key.kind == KeyKind::EndOfInput) {
      raise(ErrorCode::InputPastEndOfFile);
    }
    switch (applyKey(state, key)) {
      case EditOutcome::Done:
        console.setCursorShape(platform::CursorShape::Hidden);
        screen.newLine();
        return state.line;
      case EditOutcome::Break:
        throw BreakRequest();
      case EditOutcome::Bell:
        console.bell();
        break;
      case EditOutcome::None:
        break;
    }
    redraw(screen, anchor, state.line, shownLength, state.cursor);
    shownLength = state.line.size();
  }
}

}  // namespace control
