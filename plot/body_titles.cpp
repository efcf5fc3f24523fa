/*
 * Builds the hover titles by appending to one string: a name and colon, the values with their
 * units, then closing remarks. Absent values leave no gap, because addValue skips them and the
 * belt's seen flags do the same for its ranges. For a planet the elements are consulted only when
 * there is no place, to say why it is not drawn.
 */
#include "plot/body_titles.h"

#include <cmath>

#include "output/number_text.h"

namespace plot {
namespace {

constexpr std::string_view kDegree = "\xC2\xB0";

void addValue(std::string& text, std::string_view name, const std::optional<double>& value,
              std::string_view unit) {
  if (!value) {
    return;
  }
  // The last character tells whether a value comes first in its group: after "orbit " it follows
  // directly, after an earlier value a comma goes between. The text must therefore not be empty
  // here, and a heading must end in a blank.
  if (text.back() != ' ') {
    text += ", ";
  }
  text.append(name).append(" ").append(catalogNumber(*value)).append(unit);
}

std::string range(const Range& r, std::string_view unit) {
  return catalogNumber(r.low) + " to " + catalogNumber(r.high) + std::string(unit);
}

}  // namespace

std::string catalogNumber(double value) {
  if (!std::isfinite(value)) {
    return "?";
  }
  output::NumberBuffer digits{};
  // The value is narrowed to a single before formatting, so a double noted from a printed decimal
  // and the single itself give the same digits.
  output::formatStr(static_cast<float>(value), digits);
  const std::string_view text(digits.text, digits.length);
  return std::string(text.front() == ' ' ? text.substr(1) : text);
}

std::string groupedCount(std::uint64_t count) {
  const std::string digits = std::to_string(count);
  std::string grouped;
  for (std::size_t at = 0; at < digits.size(); ++at) {
    // A comma goes where the digits left are a multiple of three: 1234567 gets one with 6 left and
    // one with 3 left. The test on at keeps 123456 from starting with a comma.
    if (at > 0 && (digits.size() - at) % 3 == 0) {
      grouped += ',';
    }
    grouped += digits[at];
  }
  return grouped;
}

std::optional<std::string> whyNotPlaced(const Elements& e) {
  if (!std::isfinite(e.semiMajorAxis) || e.semiMajorAxis <= 0) {
    return "its semi-major axis is not above 0";
  }
  if (!std::isfinite(e.eccentricity) || e.eccentricity < 0 || e.eccentricity >= 1) {
    return "its eccentricity is not from 0 up to 1";
  }
  // Axis and eccentricity have passed by now, so a failing hasOrbit can only mean the inclination,
  // node or argument of pericentre; the mean anomaly is tested apart because hasOrbit ignores it.
  if (!hasOrbit(e) || !std::isfinite(e.meanAnomalyAtEpoch)) {
    return "an angle of its orbit is not a number";
  }
  return std::nullopt;
}

std::string planetTitle(const PlottedPlanet& planet, const Elements& elements,
                        const std::optional<Position>& place, std::string_view starName) {
  const RecordOrbit& o = planet.orbit;
  std::string text = planet.name;
  text += ": ";
  addValue(text, "radius", planet.radius, " km");
  text += "; orbit ";
  addValue(text, "semi-major axis", o.semiMajorAxis, " AU");
  addValue(text, "eccentricity", o.eccentricity, "");
  addValue(text, "inclination", o.inclination, kDegree);
  addValue(text, "ascending node", o.ascendingNode, kDegree);
  addValue(text, "argument of pericentre", o.argOfPericenter, kDegree);
  addValue(text, "longitude of pericentre", o.longOfPericenter, kDegree);
  addValue(text, "mean anomaly", o.meanAnomaly, kDegree);
  addValue(text, "mean longitude", o.meanLongitude, kDegree);
  addValue(text, "period", o.period, " years");
  if (place) {
    text += "; ";
    // Only x and y enter, so this is the distance as projected on the reference plane, shorter
    // than the true one when z is not 0.
    text += catalogNumber(std::hypot(place->x, place->y));
    text += " AU from ";
    text.append(starName);
    text += " in the top view";
  } else if (const auto why = whyNotPlaced(elements)) {
    text += "; not drawn: ";
    text += *why;
  }
  if (planet.moonCount > 0) {
    text += "; ";
    text += groupedCount(planet.moonCount);
    text += planet.moonCount == 1 ? " moon" : " moons";
  }
  return text;
}

std::string moonTitle(const PlottedBody& moon) {
  const RecordOrbit& o = moon.orbit;
  std::string text = moon.name;
  text += ": ";
  addValue(text, "radius", moon.radius, " km");
  text += "; orbit ";
  // Values are printed in the record's own units without conversion: km and days here, AU and
  // years for a planet.
  addValue(text, "semi-major axis", o.semiMajorAxis, " km");
  addValue(text, "eccentricity", o.eccentricity, "");
  addValue(text, "inclination", o.inclination, kDegree);
  addValue(text, "period", o.period, " days");
  return text;
}

std::string beltTitle(const PlottedSystem& system) {
  const BeltRanges& r = system.beltRanges;
  std::string text = "Belt: ";
  text += groupedCount(system.counts.asteroids);
  text += system.counts.asteroids == 1 ? " asteroid" : " asteroids";
  // A range's low and high are printed only once a value has been added to it.
  if (r.semiMajorAxis.seen) {
    text += "; semi-major axis " + range(r.semiMajorAxis, " AU");
  }
  if (r.eccentricity.seen) {
    text += ", eccentricity " + range(r.eccentricity, "");
  }
  if (r.inclination.seen) {
    text += ", inclination " + range(r.inclination, std::string(kDegree));
  }
  if (r.radius.seen) {
    text += ", radius " + range(r.radius, " km");
  }
  if (r.distance.seen) {
    text += "; in the top view " + range(r.distance, " AU") + " from the star";
  }
  if (system.unplacedAsteroids > 0) {
    text += "; " + groupedCount(system.unplacedAsteroids) + " the reader cannot place";
  }
  return text;
}

}  // namespace plot
