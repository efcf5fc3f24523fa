#include "paint/sphere_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace paint {
namespace {

// Our series against the C library's, which is fine as a reference for
// the value though not for the bits.
TEST(SphereGrid, SinesAndCosinesOfAnyNumberOfTurns) {
  for (int k = -40000; k <= 40000; ++k) {
    const double turns = k * 0.0001234567;
    const double radians = 2 * std::numbers::pi * turns;
    const SineCosine ours = sineCosineOfTurns(turns);
    ASSERT_NEAR(ours.sine, std::sin(radians), 1e-12) << turns;
    ASSERT_NEAR(ours.cosine, std::cos(radians), 1e-12) << turns;
  }
  for (const double turns : {0.0, 0.25, 0.5, 0.75, 1.0, -0.25, -1e-300}) {
    const double radians = 2 * std::numbers::pi * turns;
    EXPECT_NEAR(sineCosineOfTurns(turns).sine, std::sin(radians), 1e-15) << turns;
    EXPECT_NEAR(sineCosineOfTurns(turns).cosine, std::cos(radians), 1e-15) << turns;
  }
}

// Pixel centres: unit directions, the first and last columns neighbours
// across longitude 0, the rows mirrored about the equator, and a pole's
// row a small circle around it.
TEST(SphereGrid, PixelCentresOnTheSphere) {
  const SphereGrid grid(64, 32);
  for (int row = 0; row < 32; ++row) {
    for (int column = 0; column < 64; ++column) {
      const Direction p = grid.at(column, row);
      ASSERT_NEAR(p.x * p.x + p.y * p.y + p.z * p.z, 1.0F, 1e-6F);
      const Direction mirrored = grid.at(column, 31 - row);
      ASSERT_EQ(p.z, -mirrored.z);
      ASSERT_NEAR(p.x, mirrored.x, 1e-7F);
    }
    const Direction first = grid.at(0, row);
    const Direction last = grid.at(63, row);
    EXPECT_FLOAT_EQ(first.x, last.x);
    EXPECT_NEAR(first.y, -last.y, 1e-7F);
  }
  const float poleCircle = std::cos(static_cast<float>(std::numbers::pi / 64));
  EXPECT_NEAR(grid.at(17, 0).z, poleCircle, 1e-6F);
  EXPECT_EQ(grid.rowAt(0.25), 0);
  EXPECT_EQ(grid.rowAt(-0.25), 31);
  EXPECT_EQ(grid.rowAt(grid.latitudeOf(9)), 9);
}

}  // namespace
}  // namespace paint
