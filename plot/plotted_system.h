// What the picture is drawn from: the bodies as their records gave them,
// noted while the records were written (plotting_sink.h). Planets and moons
// are kept up to a bound each, the belt in memory that does not grow with
// its size (belt_density.h); everything beyond a bound is still counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "output/record_sink.h"
#include "plot/belt_density.h"
#include "plot/orbit_position.h"

namespace plot {

// The date the picture shows every body at.
inline constexpr double kShownDate = kJ2000;

// More planets than this, or more moons of one planet, are counted but not
// drawn: a picture of them would be a smudge and no smaller than a catalog.
inline constexpr std::size_t kPlanetsShown = 100;
inline constexpr std::size_t kMoonsShown = 12;

struct PlottedBody {
  std::string name;
  std::optional<double> radius;  // km
  RecordOrbit orbit;
};

struct PlottedPlanet : PlottedBody {
  std::vector<PlottedBody> moons;  // the first kMoonsShown
  std::uint64_t moonCount = 0;     // all of them
};

// The smallest and largest value of one field over the belt's records.
struct Range {
  double low = 0;
  double high = 0;
  bool seen = false;

  void add(double value) {
    if (!seen || value < low) {
      low = value;
    }
    if (!seen || value > high) {
      high = value;
    }
    seen = true;
  }
};

struct BeltRanges {
  Range semiMajorAxis;
  Range eccentricity;
  Range inclination;
  Range radius;
  // Nearest and farthest the placed asteroids come to the star in the
  // reference plane.
  Range distance;
};

struct PlottedSystem {
  std::string starName;
  output::BodyCounts counts;
  std::vector<PlottedPlanet> planets;  // the first kPlanetsShown
  BeltDensity belt;
  BeltRanges beltRanges;
  std::uint64_t unplacedAsteroids = 0;  // records the reader cannot place
};

}  // namespace plot
