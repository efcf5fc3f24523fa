#include "control/progress_estimate.h"

#include <gtest/gtest.h>

namespace control {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A measure that leaps, or falls back, is shown moving on in steps of at
// most ten points once the first second is over; within it, as measured.
TEST(ProgressEstimate, NeverGoesBackNorLeapsAfterItsFirstSecond) {
  ProgressEstimate estimate(seconds(0));
  EXPECT_DOUBLE_EQ(estimate.sample(milliseconds(500), 0.3), 0.3);
  EXPECT_DOUBLE_EQ(estimate.sample(milliseconds(1000), 0.25), 0.3);
  EXPECT_DOUBLE_EQ(estimate.sample(milliseconds(1100), 0.9), 0.4);
  EXPECT_DOUBLE_EQ(estimate.sample(milliseconds(1200), 0.9), 0.5);
  EXPECT_DOUBLE_EQ(estimate.sample(milliseconds(1300), 0.1), 0.5);
  EXPECT_DOUBLE_EQ(estimate.sample(milliseconds(1400), 0.55), 0.55);
  EXPECT_DOUBLE_EQ(estimate.sample(milliseconds(1500), 2.0), 0.65);
}

// The time left is that of the last ten seconds' pace, not the run's
// average: after 20 s at 1 % a second, 10 s at 3 % a second.
TEST(ProgressEstimate, TimeLeftComesFromTheRecentRate) {
  ProgressEstimate estimate(seconds(0));
  EXPECT_FALSE(estimate.left().has_value());
  double fraction = 0;
  milliseconds at{0};
  for (; at < seconds(20); at += milliseconds(100)) {
    fraction += 0.001;
    estimate.sample(at + milliseconds(100), fraction);
  }
  ASSERT_TRUE(estimate.left().has_value());
  EXPECT_NEAR(std::chrono::duration<double>(*estimate.left()).count(), 80, 1);
  for (; at < seconds(30); at += milliseconds(100)) {
    fraction += 0.003;
    estimate.sample(at + milliseconds(100), fraction);
  }
  // 50 % are left, at 3 % a second.
  EXPECT_NEAR(std::chrono::duration<double>(*estimate.left()).count(), 50.0 / 3, 0.5);
  // Nothing gained of late: no time can be told.
  for (int i = 0; i < 120; ++i) {
    at += milliseconds(100);
    estimate.sample(at, fraction);
  }
  EXPECT_FALSE(estimate.left().has_value());
  // Done: nothing is left to tell.
  for (int i = 1; i <= 5; ++i) {
    estimate.sample(at + seconds(i), 1);
  }
  EXPECT_DOUBLE_EQ(estimate.shown(), 1);
  EXPECT_FALSE(estimate.left().has_value());
}

}  // namespace
}  // namespace control
