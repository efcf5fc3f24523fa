#include "paint/sphere_grid.h"

#include <cassert>
#include <cmath>

namespace paint {
namespace {

constexpr double kQuarterTurnRadians = 1.5707963267948966;

// sin and cos of `a` in [0, pi/2) by their Taylor series, the terms summed
// from the smallest up; the first term left out is below 4e-14 there.
SineCosine quarterSeries(double a) {
  const double a2 = a * a;
  double sine = 0;
  double cosine = 0;
  // 1/n! for the odd n (sine) and the even n (cosine), up to 17 and 18.
  for (int n = 18; n >= 1; --n) {
    double term = 1;
    for (int k = 1; k <= n; ++k) {
      term /= k;
    }
    if (n % 2 == 1) {
      sine = sine * a2 + ((n / 2) % 2 == 0 ? term : -term);
    } else {
      cosine = cosine * a2 + ((n / 2) % 2 == 0 ? term : -term);
    }
  }
  return {sine * a, cosine * a2 + 1};
}

}  // namespace

SineCosine sineCosineOfTurns(double turns) {
  assert(std::isfinite(turns));
  double fraction = turns - std::floor(turns);  // [0, 1]: floor is exact
  double quarters = fraction * 4;
  int quadrant = static_cast<int>(quarters);
  const SineCosine q = quarterSeries((quarters - quadrant) * kQuarterTurnRadians);
  switch (quadrant % 4) {
    case 0:
      return q;
    case 1:
      return {q.cosine, -q.sine};
    case 2:
      return {-q.sine, -q.cosine};
    default:
      return {-q.cosine, q.sine};
  }
}

SphereGrid::SphereGrid(int width, int height)
    : width_(width),
      height_(height),
      rowSine_(static_cast<std::size_t>(height)),
      rowCosine_(static_cast<std::size_t>(height)),
      columnSine_(static_cast<std::size_t>(width)),
      columnCosine_(static_cast<std::size_t>(width)) {
  assert(width > 0 && height > 0);
  for (int row = 0; row < height; ++row) {
    const SineCosine at = sineCosineOfTurns(latitudeOf(row));
    rowSine_[static_cast<std::size_t>(row)] = static_cast<float>(at.sine);
    rowCosine_[static_cast<std::size_t>(row)] = static_cast<float>(at.cosine);
  }
  for (int column = 0; column < width; ++column) {
    const SineCosine at = sineCosineOfTurns((column + 0.5) / width);
    columnSine_[static_cast<std::size_t>(column)] = static_cast<float>(at.sine);
    columnCosine_[static_cast<std::size_t>(column)] = static_cast<float>(at.cosine);
  }
}

double SphereGrid::latitudeOf(int row) const {
  return 0.25 - (row + 0.5) / (2.0 * height_);
}

int SphereGrid::rowAt(double latitudeTurns) const {
  const double row = (0.25 - latitudeTurns) * 2.0 * height_ - 0.5;
  if (row <= 0) {
    return 0;
  }
  if (row >= height_ - 1) {
    return height_ - 1;
  }
  return static_cast<int>(std::floor(row + 0.5));
}

}  // namespace paint
