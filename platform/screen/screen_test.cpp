/*
 * Checks the screen model by driving it through its public calls and reading rows back as text or
 * single cells. Each test builds its own Screen, so cursor, cells and counters start fresh.
 */
#include "platform/screen/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen/screen_text_test_support.h"

namespace platform {
namespace {

TEST(Screen, StartsBlankWithCursorTopLeft) {
  Screen screen;
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
  for (int row = 1; row <= kRows; ++row) {
    EXPECT_EQ(rowText(screen, row), std::string(kColumns, ' '));
  }
}

TEST(Screen, WritingAtColumn80WrapsToTheNextRow) {
  Screen screen;
  screen.setCursor(3, 78);
  screen.write("abcd");
  // Index 77 is column 78, since the string counts from 0 and columns from 1.
  EXPECT_EQ(rowText(screen, 3).substr(77), "abc");
  EXPECT_EQ(rowTrimmed(screen, 4), "d");
  EXPECT_EQ(screen.cursorRow(), 4);
  EXPECT_EQ(screen.cursorColumn(), 2);
}

TEST(Screen, MovingBelowRow24ScrollsRows1To24AndLeavesRow25Blank) {
  Screen screen;
  for (int i = 1; i <= 30; ++i) {
    screen.write("line " + std::to_string(i));
    screen.newLine();
  }
  EXPECT_EQ(rowTrimmed(screen, 1), "line 8");
  EXPECT_EQ(rowTrimmed(screen, 23), "line 30");
  EXPECT_EQ(rowTrimmed(screen, 24), "");
  EXPECT_EQ(rowTrimmed(screen, 25), "");
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.scrolls(), 7U);
}

TEST(Screen, FillingRow24ScrollsAndContinuesOnIt) {
  Screen screen;
  screen.setCursor(24, 1);
  screen.write(std::string(kColumns, 'x') + "y");
  // The 80th x already scrolls, so y lands at column 1 of an emptied row 24.
  EXPECT_EQ(rowText(screen, 23), std::string(kColumns, 'x'));
  EXPECT_EQ(rowTrimmed(screen, 24), "y");
  EXPECT_EQ(rowTrimmed(screen, 25), "");
}

TEST(Screen, ControlBytesAreStoredAsCells) {
  Screen screen;
  screen.write(std::string("\x01\x0d\x0a\x1a", 4));
  // Carriage return and line feed bytes take a cell each and start no new row.
  EXPECT_EQ(screen.cell(1, 1), 0x01);
  EXPECT_EQ(screen.cell(1, 2), 0x0d);
  EXPECT_EQ(screen.cell(1, 3), 0x0a);
  EXPECT_EQ(screen.cell(1, 4), 0x1a);
  EXPECT_EQ(screen.cursorColumn(), 5);
}

TEST(Screen, ClearBlanksEverythingAndHomesTheCursor) {
  Screen screen;
  // Scrolling and blank leave row 25 alone, so the z there shows that clear reaches it.
  screen.setCursor(25, 1);
  screen.write("z");
  screen.setCursor(10, 10);
  screen.write("text");
  screen.clear();
  EXPECT_EQ(rowTrimmed(screen, 10), "");
  EXPECT_EQ(rowTrimmed(screen, 25), "");
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(Screen, BlankStopsAtRow24WithoutMovingTheCursor) {
  Screen screen;
  screen.setCursor(24, 79);
  screen.write("ab");  // wraps and scrolls
  screen.setCursor(23, 79);
  // The scroll moved "ab" to row 23, columns 79 and 80; the other eight of the ten cells fall on
  // row 24.
  screen.blank(23, 79, 10);
  EXPECT_EQ(rowTrimmed(screen, 23), "");
  EXPECT_EQ(rowTrimmed(screen, 24), "");
  EXPECT_EQ(screen.cursorRow(), 23);
  EXPECT_EQ(screen.cursorColumn(), 79);
}

}  // namespace
}  // namespace platform
