// The belt as the picture draws it, in memory that does not grow with the
// number of asteroids: the place of each of the first kKeptPlaces asteroids,
// and once there are more, a count of all of them per cell of a square grid
// centred on the star. The grid is laid out from the places kept when it is
// first needed, a little wider than they reach; an asteroid beyond it
// doubles its width, two by two cells merging into one, so that every
// asteroid is counted whatever comes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plot {

// A place in the reference plane, in AU.
struct BeltPlace {
  float x;
  float y;
};

class BeltDensity {
 public:
  static constexpr std::size_t kKeptPlaces = 10'000;
  static constexpr int kCells = 256;  // per side; a power of two

  // One placed asteroid; a place that is not finite (or beyond 1E300) is
  // not counted.
  void add(double x, double y);

  [[nodiscard]] std::uint64_t placed() const { return placed_; }
  // The first asteroids' places, all of them while there are no more than
  // kKeptPlaces: a fair sample of the belt, since its asteroids are drawn
  // independently of each other.
  [[nodiscard]] const std::vector<BeltPlace>& kept() const { return kept_; }
  [[nodiscard]] bool keptAll() const { return placed_ == kept_.size(); }

  // The grid, there once more than kKeptPlaces asteroids were placed: it
  // spans [-halfWidth, halfWidth) on both axes, rows counted from -y up.
  [[nodiscard]] bool hasGrid() const { return !counts_.empty(); }
  [[nodiscard]] double halfWidth() const { return halfWidth_; }
  // The counts merged into cells of `factor` by `factor` (a power of two
  // up to kCells), (kCells / factor)^2 of them, row by row.
  [[nodiscard]] std::vector<std::uint32_t> merged(int factor) const;

 private:
  void layOutGrid();
  void count(double x, double y);
  void doubleWidth();

  std::uint64_t placed_ = 0;
  std::vector<BeltPlace> kept_;
  std::vector<std::uint32_t> counts_;
  double halfWidth_ = 0;
  double cellsPerAu_ = 0;
};

}  // namespace plot
