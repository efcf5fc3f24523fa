#include "paint/gradient_noise.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace paint {
namespace {

TEST(GradientNoise, ZeroAtEveryLatticePoint) {
  for (int x = -3; x <= 3; ++x) {
    for (int y = -3; y <= 3; ++y) {
      for (int z = -3; z <= 3; ++z) {
        EXPECT_EQ(noise(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 7), 0)
            << x << " " << y << " " << z;
      }
    }
  }
}

// Bounded, continuous (a step of 1/1000 moves it by a few thousandths at
// most), and not flat: it spreads over much of its range.
TEST(GradientNoise, BoundedContinuousAndLively) {
  float low = 0;
  float high = 0;
  for (int k = 0; k < 20000; ++k) {
    const float x = static_cast<float>(k) * 0.0173F - 170;
    const float y = static_cast<float>(k % 97) * 0.31F - 15;
    const float z = static_cast<float>(k % 13) * 0.77F - 5;
    const float here = noise(x, y, z, 3);
    const float step = 0.001F;
    const float moved = noise(x + step, y - step, z + step, 3);
    ASSERT_LE(std::fabs(here), 1.1F) << x << " " << y << " " << z;
    ASSERT_LE(std::fabs(moved - here), 6 * step) << x << " " << y << " " << z;
    low = std::min(low, here);
    high = std::max(high, here);
  }
  EXPECT_LT(low, -0.5F);
  EXPECT_GT(high, 0.5F);
}

TEST(GradientNoise, EachSeedItsOwnField) {
  int same = 0;
  for (int k = 0; k < 1000; ++k) {
    const float x = static_cast<float>(k) * 0.37F + 0.5F;
    same += noise(x, 0.25F, -x, 1) == noise(x, 0.25F, -x, 2) ? 1 : 0;
  }
  EXPECT_LT(same, 10);
}

// The noise's bits at a few places: what every texture rests on, the same
// on every machine. A change here changes every texture's checksum.
TEST(GradientNoise, PinnedBits) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(noise(0.5F, 0.25F, 0.125F, 0)), 0x3EF5AC63U);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(noise(-7.3F, 2.9F, 100.01F, 12345)), 0x3C9D0620U);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(fractalNoise({0.6F, -0.8F, 0}, 2.5F, 5, 99)), 0x3E8F28DAU);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(ridgedNoise({0, 0.6F, 0.8F}, 3, 3, 4)), 0x3F2AAB67U);
}

TEST(GradientNoise, SumsOfOctavesKeepTheRange) {
  for (int k = 0; k < 5000; ++k) {
    const SineCosine a = sineCosineOfTurns(static_cast<double>(k) * 0.000731);
    const SineCosine b = sineCosineOfTurns(static_cast<double>(k) * 0.00419);
    const Direction p{static_cast<float>(a.cosine * b.cosine),
                      static_cast<float>(a.cosine * b.sine), static_cast<float>(a.sine)};
    const float fractal = fractalNoise(p, 2, 6, 5);
    const float ridged = ridgedNoise(p, 2, 6, 5);
    ASSERT_LE(std::fabs(fractal), 1.1F);
    ASSERT_GE(ridged, -0.1F);
    ASSERT_LE(ridged, 1.0F);
  }
}

}  // namespace
}  // namespace paint
