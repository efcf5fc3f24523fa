/*
 * Exercises the line editor at two levels. A table of keys and a long random run drive applyKey
 * directly, checking line, cursor, insert flag and outcome after each key without a screen. The
 * remaining tests queue keys in a scripted console, run editLine until it returns or throws, and
 * then inspect the rows, cursor, scroll count, bell count or cursor shape it left behind. Keys
 * must be queued before editLine starts, since it loops until Enter, Ctrl+C or end of input. A
 * script without Enter therefore ends in the end-of-input error, which the tests use to look at a
 * line still being edited.
 */
#include "control/line_editor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/error_code.h"
#include "base/raised_error_test_support.h"
#include "control/break_request.h"
#include "control/insert_mode_keys_test_support.h"
#include "platform/screen/screen_text_test_support.h"
#include "platform/screen/scripted_console_test_support.h"

namespace control {

using base::ErrorCode;
using base::RunTimeError;
namespace {

using platform::rowText;
using platform::rowTrimmed;

using platform::Key;
namespace scan = platform::scan;

// A state written as its line with "|" where the cursor stands.
EditState at(const std::string& marked, bool insert) {
  // The index of the bar becomes the cursor: "ab|cd" gives line "abcd" and cursor 2. The notation
  // therefore cannot express a line that itself contains a bar before the cursor.
  const auto bar = marked.find('|');
  // A text without a bar is reported here by its content; the erase below would then throw
  // std::out_of_range, because npos lies past the end.
  EXPECT_NE(bar, std::string::npos) << marked;
  std::string line = marked;
  line.erase(bar, 1);
  return {line, bar, insert};
}

// The inverse of at, so a failed comparison prints line and cursor together. It needs cursor <=
// line.size(); a cursor beyond the end makes insert throw instead of giving a misleading text.
std::string marked(const EditState& state) {
  std::string text = state.line;
  text.insert(state.cursor, 1, '|');
  return text;
}

// The cast maps a char that is negative where char is signed to its code from 128 to 255.
Key ch(char c) {
  return Key::character(static_cast<std::uint8_t>(c));
}
// Takes the characters from '@' to '_', so 'H' gives 8 and '_' gives 31. A lower case letter would
// not give a control code: 'a' comes out as 33, which is ordinary text.
Key ctrl(char letter) {
  return Key::character(static_cast<std::uint8_t>(letter - '@'));
}

// Names for the two values of EditState::insert, so that a table row reads without counting
// booleans.
constexpr bool kOver = false;
constexpr bool kIns = true;

// One row of the key table: the state before, the key, and the state and outcome expected after
// it. Both texts use the bar notation of at and marked.
struct KeyCase {
  std::string what;
  std::string before;
  // Many rows start with insert on, because only then can they show whether the key turns it off
  // or leaves it.
  bool insertBefore;
  Key key;
  std::string after;
  bool insertAfter;
  // Checked apart from the state, since a refused key can still change the flag: Right at the end
  // of a full line gives Bell and ends insert mode.
  EditOutcome outcome;
};

std::vector<KeyCase> keyTable() {
  using O = EditOutcome;
  // The lengths sit around the limit of 255. A Tab at 247 adds one blank and fits at 248; at 248
  // it adds eight and would reach 256, so it is refused whole. At 250 it adds six, which also
  // makes 256, even though five of them would only overwrite.
  const std::string x255(255, 'x');
  const std::string x250(250, 'x');
  const std::string x248(248, 'x');
  const std::string x247(247, 'x');
  // Rows are independent of each other, as the test builds a new state for each. In the Tab rows
  // the blanks run to the next multiple of eight: from cursor 2 there are six, which overwrite
  // "cdefgh" and leave "ij", or push "cd" along in insert mode.
  std::vector<KeyCase> table = {
      // Character keys.
      {"type over", "ab|cd", kOver, ch('X'), "abX|d", kOver, O::None},
      {"type in", "ab|cd", kIns, ch('X'), "abX|cd", kIns, O::None},
      {"type at end", "abcd|", kOver, ch('X'), "abcdX|", kOver, O::None},
      {"code 255 is a character", "|", kIns, Key::character(255), "\xff|", kIns, O::None},
      {"DEL code is a character", "|", kOver, Key::character(127), "\x7f|", kOver, O::None},
      {"256th character", x255 + "|", kOver, ch('y'), x255 + "|", kOver, O::Bell},
      {"256th character inserted", "x|" + x255.substr(1), kIns, ch('y'), "x|" + x255.substr(1),
       kIns, O::Bell},
      {"overtype in a full line", "x|" + x255.substr(1), kOver, ch('y'), "xy|" + x255.substr(2),
       kOver, O::None},
      // Enter.
      {"Enter", "a|b", kIns, ch('\r'), "a|b", kIns, O::Done},
      // Left.
      {"Left", "ab|cd", kIns, Key::scan(scan::kLeft), "a|bcd", kOver, O::None},
      {"Ctrl+]", "ab|cd", kIns, ctrl(']'), "a|bcd", kOver, O::None},
      {"Left at start", "|ab", kIns, Key::scan(scan::kLeft), "|ab", kOver, O::None},
      // Right.
      {"Right", "ab|cd", kIns, Key::scan(scan::kRight), "abc|d", kOver, O::None},
      {"Ctrl+\\", "ab|cd", kIns, ctrl('\\'), "abc|d", kOver, O::None},
      {"Right at end appends a blank", "ab|", kIns, Key::scan(scan::kRight), "ab |", kOver,
       O::None},
      {"Right at end of a full line", x255 + "|", kIns, Key::scan(scan::kRight), x255 + "|", kOver,
       O::Bell},
      {"Ctrl+\\ at end of a full line", x255 + "|", kIns, ctrl('\\'), x255 + "|", kOver, O::Bell},
      // Home and End.
      {"Home", "ab|cd", kIns, Key::scan(scan::kHome), "|abcd", kOver, O::None},
      {"Ctrl+K", "ab|cd", kIns, ctrl('K'), "|abcd", kOver, O::None},
      {"End", "a|bcd", kIns, Key::scan(scan::kEnd), "abcd|", kOver, O::None},
      {"Ctrl+N", "a|bcd", kIns, ctrl('N'), "abcd|", kOver, O::None},
      // Word moves.
      {"Ctrl+Left inside a word", "one two  thr|ee", kIns, Key::scan(scan::kCtrlLeft),
       "one two  |three", kOver, O::None},
      {"Ctrl+Left over separators", "one two  |three", kIns, Key::scan(scan::kCtrlLeft),
       "one |two  three", kOver, O::None},
      {"Ctrl+B", "one, |two", kIns, ctrl('B'), "|one, two", kOver, O::None},
      {"Ctrl+Left before the first word", "  |ab", kOver, Key::scan(scan::kCtrlLeft), "|  ab",
       kOver, O::None},
      {"Ctrl+Left on an empty line", "|", kIns, Key::scan(scan::kCtrlLeft), "|", kOver, O::None},
      {"word characters are ASCII letters and digits", "a_b\x82z9|", kOver,
       Key::scan(scan::kCtrlLeft), "a_b\x82|z9", kOver, O::None},
      {"Ctrl+Right", "o|ne, two", kIns, Key::scan(scan::kCtrlRight), "one, |two", kOver, O::None},
      {"Ctrl+F to the end", "one, t|wo", kIns, ctrl('F'), "one, two|", kOver, O::None},
      {"Ctrl+Right over trailing separators", "ab|  ", kOver, Key::scan(scan::kCtrlRight), "ab  |",
       kOver, O::None},
      {"Ctrl+Right from a separator", "A1|-B2", kOver, Key::scan(scan::kCtrlRight), "A1-|B2", kOver,
       O::None},
      // Deleting to the end and clearing.
      {"Ctrl+End", "ab|cd", kIns, Key::scan(scan::kCtrlEnd), "ab|", kOver, O::None},
      {"Ctrl+E", "ab|cd", kIns, ctrl('E'), "ab|", kOver, O::None},
      {"Esc", "ab|cd", kIns, ch('\x1b'), "|", kOver, O::None},
      {"Ctrl+U", "ab|cd", kIns, ctrl('U'), "|", kOver, O::None},
      {"Ctrl+J", "ab|cd", kIns, ctrl('J'), "ab|cd", kOver, O::None},
      // Backspace and Del.
      {"Backspace", "ab|cd", kIns, ctrl('H'), "a|cd", kIns, O::None},
      {"Backspace at end", "abc|", kOver, ctrl('H'), "ab|", kOver, O::None},
      {"Backspace at start", "|abc", kOver, ctrl('H'), "|bc", kOver, O::None},
      {"Backspace on an empty line", "|", kIns, ctrl('H'), "|", kIns, O::None},
      {"Del", "ab|cd", kIns, Key::scan(scan::kDelete), "ab|d", kIns, O::None},
      {"Del at end", "abcd|", kOver, Key::scan(scan::kDelete), "abcd|", kOver, O::None},
      // Tab.
      {"Tab at 3", "abc|", kOver, ch('\t'), "abc     |", kOver, O::None},
      {"Tab at 8", "abcdefgh|", kOver, ch('\t'), "abcdefgh        |", kOver, O::None},
      {"Tab at 0", "|", kIns, ch('\t'), "        |", kIns, O::None},
      {"Tab overwrites", "ab|cdefghij", kOver, ch('\t'), "ab      |ij", kOver, O::None},
      {"Tab inserts", "ab|cd", kIns, ch('\t'), "ab      |cd", kIns, O::None},
      {"Tab just fits", x247 + "|", kOver, ch('\t'), x247 + " |", kOver, O::None},
      {"Tab past 255", x248 + "|", kOver, ch('\t'), x248 + "|", kOver, O::Bell},
      {"Tab past 255 from inside", x250 + "|xxxxx", kOver, ch('\t'), x250 + "|xxxxx", kOver,
       O::Bell},
      {"Tab inside a full line", x248.substr(0, 240) + "|" + x255.substr(240), kOver, ch('\t'),
       x248.substr(0, 240) + "        |" + x255.substr(248), kOver, O::None},
      {"Tab inserted into a full line", "|" + x255, kIns, ch('\t'), "|" + x255, kIns, O::Bell},
      // Insert mode.
      {"Ins on", "ab|", kOver, Key::scan(scan::kInsert), "ab|", kIns, O::None},
      {"Ins off", "ab|", kIns, Key::scan(scan::kInsert), "ab|", kOver, O::None},
      {"Ctrl+R", "ab|", kOver, ctrl('R'), "ab|", kIns, O::None},
      // Break.
      {"Ctrl+C", "a|b", kIns, ctrl('C'), "a|b", kIns, O::Break},
      // Keys that do nothing.
      {"F11", "a|b", kIns, Key::scan(scan::kF11), "a|b", kIns, O::None},
      {"F12", "a|b", kIns, Key::scan(scan::kF12), "a|b", kIns, O::None},
      {"Ctrl+T", "a|b", kIns, ctrl('T'), "a|b", kIns, O::None},
      // Keys that only ring the bell.
      {"Up", "a|b", kIns, Key::scan(scan::kUp), "a|b", kIns, O::Bell},
      {"Down", "a|b", kIns, Key::scan(scan::kDown), "a|b", kIns, O::Bell},
      {"PgUp", "a|b", kIns, Key::scan(scan::kPageUp), "a|b", kIns, O::Bell},
      {"PgDn", "a|b", kIns, Key::scan(scan::kPageDown), "a|b", kIns, O::Bell},
      {"Ctrl+Home", "a|b", kIns, Key::scan(scan::kCtrlHome), "a|b", kIns, O::Bell},
      {"Ctrl+PgDn", "a|b", kIns, Key::scan(scan::kCtrlPageDown), "a|b", kIns, O::Bell},
      {"Ctrl+PgUp", "a|b", kOver, Key::scan(scan::kCtrlPageUp), "a|b", kOver, O::Bell},
      {"Alt+A", "a|b", kIns, Key::scan(scan::kAltA), "a|b", kIns, O::Bell},
      {"Shift+F1", "a|b", kIns, Key::scan(84), "a|b", kIns, O::Bell},
      {"unknown sequence", "a|b", kIns, Key::scan(scan::kUnknown), "a|b", kIns, O::Bell},
      {"Ctrl+G", "a|b", kIns, ctrl('G'), "a|b", kIns, O::Bell},
      {"Ctrl+L", "a|b", kIns, ctrl('L'), "a|b", kIns, O::Bell},
      {"code 0", "a|b", kIns, Key::character(0), "a|b", kIns, O::Bell},
      {"Ctrl+^", "a|b", kOver, ctrl('^'), "a|b", kOver, O::Bell},
      {"Ctrl+_", "a|b", kOver, ctrl('_'), "a|b", kOver, O::Bell},
  };
  // The Ctrl letters that enter their own control character.
  for (char letter : std::string("ADOPQSVWXYZ")) {
    // The character the key should enter, computed as in ctrl: 'A' gives code 1 and 'Z' gives 26.
    const std::string code(1, static_cast<char>(letter - '@'));
    // In overtype the control character replaces the b, so nothing follows the cursor.
    table.push_back({std::string("Ctrl+") + letter + " over", "a|b", kOver, ctrl(letter),
                     "a" + code + "|", kOver, O::None});
    // In insert mode the b is kept and moves right.
    table.push_back({std::string("Ctrl+") + letter + " in", "a|b", kIns, ctrl(letter),
                     "a" + code + "|b", kIns, O::None});
  }
  // Relies on the codes from kF1 to kF10 being consecutive, as the editor's own range check does;
  // the offset from kF1 plus one gives the number in the label.
  for (std::uint8_t f = scan::kF1; f <= scan::kF10; ++f) {
    table.push_back({"F" + std::to_string(f - scan::kF1 + 1), "a|b", kOver, Key::scan(f), "a|b",
                     kOver, O::None});
  }
  return table;
}

TEST(LineEditor, KeyTable) {
  // The checks are EXPECT, not ASSERT, so one wrong key does not hide the rows after it; c.what
  // tells which row failed.
  for (const KeyCase& c : keyTable()) {
    EditState state = at(c.before, c.insertBefore);
    const EditOutcome outcome = applyKey(state, c.key);
    EXPECT_EQ(marked(state), c.after) << c.what;
    EXPECT_EQ(state.insert, c.insertAfter) << c.what;
    EXPECT_EQ(outcome, c.outcome) << c.what;
  }
}

// While growing, nearly every key types, so the line often reaches its limit.
Key randomKey(std::mt19937& random, bool growing) {
  // Mixes keys that move or delete with ones that do nothing, such as F1, and ones that ring the
  // bell, such as Up.
  static const std::vector<std::uint8_t> kScans = {
      scan::kLeft,      scan::kRight,   scan::kHome,    scan::kEnd,      scan::kCtrlLeft,
      scan::kCtrlRight, scan::kCtrlEnd, scan::kInsert,  scan::kDelete,   scan::kF1,
      scan::kF12,       scan::kUp,      scan::kUnknown, scan::kCtrlHome, scan::kPageDown};
  // One draw from 0 to 99 selects the kind of key. Normally 55 in 100 are text, 20 control codes,
  // 20 listed scan codes and 5 arbitrary scan codes. While growing, 90 are text, and the control
  // code branch cannot be reached because the draw is then at least 90.
  const auto pick = random() % 100;
  if (pick < (growing ? 90U : 55U)) {
    // 32 plus 0 to 223 covers the codes 32 to 255, all of which the editor types as text.
    return Key::character(static_cast<std::uint8_t>(32 + random() % 224));
  }
  if (pick < 75) {
    return Key::character(static_cast<std::uint8_t>(random() % 32));
  }
  if (pick < 95) {
    return Key::scan(kScans[random() % kScans.size()]);
  }
  // Any code at all, to show that scan codes without a name also keep the invariants.
  return Key::scan(static_cast<std::uint8_t>(random() % 256));
}

TEST(LineEditor, RandomKeysKeepTheInvariants) {
  // The fixed seed gives the same keys in every run, so the step number printed by a failure is
  // enough to find it again.
  std::mt19937 random(20261222U);
  // One state lives through the whole run. Enter and Ctrl+C only return an outcome from applyKey,
  // so the next key carries on with the same line.
  EditState state;
  std::size_t longest = 0;
  for (int i = 0; i < 200000; ++i) {
    // Alternates in blocks of 1000 keys: steps 0 to 999 use the normal mix, 1000 to 1999 the
    // growing one, and so on.
    const Key key = randomKey(random, (i / 1000) % 2 == 1);
    const EditState before = state;
    const EditOutcome outcome = applyKey(state, key);
    ASSERT_LE(state.line.size(), kMaxLineLength) << i;
    ASSERT_LE(state.cursor, state.line.size()) << i;
    // The flag is checked whatever the outcome, because a cursor key that is refused still turns
    // insert mode off.
    if (togglesInsert(key)) {
      ASSERT_NE(state.insert, before.insert) << i;
    } else if (turnsInsertOff(key)) {
      ASSERT_FALSE(state.insert) << i;
    } else {
      ASSERT_EQ(state.insert, before.insert) << i;
    }
    // Only line and cursor are compared here; comparing the flag too would fail for Right at the
    // end of a full line.
    if (outcome != EditOutcome::None) {
      // A refused key, Enter and Ctrl+C leave the line and the cursor.
      ASSERT_EQ(state.line, before.line) << i;
      ASSERT_EQ(state.cursor, before.cursor) << i;
    }
    longest = std::max(longest, state.line.size());
  }
  // The keys reached the limit, so the refusals there were exercised.
  EXPECT_EQ(longest, kMaxLineLength);
}

// After the prompt "Name of star system? " (21 characters) a line of 100
// digits fills row 1 from column 22 and ends at column 41 of row 2.
TEST(LineEditor, EditsInTheMiddleOfAWrappedLine) {
  platform::ScriptedConsole fake;
  const std::string prompt = "Name of star system? ";
  fake.console.write(prompt);
  std::string digits;
  for (int i = 0; i < 10; ++i) {
    digits += "0123456789";
  }
  fake.keys.type(digits);
  fake.keys.push(Key::scan(scan::kHome));
  // Takes the cursor from 0 to position 70, across the wrap between rows 1 and 2.
  for (int i = 0; i < 70; ++i) {
    fake.keys.push(Key::scan(scan::kRight));
  }
  fake.keys.push(Key::scan(scan::kInsert));
  fake.keys.type("AB");
  // The cursor stands at 72 after "AB", so these remove the digits 70 to 74 of the original text.
  // The length goes from 102 to 97, and each step has to blank one cell at the end.
  for (int i = 0; i < 5; ++i) {
    fake.keys.push(Key::scan(scan::kDelete));
  }
  fake.keys.push(Key::scan(scan::kLeft));  // insert off
  // Left went from 72 to 71, onto the B, and Z now replaces it, which leaves "AZ" and the cursor
  // at 72.
  fake.keys.type("Z");
  // Stop here to look at the screen: no Enter yet, so end of input follows.
  EXPECT_THROW(editLine(fake.console), RunTimeError);

  const std::string line = digits.substr(0, 70) + "AZ" + digits.substr(75);
  ASSERT_EQ(line.size(), 97U);
  const platform::Screen& screen = fake.console.screen();
  // The prompt takes 21 of the 80 cells, which leaves 59 for the line.
  EXPECT_EQ(rowTrimmed(screen, 1), prompt + line.substr(0, 59));
  EXPECT_EQ(rowTrimmed(screen, 2), line.substr(59));  // the deleted tail is blanked
  EXPECT_EQ(rowTrimmed(screen, 3), "");
  EXPECT_EQ(screen.cursorRow(), 2);  // position 72: 21 + 72 = 93 cells in
  // 93 cells are one full row of 80 and 13 more, hence column 14 of the second row.
  EXPECT_EQ(screen.cursorColumn(), 14);
}

TEST(LineEditor, EnterLeavesTheRowBelowTheCursorEvenWhenTheTextGoesOn) {
  platform::ScriptedConsole fake;
  fake.console.write("Prefix? ");
  const std::string text(100, 'p');
  fake.keys.type(text);
  // Puts the cursor back in row 1 while the text, 8 + 100 cells, runs on for 28 cells in row 2.
  fake.keys.push(Key::scan(scan::kHome));
  fake.keys.type("\r");
  EXPECT_EQ(editLine(fake.console), text);
  const platform::Screen& screen = fake.console.screen();
  EXPECT_EQ(rowTrimmed(screen, 2), std::string(28, 'p'));
  // Row 2 still holds the end of the answer; the new position comes from the cursor's row, not
  // from where the text ends.
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(fake.display.shape, platform::CursorShape::Hidden);
}

// Rows 1 to 23 hold "row 1" to "row 23"; the prompt is on row 24.
void fillAbovePrompt(platform::Console& console) {
  for (int r = 1; r <= 23; ++r) {
    console.showLine("row " + std::to_string(r));
  }
  // No line end follows, so the edit starts at column 9 of row 24, the last row before text
  // scrolls.
  console.write("Prompt? ");
}

TEST(LineEditor, ScrollsAtTheBottomAndEditsTheScrolledLine) {
  platform::ScriptedConsole fake;
  fillAbovePrompt(fake.console);
  std::string letters;
  for (int i = 0; i < 15; ++i) {
    letters += "abcdefghij";
  }
  fake.keys.type(letters);  // 8 + 150 cells: one scroll
  EXPECT_THROW(editLine(fake.console), RunTimeError);
  const platform::Screen& screen = fake.console.screen();
  EXPECT_EQ(rowTrimmed(screen, 1), "row 2");
  EXPECT_EQ(rowTrimmed(screen, 22), "row 23");
  // The scroll moved the start of the line from row 24 to row 23. The editor has to lower its
  // anchor by the same amount, or the next redraw would begin a row too low.
  EXPECT_EQ(rowTrimmed(screen, 23), "Prompt? " + letters.substr(0, 72));
  EXPECT_EQ(rowTrimmed(screen, 24), letters.substr(72));
  EXPECT_EQ(rowTrimmed(screen, 25), "");
  EXPECT_EQ(screen.cursorRow(), 24);
  // The cursor is 158 cells from the start of row 23: one row of 80 and 78 more, so column 79 of
  // row 24.
  EXPECT_EQ(screen.cursorColumn(), 79);

  // The same line again, then ten characters inserted at its start: the line
  // needs a third row, the screen scrolls once more and the cursor follows.
  platform::ScriptedConsole more;
  fillAbovePrompt(more.console);
  more.keys.type(letters);
  more.keys.push(Key::scan(scan::kHome));
  more.keys.push(Key::scan(scan::kInsert));
  // The second X brings prompt and line to 8 + 152 = 160 cells, which fills row 24 and scrolls,
  // although the cursor is near the start of the line.
  more.keys.type("XXXXXXXXXX");
  EXPECT_THROW(editLine(more.console), RunTimeError);
  const platform::Screen& grown = more.console.screen();
  const std::string line = "XXXXXXXXXX" + letters;
  EXPECT_EQ(rowTrimmed(grown, 1), "row 3");
  EXPECT_EQ(rowTrimmed(grown, 21), "row 23");
  EXPECT_EQ(rowTrimmed(grown, 22), "Prompt? " + line.substr(0, 72));
  EXPECT_EQ(rowTrimmed(grown, 23), line.substr(72, 80));
  EXPECT_EQ(rowTrimmed(grown, 24), line.substr(152));
  EXPECT_EQ(grown.cursorRow(), 22);
  // Eight cells of prompt and ten X put the cursor at column 19 of the line's first row, now row
  // 22.
  EXPECT_EQ(grown.cursorColumn(), 19);
}

TEST(LineEditor, CutAndEnterOnAScrolledLine) {
  platform::ScriptedConsole fake;
  fillAbovePrompt(fake.console);
  fake.keys.type(std::string(160, 'a'));  // 168 cells: two scrolls
  fake.keys.push(Key::scan(scan::kHome));
  // Moves over all 160 characters in one step, as there is no separator to stop at.
  fake.keys.push(Key::scan(scan::kCtrlRight));  // to the end: one long word
  fake.keys.push(Key::scan(scan::kHome));
  for (int i = 0; i < 10; ++i) {
    fake.keys.push(Key::scan(scan::kRight));
  }
  // Cuts 150 characters at once, so a single redraw must blank 62 cells in row 22, 80 in row 23
  // and 8 in row 24.
  fake.keys.push(Key::scan(scan::kCtrlEnd));
  fake.keys.type("\r");
  EXPECT_EQ(editLine(fake.console), std::string(10, 'a'));
  const platform::Screen& screen = fake.console.screen();
  // Unchanged since the two scrolls: shortening the line does not bring scrolled rows back, and
  // Enter from row 22 needs no scroll.
  EXPECT_EQ(rowTrimmed(screen, 21), "row 23");
  EXPECT_EQ(rowTrimmed(screen, 22), "Prompt? aaaaaaaaaa");
  EXPECT_EQ(rowTrimmed(screen, 23), "");
  EXPECT_EQ(rowTrimmed(screen, 24), "");
  EXPECT_EQ(screen.cursorRow(), 23);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

// A line that ends in the last cell of row 24 scrolls once, as any text
// written there does; shortening and regrowing it does not scroll again.
TEST(LineEditor, ALineEndingInTheLastCellScrollsOnce) {
  platform::ScriptedConsole fake;
  fillAbovePrompt(fake.console);
  // Read after the screen is filled, so the difference below counts the edit's own scrolls.
  const auto scrolls = fake.console.screen().scrolls();
  // With the prompt this makes 8 + 72 = 80 cells, exactly the whole of row 24.
  fake.keys.type(std::string(72, 'a'));
  fake.keys.type("\b");
  // Fills the last cell again, but the line now starts in row 23, so the wrap goes to row 24
  // without a scroll.
  fake.keys.type("z");
  EXPECT_THROW(editLine(fake.console), RunTimeError);
  const platform::Screen& screen = fake.console.screen();
  EXPECT_EQ(screen.scrolls(), scrolls + 1);
  EXPECT_EQ(rowTrimmed(screen, 23), "Prompt? " + std::string(71, 'a') + "z");
  EXPECT_EQ(rowTrimmed(screen, 24), "");
  EXPECT_EQ(screen.cursorRow(), 24);
  // Position 72 lies 80 cells from the start of row 23, which is the first cell of the row below.
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(LineEditor, EnterOnTheBottomRowScrolls) {
  platform::ScriptedConsole fake;
  fillAbovePrompt(fake.console);
  fake.keys.type("abc\r");
  const auto scrolls = fake.console.screen().scrolls();
  EXPECT_EQ(editLine(fake.console), "abc");
  const platform::Screen& screen = fake.console.screen();
  // The text ends at cell 11 of row 24 and cannot scroll, so the one scroll counted is Enter's.
  EXPECT_EQ(screen.scrolls(), scrolls + 1);
  EXPECT_EQ(rowTrimmed(screen, 23), "Prompt? abc");
  EXPECT_EQ(rowTrimmed(screen, 24), "");
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(LineEditor, TheLimitRingsTheBellAndShowsNothingMore) {
  platform::ScriptedConsole fake;
  fake.keys.type(std::string(255, 'x') + "y");
  // At the end of a full line there is no room for the blank that Right would append.
  fake.keys.push(Key::scan(scan::kRight));
  // At 255 a Tab needs one blank, which would make 256, so it rings the third bell after the y and
  // Right.
  fake.keys.type("\t\r");
  EXPECT_EQ(editLine(fake.console), std::string(255, 'x'));
  EXPECT_EQ(fake.display.bells, 3);
  const platform::Screen& screen = fake.console.screen();
  EXPECT_EQ(rowTrimmed(screen, 3), std::string(80, 'x'));
  // Without a prompt the 255 characters fill three rows of 80 and 15 cells of row 4; Enter then
  // goes to row 5.
  EXPECT_EQ(rowTrimmed(screen, 4), std::string(15, 'x'));
  EXPECT_EQ(screen.cursorRow(), 5);
}

TEST(LineEditor, ControlCharactersAndTabsAreShownAsTyped) {
  platform::ScriptedConsole fake;
  fake.console.write("? ");
  fake.keys.type("a\x01\tb\r");
  // The Tab is typed at position 2 and adds six blanks. Tab stops count from the start of the
  // line, so the two cells of the prompt play no part.
  EXPECT_EQ(editLine(fake.console), "a\x01      b");
  // Uses the untrimmed row to see the blanks and the control character in their cells, with one
  // blank cell after the b.
  EXPECT_EQ(rowText(fake.console.screen(), 1).substr(0, 12), "? a\x01      b ");
}

// Records the cursor shape each time the editor waits for a key.
class ShapeWatchingKeys : public platform::KeySource {
 public:
  // Keeps a reference to the display, which must outlive this object; the keys are pushed into its
  // own script.
  ShapeWatchingKeys(const std::vector<Key>& keys, const platform::RecordingDisplay& display)
      : display_(display) {
    for (Key key : keys) {
      keys_.push(key);
    }
  }
  Key poll() override { return wait(); }
  Key wait() override {
    // Recorded before the key is handed over, so each entry shows the effect of the keys before
    // it, and the first entry the shape editLine sets at its start.
    shapes.push_back(display_.shape);
    return keys_.wait();
  }
  // Leaves the script alone, so keys queued for a second edit are not lost.
  void discardTypeAhead() override {}
  void pause(std::chrono::milliseconds /*duration*/) override {}
  bool breakTyped() override { return false; }

  std::vector<platform::CursorShape> shapes;

 private:
  platform::ScriptedKeys keys_;
  const platform::RecordingDisplay& display_;
};

TEST(LineEditor, CursorShapeFollowsInsertModeAndEachEditStartsInOvertype) {
  using platform::CursorShape;
  platform::RecordingDisplay display;
  platform::StringSink sink;
  // Twelve keys for two edits, seven and five, and so twelve recorded shapes. Insert and the two
  // Ctrl+R switch the flag on, off and on; Left then switches it off.
  ShapeWatchingKeys keys({ch('a'), Key::scan(scan::kInsert), ch('b'), ctrl('R'), ctrl('R'),
                          Key::scan(scan::kLeft), ch('\r'),
                          // The next edit: insert mode is off again.
                          ch('c'), ch('d'), Key::scan(scan::kHome), ch('X'), ch('\r')},
                         display);
  platform::Console console(keys, display, sink, true, true);
  EXPECT_EQ(editLine(console), "ab");
  // Hidden does not appear in the recorded list, because no key is awaited between the edits.
  EXPECT_EQ(display.shape, CursorShape::Hidden);
  // X overwrites the c because the second edit has a new state; had insert mode carried over, the
  // answer would be "Xcd".
  EXPECT_EQ(editLine(console), "Xd");
  // The three half blocks are those seen while waiting for b, for the first Ctrl+R and for Left.
  const std::vector<CursorShape> want = {
      CursorShape::Underline, CursorShape::Underline, CursorShape::HalfBlock,
      CursorShape::HalfBlock, CursorShape::Underline, CursorShape::HalfBlock,
      CursorShape::Underline, CursorShape::Underline, CursorShape::Underline,
      CursorShape::Underline, CursorShape::Underline, CursorShape::Underline};
  EXPECT_EQ(keys.shapes, want);
  EXPECT_EQ(display.shape, CursorShape::Hidden);
}

TEST(LineEditor, CtrlCBreaksAndEndOfInputIsAnError) {
  platform::ScriptedConsole breaking;
  breaking.keys.type("ab\x03");
  EXPECT_THROW(editLine(breaking.console), BreakRequest);
  // The shape is hidden before the exception is thrown, so a caller that catches it need not
  // restore the cursor.
  EXPECT_EQ(breaking.display.shape, platform::CursorShape::Hidden);

  platform::ScriptedConsole ending(false, true);
  ending.keys.type("ab");
  EXPECT_EQ(base::codeRaisedBy([&] { editLine(ending.console); }), ErrorCode::InputPastEndOfFile);
  // The characters taken before the input ended stay on the screen; the error does not erase them.
  EXPECT_EQ(rowTrimmed(ending.console.screen(), 1), "ab");
}

}  // namespace
}  // namespace control
