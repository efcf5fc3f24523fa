#include "platform/process/clock.h"

#include <gtest/gtest.h>
#include <time.h>

namespace platform {
namespace {

int hundredthsOfDay(const TimeOfDay& t) {
  return ((t.hours * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
}

// Read between two reads of the same real-time clock, the time of day lies
// between theirs. (time() would not do: it can lag that clock by a second.)
TEST(Clock, ReadsLocalTimeOfDayBetweenTwoReadsOfTheRealTimeClock) {
  SystemClock clock;
  timespec before{};
  timespec after{};
  clock_gettime(CLOCK_REALTIME, &before);
  const TimeOfDay t = clock.timeOfDay();
  clock_gettime(CLOCK_REALTIME, &after);
  EXPECT_GE(t.hours, 0);
  EXPECT_LE(t.hours, 23);
  EXPECT_GE(t.minutes, 0);
  EXPECT_LE(t.minutes, 59);
  EXPECT_GE(t.seconds, 0);
  EXPECT_LE(t.seconds, 60);  // a leap second
  EXPECT_GE(t.hundredths, 0);
  EXPECT_LE(t.hundredths, 99);
  const int earliest = hundredthsOfDay(timeOfDayAt(before));
  const int latest = hundredthsOfDay(timeOfDayAt(after));
  if (earliest <= latest) {  // not across midnight
    EXPECT_GE(hundredthsOfDay(t), earliest);
    EXPECT_LE(hundredthsOfDay(t), latest);
  }
}

TEST(Clock, HundredthsAreCutDownNotRounded) {
  const timespec moment{0, 999'999'999};
  EXPECT_EQ(timeOfDayAt(moment).hundredths, 99);
  EXPECT_EQ(timeOfDayAt(timespec{0, 9'999'999}).hundredths, 0);
}

TEST(Clock, MonotonicNeverGoesBack) {
  SystemClock clock;
  auto last = clock.monotonic();
  for (int i = 0; i < 1000; ++i) {
    const auto now = clock.monotonic();
    ASSERT_GE(now, last);
    last = now;
  }
}

}  // namespace
}  // namespace platform
