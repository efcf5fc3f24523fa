#include "plot/belt_density.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

namespace plot {
namespace {

constexpr std::size_t kKept = BeltDensity::kKeptPlaces;
constexpr int kCells = BeltDensity::kCells;

std::uint64_t total(const BeltDensity& belt) {
  const std::vector<std::uint32_t> cells = belt.merged(1);
  return std::accumulate(cells.begin(), cells.end(), std::uint64_t{0});
}

// Places on a ring of radius r, k of n around it.
void addRing(BeltDensity& belt, double r, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    const double angle = 2 * 3.141592653589793 * static_cast<double>(k) / static_cast<double>(n);
    belt.add(r * std::cos(angle), r * std::sin(angle));
  }
}

TEST(BeltDensity, KeepsEveryPlaceUpToTheBound) {
  BeltDensity belt;
  addRing(belt, 2.0, kKept);
  EXPECT_EQ(belt.placed(), kKept);
  EXPECT_EQ(belt.kept().size(), kKept);
  EXPECT_TRUE(belt.keptAll());
  EXPECT_FALSE(belt.hasGrid());
  EXPECT_FLOAT_EQ(belt.kept()[0].x, 2.0F);
  EXPECT_FLOAT_EQ(belt.kept()[0].y, 0.0F);
}

TEST(BeltDensity, BeyondTheBoundCountsEveryAsteroidOnTheGrid) {
  BeltDensity belt;
  addRing(belt, 2.0, kKept);
  addRing(belt, 3.0, 3 * kKept);
  EXPECT_EQ(belt.placed(), 4 * kKept);
  EXPECT_EQ(belt.kept().size(), kKept);  // the first ones only
  EXPECT_FALSE(belt.keptAll());
  ASSERT_TRUE(belt.hasGrid());
  // Laid out from the kept ring of 2, a little wider; the ring of 3 then
  // doubled it once.
  EXPECT_DOUBLE_EQ(belt.halfWidth(), 2.0 * 1.05 * 2);
  EXPECT_EQ(total(belt), 4 * kKept);
  EXPECT_EQ(belt.merged(kCells).size(), 1U);
  EXPECT_EQ(belt.merged(kCells)[0], 4 * kKept);

  // Every count lies in a cell that the rings pass through: at a distance
  // from the star between 2 and 3, give or take a cell's diagonal.
  const std::vector<std::uint32_t> cells = belt.merged(1);
  const double cell = 2 * belt.halfWidth() / kCells;
  for (int row = 0; row < kCells; ++row) {
    for (int column = 0; column < kCells; ++column) {
      if (cells[static_cast<std::size_t>(row) * kCells + static_cast<std::size_t>(column)] == 0) {
        continue;
      }
      const double x = -belt.halfWidth() + (column + 0.5) * cell;
      const double y = -belt.halfWidth() + (row + 0.5) * cell;
      const double r = std::hypot(x, y);
      EXPECT_GT(r, 2.0 - cell) << column << " " << row;
      EXPECT_LT(r, 3.0 + cell) << column << " " << row;
    }
  }
}

TEST(BeltDensity, CellsCountWhereThePlacesAre) {
  BeltDensity belt;
  // The kept places set the width: 1.05 around (1, 1).
  for (std::size_t k = 0; k < kKept; ++k) {
    belt.add(1.0, -1.0);
  }
  belt.add(0.001, 0.001);    // just above and right of the star
  belt.add(-1.045, -1.045);  // the bottom left cell
  const std::vector<std::uint32_t> cells = belt.merged(1);
  const auto at = [&](int column, int row) {
    return cells[static_cast<std::size_t>(row) * kCells + static_cast<std::size_t>(column)];
  };
  EXPECT_EQ(at(kCells / 2, kCells / 2), 1U);
  EXPECT_EQ(at(0, 0), 1U);
  // (1, -1) is 1 / 2.1 of the width right of and below the centre.
  const int column = static_cast<int>((1.0 + 1.05) / 2.1 * kCells);
  const int row = static_cast<int>((-1.0 + 1.05) / 2.1 * kCells);
  EXPECT_EQ(at(column, row), kKept);
  // Merging by two keeps the sums.
  const std::vector<std::uint32_t> halves = belt.merged(2);
  EXPECT_EQ(halves[static_cast<std::size_t>((row / 2) * (kCells / 2) + column / 2)], kKept);
}

TEST(BeltDensity, AnAsteroidFarOutWidensTheGrid) {
  BeltDensity belt;
  addRing(belt, 1.0, kKept + 1);
  const double laidOut = belt.halfWidth();
  belt.add(1000.0, 0.0);
  EXPECT_GE(belt.halfWidth(), 1000.0);
  EXPECT_LT(belt.halfWidth(), 2000.0 * 2);
  EXPECT_DOUBLE_EQ(std::log2(belt.halfWidth() / laidOut),
                   std::round(std::log2(belt.halfWidth() / laidOut)));
  EXPECT_EQ(total(belt), kKept + 2);
}

TEST(BeltDensity, PlacesThatCannotBeCountedAreLeftOut) {
  BeltDensity belt;
  belt.add(std::numeric_limits<double>::quiet_NaN(), 0);
  belt.add(0, std::numeric_limits<double>::infinity());
  belt.add(1e301, 0);
  EXPECT_EQ(belt.placed(), 0U);
  EXPECT_TRUE(belt.kept().empty());
  // Every kept place at the star: the grid still has a width.
  for (std::size_t k = 0; k <= kKept; ++k) {
    belt.add(0, 0);
  }
  ASSERT_TRUE(belt.hasGrid());
  EXPECT_GT(belt.halfWidth(), 0);
  EXPECT_EQ(total(belt), kKept + 1);
}

}  // namespace
}  // namespace plot
