#include "platform/terminal/terminal_renderer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/skip_test_support.h"
#include "platform/screen/screen.h"
#include "platform/screen/screen_text_test_support.h"
#include "platform/terminal/terminal_description.h"

namespace platform {
namespace {

// The renderer writes to a pipe; the terminal type is fixed so the expected
// sequences are xterm's.
class TerminalRendererTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe2(fds_, O_CLOEXEC | O_NONBLOCK), 0);
    if (!terminfo::load("xterm-256color", fds_[1])) {
      VORNHELM_SKIP_UNLESS_CI("no terminfo description of xterm-256color (ncurses-base)");
    }
  }
  void TearDown() override {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  // Everything written since the last call.
  std::string written() {
    std::string bytes;
    char chunk[4096];
    ssize_t count = 0;
    while ((count = ::read(fds_[0], chunk, sizeof chunk)) > 0) {
      bytes.append(chunk, static_cast<std::size_t>(count));
    }
    return bytes;
  }
  int fds_[2] = {-1, -1};
  Screen screen_;
};

constexpr const char* kClear = "\x1b[H\x1b[2J";

TEST_F(TerminalRendererTest, DrawsOnlyWhatChanged) {
  TerminalRenderer renderer(fds_[1], true, false, nullptr);
  screen_.setCursor(1, 1);
  screen_.write("4 - Exit Program");
  screen_.newLine();
  renderer.refresh(screen_);
  // The first drawing blanks the whole terminal, then draws from the home
  // position without moving, and leaves the cursor at row 2, column 1.
  EXPECT_EQ(written(), std::string(kClear) + "4 - Exit Program\x1b[2;1H");

  renderer.refresh(screen_);
  EXPECT_EQ(written(), "");

  // The same text written over itself changes no cell.
  screen_.setCursor(1, 1);
  screen_.write("4 - Exit Program");
  screen_.newLine();
  renderer.refresh(screen_);
  EXPECT_EQ(written(), "");

  screen_.setCursor(1, 1);
  screen_.write("4 - Exit Progrbm");
  renderer.refresh(screen_);
  // The cursor goes on to column 17 by writing the unchanged "m" again.
  EXPECT_EQ(written(), "\x1b[1;15Hbm");

  // A short gap is written again, a long one jumped.
  screen_.setCursor(1, 1);
  screen_.write("5 - Exit Progrbm       z");
  renderer.refresh(screen_);
  EXPECT_EQ(written(), "\x1b[1;1H5\x1b[1;24Hz");
  screen_.setCursor(1, 3);
  screen_.write("+");
  screen_.setCursor(1, 8);
  screen_.write("t");
  renderer.refresh(screen_);
  EXPECT_EQ(written(), "\x1b[1;3H+ Exit");
}

TEST_F(TerminalRendererTest, ClearingBlanksTheWholeTerminal) {
  TerminalRenderer renderer(fds_[1], true, false, nullptr);
  screen_.write("abc");
  renderer.refresh(screen_);
  written();
  screen_.clear();
  screen_.write("x");
  renderer.refresh(screen_);
  EXPECT_EQ(written(), std::string(kClear) + "x");
}

// The progress line: written on the cursor's row in one write, the cursor
// put back; a shorter line blanks what the longer one left; taking it away
// draws the model's cells again and leaves the model untouched.
TEST_F(TerminalRendererTest, StatusLineStaysOutsideTheModel) {
  TerminalRenderer renderer(fds_[1], true, false, nullptr);
  screen_.write("Answer? 7");
  screen_.newLine();
  renderer.refresh(screen_);
  written();
  const auto version = screen_.version();

  renderer.showStatus(screen_, "Writing a.ssc: 10%");
  EXPECT_EQ(written(), "Writing a.ssc: 10%\x1b[2;1H");
  renderer.showStatus(screen_, "Writing a.ssc: 9%");
  EXPECT_EQ(written(), "\x1b[2;16H9% \x1b[2;1H");
  EXPECT_EQ(screen_.version(), version);
  EXPECT_EQ(rowTrimmed(screen_, 2), "");

  renderer.clearStatus();
  EXPECT_EQ(written(), "                 \x1b[2;1H");
  renderer.clearStatus();
  EXPECT_EQ(written(), "");
}

