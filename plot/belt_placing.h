// Where the belt's asteroids are placed: a batch of their records' noted
// values at a time, into a belt of their own (its density, the ranges of
// their elements and of how near and far they come, how many the reader
// cannot place). Placing here does it on the run's own thread as each
// batch comes; a placer may as well do it beside the run (the run hands
// one in), so long as every batch handed is placed once finish() returns.
#pragma once

#include <cstdint>
#include <vector>

#include "plot/belt_density.h"
#include "plot/noted_values.h"
#include "plot/plotted_system.h"

namespace plot {

struct PlacedBelt {
  BeltDensity belt;
  BeltRanges ranges;
  std::uint64_t unplaced = 0;

  // Each asteroid's place at the shown date, in single precision: a few
  // millionths of its distance, far below a pixel.
  void place(const std::vector<NotedValues>& batch);
};

class BeltPlacer {
 public:
  virtual ~BeltPlacer() = default;
  // Takes the batch to place and gives back an empty one to fill.
  virtual void hand(std::vector<NotedValues>& batch) = 0;
  // The belt, every batch handed placed in it. Called once, last.
  virtual PlacedBelt finish() = 0;
};

class PlacingHere final : public BeltPlacer {
 public:
  void hand(std::vector<NotedValues>& batch) override {
    belt_.place(batch);
    batch.clear();
  }
  PlacedBelt finish() override { return std::move(belt_); }

 private:
  PlacedBelt belt_;
};

}  // namespace plot
