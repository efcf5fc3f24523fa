#include "platform/clock.h"

#include <gtest/gtest.h>
#include <time.h>

namespace platform {
namespace {

TEST(Clock, ReadsLocalTimeOfDayInRange) {
  const time_t before = time(nullptr);
  const TimeOfDay t = readClock();
  const time_t after = time(nullptr);
  EXPECT_GE(t.hours, 0);
  EXPECT_LE(t.hours, 23);
  EXPECT_GE(t.minutes, 0);
  EXPECT_LE(t.minutes, 59);
  EXPECT_GE(t.seconds, 0);
  EXPECT_LE(t.seconds, 60);  // a leap second
  EXPECT_GE(t.hundredths, 0);
  EXPECT_LE(t.hundredths, 99);
  // The same local time of day as the coarse clock, to the second.
  tm early{};
  tm late{};
  localtime_r(&before, &early);
  localtime_r(&after, &late);
  const int earliest = (early.tm_hour * 60 + early.tm_min) * 60 + early.tm_sec;
  const int latest = (late.tm_hour * 60 + late.tm_min) * 60 + late.tm_sec;
  const int seconds = (t.hours * 60 + t.minutes) * 60 + t.seconds;
  if (earliest <= latest) {  // not across midnight
    EXPECT_GE(seconds, earliest);
    EXPECT_LE(seconds, latest);
  }
}

}  // namespace
}  // namespace platform
