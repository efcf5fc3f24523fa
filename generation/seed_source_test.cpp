#include "generation/seed_source.h"

#include <gtest/gtest.h>

#include "platform/process/fake_clock_test_support.h"

namespace generation {
namespace {

TEST(SeedSource, ClockSeedIsTheSeedWordOfTheTimeOfDay) {
  // 12:00:00.05 is the single 43200.05078125; its double's seed word 0x58E4.
  platform::FakeClock clock({12, 0, 0, 5});
  ClockSeed seed(clock);
  EXPECT_EQ(seed.seedWord(), 0x58E4);
  // Midnight gives 0, and so the state 0.
  clock.set({0, 0, 0, 0});
  EXPECT_EQ(seed.seedWord(), 0);
}

}  // namespace
}  // namespace generation
