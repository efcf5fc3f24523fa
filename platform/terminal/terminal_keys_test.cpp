#include "platform/terminal/terminal_keys.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

#include "platform/signals/resize_signal.h"
#include "platform/signals/signals.h"
#include "platform/terminal/pipe_test_support.h"

namespace platform {
namespace {

// The key reader on a pipe in place of the terminal.
class TerminalKeysPipe : public PipeTest {
 protected:
  TerminalKeys keys(std::function<void()> onResize = {}) {
    return {readEnd(), KeyDecoder({{"\x1bOD", Key::scan(scan::kLeft)}}), std::move(onResize)};
  }
};

TEST_F(TerminalKeysPipe, EscapeAloneAfterTheDelayAndSequences) {
  TerminalKeys source = keys();
  send("a\x1bOD\x1b");
  EXPECT_EQ(source.wait(), Key::character('a'));
  EXPECT_EQ(source.poll(), Key::scan(scan::kLeft));
  // Nothing follows the last ESC: once the delay has passed it is Esc.
  EXPECT_EQ(source.wait(), Key::character(chars::kEscape));
}

// The rest of a key sequence may come up to 25 ms after its ESC: a lone
// ESC is the Esc key only once that long has passed without it. (Load can
// only make the wait longer, never shorter.)
TEST_F(TerminalKeysPipe, ALoneEscWaitsTwentyFiveMillisecondsForTheRestOfASequence) {
  TerminalKeys source = keys();
  send("\x1b");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(source.wait(), Key::character(chars::kEscape));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
}

TEST_F(TerminalKeysPipe, DiscardDropsAPartSequence) {
  TerminalKeys source = keys();
  send("\x1bO");
  source.discardTypeAhead();
  send("x");
  EXPECT_EQ(source.wait(), Key::character('x'));
}

TEST_F(TerminalKeysPipe, HangUpEndsAsSighupAfterTheKeysRead) {
  TerminalKeys source = keys();
  send("z\x1b");
  closeWriter();
  EXPECT_EQ(source.wait(), Key::character('z'));
  EXPECT_EQ(source.wait(), Key::character(chars::kEscape));
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      source.poll();
      ADD_FAILURE() << "no ending after the hang-up";
    } catch (const SignalEnding& ending) {
      EXPECT_EQ(ending.signal(), SIGHUP);
    }
  }
}

TEST_F(TerminalKeysPipe, ResizeRedrawsAndPollGivesNothing) {
  installResizeRecorder();
  int redraws = 0;
  TerminalKeys source = keys([&redraws] { ++redraws; });
  ASSERT_EQ(std::raise(SIGWINCH), 0);
  EXPECT_EQ(source.poll(), Key::none());
  EXPECT_EQ(redraws, 1);
  // wait() redraws too but goes on waiting for a key.
  ASSERT_EQ(std::raise(SIGWINCH), 0);
  send("k");
  EXPECT_EQ(source.wait(), Key::character('k'));
  EXPECT_EQ(redraws, 2);
}

}  // namespace
}  // namespace platform
