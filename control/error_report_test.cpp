#include "control/error_report.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "base/raised_error_test_support.h"
#include "control/exit_status.h"
#include "platform/screen/screen_text_test_support.h"
#include "platform/screen/scripted_console_test_support.h"
#include "platform/signals/signals.h"

namespace control {

using base::ErrorCode;
using base::raise;
using base::RunTimeError;
namespace {

using platform::rowTrimmed;

TEST(ErrorReport, MessageTable) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {5, "Illegal function call"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {13, "Type mismatch"},
      {53, "File not found"},
      {57, "Device I/O error"},
      {61, "Disk full"},
      {62, "Input past end of file"},
      {64, "Bad file name"},
      {67, "Too many files"},
      {68, "Device unavailable"},
      {69, "Communication-buffer overflow"},
      {70, "Permission denied"},
      {72, "Disk-media error"},
      {75, "Path/File access error"},
      {76, "Path not found"},
      {2, "Syntax error"},
      {74, "Rename across disks"},
      {1, "Unprintable error"},
      {8, "Unprintable error"},
      {60, "Unprintable error"},
      {77, "Unprintable error"},
      {255, "Unprintable error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(messageText(c.code), c.text) << "code " << c.code;
  }
}

TEST(ErrorReport, PlaceIsTwoGroupsOfFourUppercaseHexDigits) {
  EXPECT_EQ(placeText(0x00000000U), "0000:0000");
  EXPECT_EQ(placeText(0xBEEF002AU), "BEEF:002A");
  EXPECT_EQ(placeText(0x1234ABCDU), "1234:ABCD");
}

TEST(ErrorReport, RaisedPlaceIsStableForTheSameStatement) {
  auto placeOfRaise = [] {
    return base::raisedBy([] { raise(ErrorCode::DiskFull); }).value().place();
  };
  const auto lineOfRaise = static_cast<unsigned>(__LINE__) - 2U;
  EXPECT_EQ(placeOfRaise(), placeOfRaise());
  EXPECT_EQ(placeOfRaise() & 0xFFFFU, lineOfRaise);
}

// After an answered prompt the cursor stands at column 1 of an empty row; the
// report keeps that row empty, then the message row, an empty row and the
// closing request.
TEST(ErrorReport, OnTheConsoleItFollowsTheLastPromptAndAsksForAKey) {
  platform::ScriptedConsole fake;
  fake.console.showLine("Name of star system? Sol");
  fake.keys.type("xy");  // typed ahead: discarded, then one more key ends it
  bool closed = false;
  const RunTimeError error(ErrorCode::BadFileName, 0x0A0B0C0DU);
  int status = reportRunTimeError(fake.console, error, [&] {
    closed = true;
    // Files are closed before the closing request is written.
    EXPECT_EQ(rowTrimmed(fake.console.screen(), 5), "");
  });
  EXPECT_TRUE(closed);
  EXPECT_EQ(status, kExitError);
  const platform::Screen& screen = fake.console.screen();
  EXPECT_EQ(rowTrimmed(screen, 1), "Name of star system? Sol");
  EXPECT_EQ(rowTrimmed(screen, 2), "");
  EXPECT_EQ(rowTrimmed(screen, 3), "Bad file name in module VORNHELM at address 0A0B:0C0D");
  EXPECT_EQ(rowTrimmed(screen, 4), "");
  EXPECT_EQ(rowTrimmed(screen, 5), "Hit any key to return to system");
  EXPECT_EQ(screen.cursorRow(), 6);
  EXPECT_EQ(screen.cursorColumn(), 1);
  // The keys typed ahead are dropped after a pause, so a key still held
  // from the last answer does not answer the request.
  EXPECT_GT(fake.keys.paused.count(), 0);
  EXPECT_EQ(fake.keys.discarded(), 2U);
  EXPECT_TRUE(fake.standardOutput.text.empty());
}

TEST(ErrorReport, RedirectedOutputGetsTheBytesAndNoClosingRequest) {
  platform::ScriptedConsole fake(true, false);
  fake.console.showLine("prompt");
  const RunTimeError error(ErrorCode::InputPastEndOfFile, 0x00010002U);
  EXPECT_EQ(reportRunTimeError(fake.console, error, [] {}), kExitError);
  EXPECT_EQ(fake.standardOutput.text,
            "\r\nInput past end of file in module VORNHELM at address 0001:0002\r\n");
  EXPECT_EQ(rowTrimmed(fake.console.screen(), 2), "");
}

TEST(ErrorReport, RedirectedInputGetsNoClosingRequest) {
  platform::ScriptedConsole fake(false, true);
  const RunTimeError error(ErrorCode::Overflow, 0U);
  EXPECT_EQ(reportRunTimeError(fake.console, error, [] {}), kExitError);
  EXPECT_EQ(rowTrimmed(fake.console.screen(), 2),
            "Overflow in module VORNHELM at address 0000:0000");
  EXPECT_EQ(rowTrimmed(fake.console.screen(), 4), "");
  EXPECT_EQ(fake.keys.paused.count(), 0);
}

TEST(ErrorReport, BreakFollowsTheTypedTextOnItsRow) {
  platform::ScriptedConsole fake;
  fake.console.write("Name of star system? Sol");
  fake.keys.type("z");
  // Taking back a long run's files can take a while: the mark shows first.
  std::string shownWhileClosing;
  EXPECT_EQ(reportBreak(fake.console,
                        [&fake, &shownWhileClosing] {
                          shownWhileClosing = rowTrimmed(fake.display.shown, 1);
                        }),
            kExitBreak);
  EXPECT_EQ(shownWhileClosing, "Name of star system? Sol*Break*");
  const platform::Screen& screen = fake.console.screen();
  EXPECT_EQ(rowTrimmed(screen, 1), "Name of star system? Sol*Break*");
  EXPECT_EQ(rowTrimmed(screen, 2), "Hit any key to return to system");
  EXPECT_EQ(screen.cursorRow(), 3);
}

// A signal during the closing request's key wait ends the report at once
// with the signal's status, the files taken back already, after an error
// and after the break alike.
TEST(ErrorReport, ASignalDuringTheClosingKeyWaitEndsWith128PlusItsNumber) {
  for (const bool isBreak : {false, true}) {
    platform::ScriptedConsole fake;
    // As a terminal's wait ends when the signal is recorded.
    fake.keys.atWait = [] { throw platform::SignalEnding(SIGHUP); };
    bool takenBack = false;
    const auto takeBack = [&takenBack] { takenBack = true; };
    const int status =
        isBreak ? reportBreak(fake.console, takeBack)
                : reportRunTimeError(fake.console, RunTimeError(ErrorCode::DiskFull, 0U), takeBack);
    EXPECT_EQ(status, exitStatusForSignal(SIGHUP)) << isBreak;
    EXPECT_EQ(status, 129) << isBreak;
    EXPECT_TRUE(takenBack) << isBreak;
  }
}

}  // namespace
}  // namespace control
