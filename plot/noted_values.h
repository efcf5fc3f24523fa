// The values one record's lines were noted as, by the key that labels them,
// kept as they came. Reading an orbit out of them is left until it is
// needed: for the belt's asteroids that is beside the run (belt_placing.h),
// so the run's own thread, which writes every record, only copies them.
//
// A value is the single the line prints, except the Period, which is taken
// as its printed decimal: the reader moves a body by its Period over the
// years from the record's epoch to the date shown (some 48,000 for the
// asteroids), so the seventh printed digit decides where it stands, while
// any other value's difference from its print form (below a ten-millionth of
// itself) stays far below a pixel. Finding that decimal costs as much as the
// rest of the noting, so it too waits until the orbit is read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "plot/orbit_position.h"

namespace plot {

struct NotedValues {
  enum class Field : std::uint8_t {
    None,
    Radius,
    Period,
    SemiMajorAxis,
    Eccentricity,
    Inclination,
    AscendingNode,
    ArgOfPericenter,
    LongOfPericenter,
    MeanAnomaly,
    MeanLongitude,
    Epoch,
  };
  static constexpr std::size_t kFields = 12;

  std::array<double, kFields> values{};
  std::uint32_t noted = 0;    // the fields noted so far, a bit each
  std::uint32_t singles = 0;  // those noted as the single a line prints

  // A number a line prints.
  void noteSingle(Field field, float value) {
    note(field, double{value});
    singles |= bitOf(field);
  }
  // A number read from a line's text.
  void note(Field field, double value) {
    values[static_cast<std::size_t>(field)] = value;
    noted |= bitOf(field);
    singles &= ~bitOf(field);
  }
  void clear() {
    noted = 0;
    singles = 0;
  }

  [[nodiscard]] std::optional<double> valueOf(Field field) const;
  [[nodiscard]] RecordOrbit orbit() const;

  static constexpr std::uint32_t bitOf(Field field) {
    return std::uint32_t{1} << static_cast<unsigned>(field);
  }
};

}  // namespace plot
