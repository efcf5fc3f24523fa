/*
 * Gives back noted values as optionals and gathers them into an orbit, one field at a time through
 * valueOf, so that a field never noted stays absent instead of becoming 0.
 */
#include "plot/noted_values.h"

#include "output/number_text.h"

namespace plot {

std::optional<double> NotedValues::valueOf(Field field) const {
  // The bit decides, not the number: clear() resets only the bits, so values may still hold an
  // earlier record's number.
  if ((noted & bitOf(field)) == 0) {
    return std::nullopt;
  }
  const double value = values[static_cast<std::size_t>(field)];
  // A Period noted from text has its singles bit cleared and is returned unchanged.
  if (field == Field::Period && (singles & bitOf(field)) != 0) {
    // Noted from a single, so the conversion back is exact.
    return output::printedValue(static_cast<float>(value));
  }
  return value;
}

RecordOrbit NotedValues::orbit() const {
  RecordOrbit orbit;
  orbit.period = valueOf(Field::Period);
  orbit.semiMajorAxis = valueOf(Field::SemiMajorAxis);
  orbit.eccentricity = valueOf(Field::Eccentricity);
  orbit.inclination = valueOf(Field::Inclination);
  orbit.ascendingNode = valueOf(Field::AscendingNode);
  orbit.argOfPericenter = valueOf(Field::ArgOfPericenter);
  orbit.longOfPericenter = valueOf(Field::LongOfPericenter);
  orbit.meanAnomaly = valueOf(Field::MeanAnomaly);
  orbit.meanLongitude = valueOf(Field::MeanLongitude);
  orbit.epoch = valueOf(Field::Epoch);
  return orbit;
}

}  // namespace plot
