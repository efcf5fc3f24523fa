// Where each pixel of an equirectangular map lies on the unit sphere. Every
// texture samples its fields at these directions, not on the flat map, so
// the first and last columns meet without a seam and a pole's row is one
// small circle rather than a smeared line.
//
// A map's bytes must be the same on every machine, so the sines and
// cosines come from our own series in plain double arithmetic (only +, -,
// * and /, which IEEE 754 fixes bit for bit), never from the C library,
// whose results differ between versions and architectures.
#pragma once

#include <cstddef>
#include <vector>

namespace paint {

struct Direction {
  float x;
  float y;
  float z;  // towards the north pole: the sine of the latitude
};

struct SineCosine {
  double sine;
  double cosine;
};

// The sine and cosine of `turns` whole turns (2 pi radians each); any
// finite value, within 1e-13 of the exact result.
SineCosine sineCosineOfTurns(double turns);

// The pixel centres of a map `width` by `height`: row 0 is the northernmost
// (half a row below the pole), column 0 starts at longitude 0.
class SphereGrid {
 public:
  SphereGrid(int width, int height);

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] Direction at(int column, int row) const {
    const auto c = static_cast<std::size_t>(column);
    const auto r = static_cast<std::size_t>(row);
    return {rowCosine_[r] * columnCosine_[c], rowCosine_[r] * columnSine_[c], rowSine_[r]};
  }
  // The latitude of a row's centre in turns (0.25 at the north pole) and
  // the row nearest a latitude, clamped to the map.
  [[nodiscard]] double latitudeOf(int row) const;
  [[nodiscard]] int rowAt(double latitudeTurns) const;

 private:
  int width_;
  int height_;
  std::vector<float> rowSine_;
  std::vector<float> rowCosine_;
  std::vector<float> columnSine_;
  std::vector<float> columnCosine_;
};

}  // namespace paint