TEST_F(TerminalRendererTest, GlyphsAsUtf8OrQuestionMarks) {
  screen_.write(std::string("\x01\x82\xDB\x7F\x00", 5));
  {
    TerminalRenderer renderer(fds_[1], true, false, nullptr);
    renderer.refresh(screen_);
    // Each glyph outside ASCII is followed by an explicit move: terminals
    // may draw such glyphs wider.
    EXPECT_EQ(written(), std::string(kClear) +
                             "\xE2\x98\xBA\x1b[1;2H\xC3\xA9\x1b[1;3H\xE2\x96\x88\x1b[1;4H"
                             "\xE2\x8C\x82\x1b[1;5H ");
  }
  {
    TerminalRenderer renderer(fds_[1], false, false, nullptr);
    renderer.refresh(screen_);
    const std::string out = written();
    EXPECT_NE(out.find("?\x1b[1;2H?\x1b[1;3H?"), std::string::npos) << out;
  }
}

TEST_F(TerminalRendererTest, NeverSendsARawControlByte) {
  for (int byte = 0; byte < 256; ++byte) {
    screen_.put(static_cast<unsigned char>(byte));
  }
  for (bool utf8 : {true, false}) {
    TerminalRenderer renderer(fds_[1], utf8, false, nullptr);
    renderer.refresh(screen_);
    const std::string out = written();
    for (char c : out) {
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte >= 0x20 || byte == 0x1B) << static_cast<int>(byte);
      EXPECT_NE(byte, 0x7F);
    }
  }
}

TEST_F(TerminalRendererTest, CursorShapesAndTheirReset) {
  {
    TerminalRenderer renderer(fds_[1], true, true, nullptr);
    EXPECT_EQ(written(), "\x1b[?1h\x1b=");  // keypad transmit
    renderer.setCursorShape(CursorShape::Underline);
    renderer.refresh(screen_);
    EXPECT_EQ(written(), std::string(kClear) + "\x1b[?12l\x1b[?25h\x1b[4 q");
    renderer.setCursorShape(CursorShape::HalfBlock);
    renderer.refresh(screen_);
    EXPECT_EQ(written(), "\x1b[?12l\x1b[?25h\x1b[2 q");
    renderer.setCursorShape(CursorShape::Hidden);
    renderer.refresh(screen_);
    EXPECT_EQ(written(), "\x1b[?25l");
    screen_.setCursor(5, 1);
  }
  // At the end: the last screen (its cursor at row 5), the normal shape, the
  // cursor visible, keypad transmit off.
  EXPECT_EQ(written(), "\x1b[5;1H\x1b[2 q\x1b[?12l\x1b[?25h\x1b[?1l\x1b>");
}

TEST_F(TerminalRendererTest, NothingDrawnOverAChildProgram) {
  TerminalRenderer renderer(fds_[1], true, true, nullptr);
  screen_.write("menu");
  renderer.refresh(screen_);
  written();
  renderer.suspend(screen_);
  EXPECT_EQ(written(), "\x1b[?12l\x1b[?25h\x1b[?1l\x1b>");
  renderer.resume();
  EXPECT_EQ(written(), "\x1b[?1h\x1b=");
  renderer.refresh(screen_);
  renderer.redrawAfterResize();
  renderer.finish();
  // Only the cursor and keypad are given back; no move, no drawing.
  EXPECT_EQ(written(), "\x1b[?12l\x1b[?25h\x1b[?1l\x1b>");
}

TEST_F(TerminalRendererTest, ResizeRedrawsEverything) {
  TerminalRenderer renderer(fds_[1], true, false, nullptr);
  screen_.write("ab");
  renderer.refresh(screen_);
  written();
  renderer.redrawAfterResize();
  EXPECT_EQ(written(), std::string(kClear) + "ab");
}

}  // namespace
}  // namespace platform
