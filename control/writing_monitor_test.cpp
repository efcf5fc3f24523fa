#include "control/writing_monitor.h"

#include <gtest/gtest.h>

#include "control/break_request.h"
#include "platform/process/fake_clock_test_support.h"
#include "platform/screen/scripted_console_test_support.h"

namespace control {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(WritingMonitor, ProgressLineSaysWhatHowFarAndTimeLeft) {
  const WritingProgress plan{"sol.ssc", 10000, 3000000};
  struct Case {
    output::BodyCounts written;
    std::uint64_t bytesRead;
    std::uint64_t bytesTotal;
    seconds elapsed;
    const char* line;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0, 0, seconds(1), "Writing sol.ssc: 0 of 10,000 planets, 0%"},
      {{2500, 9000, 0},
       0,
       0,
       seconds(3),
       "Writing sol.ssc: 2,500 of 10,000 planets, 25%, 0:09 left"},
      {{10000, 90000, 1234567},
       0,
       0,
       seconds(5),
       "Writing sol.ssc: 1,234,567 of 3,000,000 asteroids, 41%, 0:07 left"},
      {{10000, 0, 3000000},
       600,
       2400,
       seconds(1),
       "Writing sol.ssc: 600 of 2,400 bytes, 25%, 0:03 left"},
      {{0, 0, 1}, 1, 3600, seconds(1), "Writing sol.ssc: 1 of 3,600 bytes, 0%, 59:59 left"},
      {{0, 0, 1}, 1, 7200, seconds(1), "Writing sol.ssc: 1 of 7,200 bytes, 0%, 1:59:59 left"},
      {{0, 0, 3000000}, 2400, 2400, seconds(9), "Writing sol.ssc: 2,400 of 2,400 bytes, 100%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progressLine(plan, c.written, c.bytesRead, c.bytesTotal, c.elapsed), c.line);
  }
  // A long name is cut, so the line never wraps.
  const WritingProgress longName{std::string(100, 'n') + ".ssc", 1, 0};
  EXPECT_EQ(progressLine(longName, {}, 0, 0, seconds(1)).size(), 79U);
}

struct Watched {
  platform::ScriptedConsole fake;
  platform::FakeClock clock;
  // One look's worth of records, the clock moved on by `step` first.
  void records(WritingMonitor& monitor, milliseconds step) {
    clock.advance(step);
    for (int i = 0; i < 64; ++i) {
      monitor.recordWritten(written);
    }
  }
  output::BodyCounts written{0, 0, 10};
};

TEST(WritingMonitor, LineShowsAfterASecondAtMostTenTimesASecondAndGoes) {
  Watched w;
  {
    WritingMonitor monitor(w.fake.console, w.clock, {"a.ssc", 0, 100});
    w.records(monitor, milliseconds(500));
    EXPECT_TRUE(w.fake.display.statuses.empty());  // a short run shows nothing
    w.records(monitor, milliseconds(600));
    ASSERT_EQ(w.fake.display.statuses.size(), 1U);
    EXPECT_EQ(w.fake.display.status.rfind("Writing a.ssc: 10 of 100 asteroids", 0), 0U);
    w.records(monitor, milliseconds(50));  // too soon for another
    EXPECT_EQ(w.fake.display.statuses.size(), 1U);
    w.records(monitor, milliseconds(60));
    EXPECT_EQ(w.fake.display.statuses.size(), 2U);
  }
  EXPECT_EQ(w.fake.display.status, "");
  // The screen model never held the line.
  EXPECT_EQ(w.fake.console.screen().rowTrimmed(1), "");
}

TEST(WritingMonitor, CtrlCOnATerminalIsTheBreakAfterTheLineIsGone) {
  Watched w;
  w.fake.keys.breakAtLook = 2;
  WritingMonitor monitor(w.fake.console, w.clock, {"a.ssc", 0, 100});
  w.records(monitor, milliseconds(1100));
  EXPECT_NE(w.fake.display.status, "");
  EXPECT_THROW(w.records(monitor, milliseconds(200)), BreakRequest);
  EXPECT_EQ(w.fake.display.status, "");
}

// The time left is at the rate of the part under way: once the asteroids
// start, the time the planets took counts for nothing.
TEST(WritingMonitor, TheTimeLeftStartsAgainWithTheSecondPart) {
  Watched w;
  WritingMonitor monitor(w.fake.console, w.clock, {"a.ssc", 100, 1000});
  // The planets: ten seconds for all of them.
  w.written = {50, 0, 0};
  w.records(monitor, seconds(5));
  w.written = {100, 0, 0};
  w.records(monitor, seconds(5));
  EXPECT_EQ(w.fake.display.status, "Writing a.ssc: 100 of 100 planets, 100%");
  // The asteroids: the first 100 of 1,000 in two seconds, so eighteen left.
  w.written = {100, 0, 1};
  w.records(monitor, milliseconds(100));
  w.written = {100, 0, 100};
  w.records(monitor, seconds(2));
  EXPECT_EQ(w.fake.display.status, "Writing a.ssc: 100 of 1,000 asteroids, 10%, 0:18 left");
}

// Redirected keys are answers, never looked at for Ctrl+C.
TEST(WritingMonitor, RedirectedInputIsNotLookedAt) {
  platform::ScriptedConsole redirected(false, true);
  platform::FakeClock clock;
  redirected.keys.breakAtLook = 1;
  WritingMonitor monitor(redirected.console, clock, {"a.ssc", 0, 100});
  for (int look = 0; look < 5; ++look) {
    clock.advance(milliseconds(200));
    for (int i = 0; i < 64; ++i) {
      monitor.blockRead(512, 51200);
    }
  }
  EXPECT_EQ(redirected.keys.looks, 0);
}

}  // namespace
}  // namespace control
