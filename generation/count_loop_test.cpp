/*
 * Checks the passes forEachCount really makes, counted inside the body, against fixed numbers and
 * against what passesOf predicts. The cases run from counts below 1 through fractions to the edge
 * at 2^24, so a change to one of the two functions that the other does not follow shows up here.
 */
#include "generation/count_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace generation {
namespace {

std::uint64_t passesFor(float count) {
  std::uint64_t passes = 0;
  forEachCount(count, [&passes](float) { ++passes; });
  return passes;
}

TEST(CountLoop, PassesForOrdinaryCounts) {
  struct Case {
    float count;
    std::uint64_t passes;
  };
  // Each ordered comparison with a NaN is false: the loop fails its first test, and the negated
  // test in passesOf returns 0.
  const float notANumber = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {0.0F, 0},        {-0.0F, 0},
      {-3.0F, 0},       {0.5F, 0},
      {0.99999994F, 0}, {1.0F, 1},
      {2.5F, 2},        {3.0F, 3},
      {9.75F, 9},       {-std::numeric_limits<float>::infinity(), 0},
      {notANumber, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(passesFor(c.count), c.passes) << "count " << c.count;
    EXPECT_EQ(passesOf(c.count), c.passes) << "count " << c.count;
  }
}

TEST(CountLoop, CounterRunsFromOneInStepsOfOne) {
  std::vector<float> counters;
  forEachCount(4.0F, [&counters](float counter) { counters.push_back(counter); });
  EXPECT_EQ(counters, (std::vector<float>{1.0F, 2.0F, 3.0F, 4.0F}));
}

// Past 2^24 a single counter no longer moves; the loop must end there
// rather than run forever, whatever the count.
TEST(CountLoop, EndsAfterTheCounterReachesTheLargestCount) {
  float lastCounter = 0;
  std::uint64_t passes = 0;
  forEachCount(3E+38F, [&](float counter) {
    ++passes;
    lastCounter = counter;
  });
  EXPECT_EQ(passes, 16777216U);
  EXPECT_EQ(lastCounter, 16777216.0F);
  EXPECT_EQ(passesOf(3E+38F), 16777216U);

  EXPECT_EQ(passesFor(std::numeric_limits<float>::infinity()), 16777216U);
  EXPECT_EQ(passesFor(16777216.0F), 16777216U);
  // One below the limit, the ordinary comparison ends the loop: 16777215 + 1 is still exact and
  // exceeds the count.
  EXPECT_EQ(passesFor(16777215.0F), 16777215U);
}

}  // namespace
}  // namespace generation
