// The answers of the worked examples. The planet: star Vega, prefix Planet,
// one planet of 1,000 to 5,000 km with 1 to 3 moons, system size 5,
// spacing 5, eccentricity up to 0.2, inclination up to 10. The asteroid:
// star Vega, prefix Rock, 1 to 50 km at 2 to 3.5 AU, eccentricity up to
// 0.3, inclination up to 20. The generator and picture tests check them;
// the number-form and noting benchmarks and bench/generation_throughput.sh
// run many asteroids with the same answers.
#pragma once

#include "generation/system_settings.h"

namespace generation {

inline SystemSettings workedPlanetSettings() {
  SystemSettings settings;
  settings.starName = "Vega";
  settings.planetPrefix = "Planet";
  settings.planetCount = 1;
  settings.planetMinSize = 1000;
  settings.planetMaxSize = 5000;
  settings.moonMax = 3;
  settings.moonMin = 1;
  settings.systemSize = 5;
  settings.planetSpacing = 5;
  settings.planetMaxEccentricity = 0.2F;
  settings.planetMaxInclination = 10;
  return settings;
}

inline SystemSettings workedAsteroidSettings(float asteroids = 1) {
  SystemSettings settings;
  settings.starName = "Vega";
  settings.asteroidPrefix = "Rock";
  settings.asteroidCount = asteroids;
  settings.asteroidMinSize = 1;
  settings.asteroidMaxSize = 50;
  settings.asteroidMinDistance = 2;
  settings.asteroidMaxDistance = 3.5F;
  settings.asteroidMaxEccentricity = 0.3F;
  settings.asteroidMaxInclination = 20;
  return settings;
}

}  // namespace generation
