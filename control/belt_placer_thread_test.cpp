#include "control/belt_placer_thread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace control {
namespace {

// A batch of asteroids on a ring of 2 AU, at their epoch.
std::vector<plot::Elements> batch(std::size_t first, std::size_t count) {
  std::vector<plot::Elements> asteroids;
  for (std::size_t k = first; k < first + count; ++k) {
    plot::Elements e;
    e.semiMajorAxis = 2;
    e.periodDays = 1000;
    e.epoch = plot::kShownDate;
    e.meanAnomalyAtEpoch = 2 * std::numbers::pi * static_cast<double>(k % 997) / 997;
    e.eccentricity = k % 5 == 0 ? 1.5 : 0.1;  // every fifth cannot be placed
    asteroids.push_back(e);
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
    std::vector<plot::Elements> one = batch(b * kBatch, kBatch);
    std::vector<plot::Elements> other = one;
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
  EXPECT_EQ(a.distance.low, b.distance.low);
  EXPECT_EQ(a.distance.high, b.distance.high);
}

// A run that ends on the way (an error, a signal) takes the side thread
// with it, its batches still being placed: nothing hangs, nothing is left
// (the sanitizers watch the rest).
TEST(BeltPlacerThread, EndsWithTheRunWithoutTheBelt) {
  for (int run = 0; run < 20; ++run) {
    BeltPlacerThread beside;
    for (std::size_t b = 0; b < 12; ++b) {
      std::vector<plot::Elements> one = batch(b * 500, 500);
      beside.hand(one);
      EXPECT_TRUE(one.empty());
    }
  }
}

}  // namespace
}  // namespace control
