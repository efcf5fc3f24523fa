/*
 * Judges each written body by its name, its parent's name and its noted values, and tallies the
 * faults found by kind of fault and kind of body. The name checks come first, then the orbit, then
 * the radius, and one body can land in several tallies. A planet's outcome is remembered for the
 * moons recorded after it, so a planet must be recorded ahead of its own moons.
 */
#include "control/written_bodies.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "control/same_name.h"
#include "output/number_text.h"

namespace control {
namespace {

using Field = plot::NotedValues::Field;

// The value as the reader reads it: the decimal the line prints.
std::optional<double> printed(const plot::NotedValues& values, Field field) {
  // A field that was not noted gives no value, so the checks on it are skipped instead of seeing a
  // 0.
  if ((values.noted & plot::NotedValues::bitOf(field)) == 0) {
    return std::nullopt;
  }
  const double value = values.values[static_cast<std::size_t>(field)];
  if ((values.singles & plot::NotedValues::bitOf(field)) != 0) {
    return output::printedValue(static_cast<float>(value));
  }
  return value;
}

}  // namespace

WrittenBodies::WrittenBodies(std::string star) : starBase_(std::move(star)) {
  // "Sol/Star" is cut to "Sol"; without a slash find gives npos, and the minimum keeps the whole
  // name.
  starBase_.resize(std::min(starBase_.size(), starBase_.find('/')));
}

void WrittenBodies::add(BodyFault fault, output::BodyKind kind, std::string_view name) {
  FaultTally& tally = tallies_[static_cast<std::size_t>(fault)][static_cast<std::size_t>(kind)];
  ++tally.count;
  if (tally.first.size() < kNamesKept) {
    tally.first.emplace_back(name);
  }
}

void WrittenBodies::recordNoted(output::BodyKind kind, std::string_view name,
                                std::string_view parent, const plot::NotedValues& values) {
  counts_.add(kind);
  const std::size_t colon = name.find(':');
  const bool slash = name.find('/') != std::string_view::npos;
  if (colon != std::string_view::npos) {
    add(BodyFault::NameHoldsColon, kind, name);
    // Only a leading colon counts here: ":b" gets both faults, "a::b" just the first.
    if (colon == 0) {
      add(BodyFault::NameEmpty, kind, name);
    }
  }
  if (slash) {
    add(BodyFault::NameHoldsSlash, kind, name);
  }
  // A name the star has makes it no star, but that of a body named after
  // the star it circles.
  const bool underStar = parent.find('/') == std::string_view::npos;
  std::string_view rest = name;
  // Tests each part between colons, "a" then "Sol" for "a:Sol", and stops at the first match so a
  // body is counted once.
  for (;;) {
    const std::size_t end = rest.find(':');
    const std::string_view part = rest.substr(0, end);
    if (sameName(part, starBase_) && !(underStar && sameName(part, parent))) {
      add(BodyFault::StarBaseIsBody, kind, name);
      break;
    }
    if (end == std::string_view::npos) {
      break;
    }
    rest.remove_prefix(end + 1);
  }

  const std::optional<double> eccentricity = printed(values, Field::Eccentricity);
  const std::optional<double> period = printed(values, Field::Period);
  const std::optional<double> size = printed(values, Field::SemiMajorAxis);
  const std::optional<double> radius = printed(values, Field::Radius);
  bool dropped = false;
  if (eccentricity && *eccentricity < 0) {
    add(BodyFault::EccentricityBelowZero, kind, name);
    dropped = true;
  } else if (eccentricity && *eccentricity == 1) {
    add(BodyFault::EccentricityOne, kind, name);
    dropped = true;
  }
  if (period && *period == 0) {
    add(BodyFault::PeriodZero, kind, name);
    dropped = true;
  }
  // A dropped body gets no further orbit faults, but its radius is still judged.
  if (!dropped) {
    if (eccentricity && *eccentricity > 1) {
      add(BodyFault::EccentricityAboveOne, kind, name);
    } else if (size && *size <= 0) {
      add(BodyFault::OrbitWithoutSize, kind, name);
    }
    if (period && *period < 0) {
      add(BodyFault::PeriodBelowZero, kind, name);
    }
  }
  if (radius && *radius <= 0) {
    add(BodyFault::RadiusNotAboveZero, kind, name);
  }
  switch (kind) {
    case output::BodyKind::Planet:
      // Each planet overwrites this, while moons and asteroids leave it as it stands.
      planetLost_ = dropped || slash || colon != std::string_view::npos;
      break;
    case output::BodyKind::Moon:
      if (planetLost_) {
        add(BodyFault::ParentLost, kind, name);
      }
      break;
    case output::BodyKind::Asteroid:
      break;
  }
}

}  // namespace control
