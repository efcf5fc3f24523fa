/*
 * Reads an orbit out of each record's noted values, widens the ranges by the values present, then
 * adds the position to the density. A record without a counted position still widens the element
 * ranges, but not the distance.
 */
#include "plot/belt_placing.h"

#include <cmath>
#include <optional>

#include "plot/orbit_position.h"

namespace plot {

void PlacedBelt::place(const std::vector<NotedValues>& batch) {
  using Field = NotedValues::Field;
  for (const NotedValues& values : batch) {
    const RecordOrbit orbit = values.orbit();
    if (orbit.semiMajorAxis) {
      ranges.semiMajorAxis.add(*orbit.semiMajorAxis);
    }
    if (orbit.eccentricity) {
      ranges.eccentricity.add(*orbit.eccentricity);
    }
    if (orbit.inclination) {
      ranges.inclination.add(*orbit.inclination);
    }
    if (const std::optional<double> radius = values.valueOf(Field::Radius)) {
      ranges.radius.add(*radius);
    }
    const auto place = positionAt<float>(elementsOf(orbit, OrbitUnits::AuAndYears), kShownDate);
    const std::uint64_t before = belt.placed();
    if (place) {
      belt.add(place->x, place->y);
    }
    // The count stays put both without a position and when the density turns one down; past this
    // test place holds a value.
    if (belt.placed() == before) {
      ++unplaced;
      continue;
    }
    ranges.distance.add(std::sqrt(place->x * place->x + place->y * place->y));
  }
}

}  // namespace plot
