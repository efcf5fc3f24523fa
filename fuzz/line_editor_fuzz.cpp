// Fuzz target for the line editor's key model. The bytes are keys: a 0 byte
// makes the next byte a scan code, any other byte is the character with that
// code. After every key: the line holds at most 255 characters, the cursor
// stays inside it, and the insert flag changed only through a key that turns
// it off or toggles it. The same keys then go through editLine on the screen
// model, which must hand back the lines the key model ended with and show
// them where each edit began.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "control/insert_mode_keys_test_support.h"
#include "control/line_editor.h"
#include "fuzz/fuzz_check.h"
#include "platform/screen/scripted_console_test_support.h"

namespace {

using platform::Key;

using fuzzing::check;

std::vector<Key> decode(const std::uint8_t* data, std::size_t size) {
  std::vector<Key> keys;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != 0) {
      keys.push_back(Key::character(data[i]));
    } else if (i + 1 < size) {
      keys.push_back(Key::scan(data[++i]));
    }
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<Key> keys = decode(data, size);

  // The key model alone, one edit after another as Enter ends each.
  std::vector<std::string> answers;
  control::EditState state;
  for (Key key : keys) {
    if (key.isCharacter(platform::chars::kCtrlC)) {
      continue;  // ends the run; the screen pass below leaves it out as well
    }
    const control::EditState before = state;
    const control::EditOutcome outcome = control::applyKey(state, key);
    check(state.line.size() <= control::kMaxLineLength, "line longer than 255");
    check(state.cursor <= state.line.size(), "cursor outside the line");
    if (control::togglesInsert(key)) {
      check(state.insert != before.insert, "insert flag not toggled");
    } else if (control::turnsInsertOff(key)) {
      check(!state.insert, "insert flag left on");
    } else {
      check(state.insert == before.insert, "insert flag changed");
    }
    if (outcome != control::EditOutcome::None) {
      check(state.line == before.line && state.cursor == before.cursor,
            "a refused key or Enter changed the line");
    }
    if (outcome == control::EditOutcome::Done) {
      answers.push_back(state.line);
      state = control::EditState{};
    }
  }

  // The same keys against the screen, from a start that depends on the input;
  // a last Enter ends the final edit.
  platform::ScriptedConsole fake;
  fake.console.setCursor(1 + static_cast<int>(size % platform::kTextRows),
                         1 + static_cast<int>((size * 7) % platform::kColumns));
  for (Key key : keys) {
    if (!key.isCharacter(platform::chars::kCtrlC)) {
      fake.keys.push(key);
    }
  }
  fake.keys.push(Key::character(platform::chars::kEnter));
  answers.push_back(state.line);
  const platform::Screen& screen = fake.console.screen();
  for (const std::string& answer : answers) {
    const int startRow = screen.cursorRow();
    const int startColumn = screen.cursorColumn();
    const auto scrolls = screen.scrolls();
    check(control::editLine(fake.console) == answer, "the screen edit gave another line");
    // The answer stands on the screen from where its edit began, however far
    // the edit scrolled the screen.
    const int row = startRow - static_cast<int>(screen.scrolls() - scrolls);
    check(row >= 1, "the start of the line scrolled away");
    for (std::size_t i = 0; i < answer.size(); ++i) {
      const auto cell = static_cast<std::size_t>(startColumn - 1) + i;
      check(screen.cell(row + static_cast<int>(cell / platform::kColumns),
                        1 + static_cast<int>(cell % platform::kColumns)) ==
                static_cast<unsigned char>(answer[i]),
            "the screen shows another line");
    }
  }
  check(fake.keys.pending() == 0, "keys left over after the last Enter");
  return 0;
}
