// The answers of one run: filled by the prompts, read by the generators and
// the catalog rewrite. No field is checked against anything; a field the
// chosen mode does not ask for keeps its start value (0 or empty).
#pragma once

#include <string>

namespace generation {

struct SystemSettings {
  std::string catalogName;
  std::string starName;
  std::string planetPrefix;
  float planetCount = 0;
  float planetMinSize = 0;
  float planetMaxSize = 0;
  float moonMax = 0;
  float moonMin = 0;
  float systemSize = 0;
  float planetSpacing = 0;
  float planetMaxEccentricity = 0;
  float planetMaxInclination = 0;
  std::string asteroidPrefix;
  float asteroidCount = 0;
  float asteroidMinSize = 0;
  float asteroidMaxSize = 0;
  float asteroidMinDistance = 0;
  float asteroidMaxDistance = 0;
  float asteroidMaxEccentricity = 0;
  float asteroidMaxInclination = 0;
};

}  // namespace generation
