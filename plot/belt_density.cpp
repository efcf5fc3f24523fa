#include "plot/belt_density.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace plot {
namespace {

constexpr auto kSide = static_cast<std::size_t>(BeltDensity::kCells);

// Room beyond the kept places' reach, so that the few asteroids that go a
// little further do not double the grid and halve its detail.
constexpr double kMargin = 1.05;
constexpr double kFarthest = 1e300;

}  // namespace

void BeltDensity::add(double x, double y) {
  // Far beyond any single's reach the grid could not double wide enough.
  if (!(std::fabs(x) < kFarthest && std::fabs(y) < kFarthest)) {
    return;
  }
  ++placed_;
  if (kept_.size() < kKeptPlaces) {
    if (kept_.empty()) {
      kept_.reserve(kKeptPlaces);
    }
    kept_.push_back({static_cast<float>(x), static_cast<float>(y)});
    return;
  }
  if (counts_.empty()) {
    layOutGrid();
  }
  count(x, y);
}

void BeltDensity::layOutGrid() {
  double reach = 0;
  for (const BeltPlace& place : kept_) {
    reach = std::max({reach, std::fabs(double{place.x}), std::fabs(double{place.y})});
  }
  // Every kept place at the star itself (an orbit seen edge-on that passes
  // overhead): any width will do.
  halfWidth_ = reach > 0 ? reach * kMargin : 1.0;
  cellsPerAu_ = static_cast<double>(kSide) / (2 * halfWidth_);
  counts_.assign(kSide * kSide, 0);
  for (const BeltPlace& place : kept_) {
    count(place.x, place.y);
  }
}

void BeltDensity::count(double x, double y) {
  // A place exactly on the far edge belongs outside: the span is half open.
  while (std::fabs(x) >= halfWidth_ || std::fabs(y) >= halfWidth_) {
    doubleWidth();
  }
  const auto column = std::min(static_cast<std::size_t>((x + halfWidth_) * cellsPerAu_), kSide - 1);
  const auto row = std::min(static_cast<std::size_t>((y + halfWidth_) * cellsPerAu_), kSide - 1);
  ++counts_[row * kSide + column];
}

void BeltDensity::doubleWidth() {
  // Old cell c of [-w, w) lies in new cell kSide / 4 + c / 2 of [-2w, 2w).
  std::vector<std::uint32_t> wider(kSide * kSide, 0);
  for (std::size_t row = 0; row < kSide; ++row) {
    for (std::size_t column = 0; column < kSide; ++column) {
      wider[(kSide / 4 + row / 2) * kSide + kSide / 4 + column / 2] +=
          counts_[row * kSide + column];
    }
  }
  counts_ = std::move(wider);
  halfWidth_ *= 2;
  cellsPerAu_ /= 2;
}

std::vector<std::uint32_t> BeltDensity::merged(int factor) const {
  assert(factor >= 1 && factor <= BeltDensity::kCells && (factor & (factor - 1)) == 0);
  const auto f = static_cast<std::size_t>(factor);
  const std::size_t side = kSide / f;
  std::vector<std::uint32_t> cells(side * side, 0);
  for (std::size_t row = 0; row < kSide && !counts_.empty(); ++row) {
    for (std::size_t column = 0; column < kSide; ++column) {
      cells[(row / f) * side + column / f] += counts_[row * kSide + column];
    }
  }
  return cells;
}

}  // namespace plot
