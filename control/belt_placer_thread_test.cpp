#include "control/belt_placer_thread.h"

#include <gtest/gtest.h>

#include <vector>

namespace control {
namespace {

// A batch of asteroids on a ring of 2 AU, at their epoch, as their records
// are noted.
std::vector<plot::NotedValues> batch(std::size_t first, std::size_t count) {
  using Field = plot::NotedValues::Field;
  std::vector<plot::NotedValues> asteroids;
  for (std::size_t k = first; k < first + count; ++k) {
    plot::NotedValues v;
    v.noteSingle(Field::SemiMajorAxis, 2);
    v.noteSingle(Field::Period, 2.7F);
    v.note(Field::Epoch, plot::kShownDate);
    v.noteSingle(Field::MeanAnomaly, static_cast<float>(k % 997) * 360.0F / 997);
    v.noteSingle(Field::Eccentricity, k % 5 == 0 ? 1.5F : 0.1F);  // every fifth cannot be placed
    asteroids.push_back(v);
  }
  return asteroids;
}

// Beside the run, the belt comes out as the run's own thread places it,
// also when the run hands batches faster than they are placed.
TEST(BeltPlacerThread, PlacesWhatItIsHandedAsTheRunWould) {
  BeltPlacerThread beside;
  plot::PlacingHere here;
  constexpr std::size_t kBatch = 1000;
  for (std::size_t b = 0; b < 40; ++b) {
    std::vector<plot::NotedValues> one = batch(b * kBatch, kBatch);
    std::vector<plot::NotedValues> other = one;
    beside.hand(one);
    here.hand(other);
    EXPECT_TRUE(one.empty());
  }
  const plot::PlacedBelt a = beside.finish();
  const plot::PlacedBelt b = here.finish();
  EXPECT_EQ(a.belt.placed(), 32000U);
  EXPECT_EQ(a.unplaced, 8000U);
  EXPECT_EQ(a.belt.placed(), b.belt.placed());
  EXPECT_EQ(a.unplaced, b.unplaced);
  EXPECT_EQ(a.belt.merged(1), b.belt.merged(1));
  EXPECT_EQ(a.ranges.distance.low, b.ranges.distance.low);
  EXPECT_EQ(a.ranges.distance.high, b.ranges.distance.high);
  EXPECT_EQ(a.ranges.eccentricity.high, 1.5);
}

// A run that ends on the way (an error, a signal) takes the side thread
// with it, its batches still being placed: nothing hangs, nothing is left
// (the sanitizers watch the rest).
TEST(BeltPlacerThread, EndsWithTheRunWithoutTheBelt) {
  for (int run = 0; run < 20; ++run) {
    BeltPlacerThread beside;
    for (std::size_t b = 0; b < 12; ++b) {
      std::vector<plot::NotedValues> one = batch(b * 500, 500);
      beside.hand(one);
      EXPECT_TRUE(one.empty());
    }
  }
}

}  // namespace
}  // namespace control
