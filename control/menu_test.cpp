/*
 * Checks the menu's drawing and its key poll against a scripted console. Keys are queued first,
 * then readMenuChoice takes them one by one until one picks an option, and the tests look at the
 * result, the keys left over and the screen.
 */
#include "control/menu.h"

#include <gtest/gtest.h>

#include "platform/screen/screen_text_test_support.h"
#include "platform/screen/scripted_console_test_support.h"

namespace control {
namespace {

using platform::rowTrimmed;

using platform::Key;

TEST(Menu, DrawsFourLinesAndLeavesTheCursorOnRow5) {
  platform::ScriptedConsole fake;
  drawMenu(fake.console);
  const platform::Screen& screen = fake.console.screen();
  EXPECT_EQ(rowTrimmed(screen, 1), "1 - Planets + Moons + Astroids");
  EXPECT_EQ(rowTrimmed(screen, 2), "2 - Astroids only");
  EXPECT_EQ(rowTrimmed(screen, 3), "3 - Planets + Moons only");
  EXPECT_EQ(rowTrimmed(screen, 4), "4 - Exit Program");
  EXPECT_EQ(rowTrimmed(screen, 5), "");
  EXPECT_EQ(screen.cursorRow(), 5);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(Menu, OtherKeysAreConsumedOnePerPassWithoutEffect) {
  platform::ScriptedConsole fake;
  // Letters, Enter, Esc, Ctrl+C, F1, Left, and scan code 50 (whose code is
  // the digit "2") are all passed over; the first option key wins.
  fake.keys.type("x\r\x1b\x03");
  fake.keys.push(Key::scan(platform::scan::kF1));
  fake.keys.push(Key::scan(platform::scan::kLeft));
  fake.keys.push(Key::scan('2'));
  // A poll that finds no key must lead to another pass, not end the wait.
  fake.keys.push(Key::none());
  fake.keys.type("3");
  fake.keys.type("1");
  EXPECT_EQ(readMenuChoice(fake.console), 3);
  EXPECT_EQ(fake.keys.pending(), 1U);  // the "1" typed ahead is still there
  EXPECT_EQ(rowTrimmed(fake.console.screen(), 1), "1 - Planets + Moons + Astroids");
  // Ten passes have drawn the menu by now; an empty row 6 shows that each went over the last
  // instead of below it.
  EXPECT_EQ(rowTrimmed(fake.console.screen(), 6), "");
  EXPECT_EQ(fake.console.screen().cursorRow(), 5);
}

TEST(Menu, EachDigitPicksItsOption) {
  // A fresh console for each digit, so no key or screen text carries over to the next.
  for (int option = 1; option <= 4; ++option) {
    platform::ScriptedConsole fake;
    fake.keys.push(Key::character(static_cast<std::uint8_t>('0' + option)));
    EXPECT_EQ(readMenuChoice(fake.console), option);
  }
}

TEST(Menu, EndOfRedirectedInputIsTheExitOption) {
  // The "x" is passed over first; the option comes from the input ending after it, with no digit
  // typed.
  platform::ScriptedConsole fake(false, false);
  fake.keys.type("x");
  EXPECT_EQ(readMenuChoice(fake.console), kExitOption);
}

}  // namespace
}  // namespace control
