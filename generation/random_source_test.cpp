#include "generation/random_source.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace generation {
namespace {

constexpr std::uint32_t kPeriod = 1U << 24U;

TEST(RandomSource, WorkedExampleAtNoon) {
  const float seconds = clockSeconds(12, 0, 0, 5);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(seconds), 0x4728C00DU);
  const auto widened = static_cast<double>(seconds);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(widened), 0x40E51801A0000000ULL);

  RandomSource random;
  random.reseed(widened);
  EXPECT_EQ(random.state(), 0x58E400U);  // seed word 0x1801 ^ 0x40E5 = 0x58E4

  struct Step {
    std::uint32_t state;
    float value;
  };
  for (const Step step :
       {Step{0x48F2C3U, 4'780'739.0F / 16'777'216.0F}, Step{0x1B927AU, 903'485.0F / 8'388'608.0F},
        Step{0xEB4F55U, 15'421'269.0F / 16'777'216.0F}}) {
    EXPECT_EQ(random.draw(), step.value);
    EXPECT_EQ(random.state(), step.state);
  }
}

TEST(RandomSource, MidnightSeedsStateZero) {
  EXPECT_EQ(clockSeconds(0, 0, 0, 0), 0.0F);
  RandomSource random;
  random.reseed(static_cast<double>(clockSeconds(0, 0, 0, 0)));
  EXPECT_EQ(random.state(), 0U);
  EXPECT_EQ(random.draw(), 12'820'163.0F / 16'777'216.0F);
  EXPECT_EQ(random.state(), 0xC39EC3U);
}

TEST(RandomSource, ReseedKeepsLowByte) {
  RandomSource random;
  random.setState(0x1234ABU);
  // Bits 32..47 = 0x00FF, bits 48..63 = 0xFF00: seed word 0xFFFF.
  random.reseed(std::bit_cast<double>(0xFF0000FF00000000ULL));
  EXPECT_EQ(random.state(), 0xFFFFABU);
}

TEST(RandomSource, ClockSecondsRoundsTheExtendedQuotient) {
  // 23:59:59.99 = 86399.99, nearest single 86399.9921875.
  EXPECT_EQ(clockSeconds(23, 59, 59, 99), 86399.9921875F);
  EXPECT_EQ(clockSeconds(0, 0, 0, 1), 0.01F);
  EXPECT_EQ(clockSeconds(1, 2, 3, 0), 3723.0F);
}

// Full period: every one of the 2^24 states appears once before the start
// state comes back; each draw is the state over 2^24, below 1.
TEST(RandomSource, FullPeriodVisitsEveryStateOnce) {
  RandomSource random;
  std::vector<bool> seen(kPeriod, false);
  std::uint32_t zeroDraws = 0;
  for (std::uint32_t step = 1; step <= kPeriod; ++step) {
    const float value = random.draw();
    const std::uint32_t state = random.state();
    // Plain tests in the loop: an assertion per step would dominate the time.
    if (seen[state] || value * 16'777'216.0F != static_cast<float>(state) ||
        std::floor(value * 28) > 27.0F) {
      FAIL() << "state 0x" << std::hex << state << " at step " << std::dec << step;
    }
    seen[state] = true;
    if (value == 0.0F) {
      ++zeroDraws;
    }
  }
  EXPECT_EQ(random.state(), RandomSource::kStartState);
  EXPECT_EQ(zeroDraws, 1U);
}

// The state that steps to target, found by trying every state.
std::uint32_t predecessor(std::uint32_t target) {
  for (std::uint32_t s = 0; s < kPeriod; ++s) {
    RandomSource probe;
    probe.setState(s);
    probe.draw();
    if (probe.state() == target) {
      return s;
    }
  }
  ADD_FAILURE() << "no predecessor";
  return 0;
}

TEST(RandomSource, LargestDrawStaysBelowOne) {
  RandomSource random;
  random.setState(predecessor(0xFFFFFFU));
  const float largest = random.draw();
  EXPECT_EQ(largest, 1.0F - 1.0F / 16'777'216.0F);
  EXPECT_EQ(std::floor(largest * 28), 27.0F);
}

TEST(RandomSource, ZeroDrawIsAllowed) {
  RandomSource random;
  random.setState(predecessor(0));
  const float r = random.draw();
  EXPECT_EQ(r, 0.0F);
  // r × max × (−2) + max gives exactly max.
  const float max = 0.3F;
  EXPECT_EQ(r * max * -2 + max, max);
}

}  // namespace
}  // namespace generation
