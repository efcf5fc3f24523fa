// The answers of the worked asteroid example: star Vega, prefix Rock, 1 to
// 50 km at 2 to 3.5 AU, eccentricity up to 0.3, inclination up to 20. The
// generator tests check one such asteroid; the number-form benchmark and
// bench/generation_throughput.sh run many with the same answers.
#pragma once

#include "generation/system_settings.h"

namespace generation {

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
