#include "control/prompt_sequence.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

#include "control/line_entry.h"

namespace control {

using generation::SystemSettings;
namespace {

using TextField = std::string SystemSettings::*;
using NumberField = float SystemSettings::*;

// Which of the three modes ask a prompt, as bits 1 << mode.
constexpr std::uint8_t kPlanetModes = (1U << 1U) | (1U << 3U);
constexpr std::uint8_t kAsteroidModes = (1U << 1U) | (1U << 2U);
constexpr std::uint8_t kAllModes = kPlanetModes | kAsteroidModes;

struct Prompt {
  std::string_view text;
  std::variant<TextField, NumberField> field;
  std::uint8_t modes;
};

// The order is the order asked; mode 2 skips the planet block.
const std::array<Prompt, 20> kPrompts{{
    {"Name of SSC FILE (dont type the .ssc):", &SystemSettings::catalogName, kAllModes},
    {"Name of star system", &SystemSettings::starName, kAllModes},
    {"Prefix Name of planets", &SystemSettings::planetPrefix, kPlanetModes},
    {"How many Planets in solar system", &SystemSettings::planetCount, kPlanetModes},
    {"Min size of Planets (km)", &SystemSettings::planetMinSize, kPlanetModes},
    {"Max size of Planets (km)", &SystemSettings::planetMaxSize, kPlanetModes},
    {"Max amount of moons per planet", &SystemSettings::moonMax, kPlanetModes},
    {"Min amount of moons per planet", &SystemSettings::moonMin, kPlanetModes},
    {"Size of solar system (1 - 10)", &SystemSettings::systemSize, kPlanetModes},
    {"Space between planets (1 - 10)", &SystemSettings::planetSpacing, kPlanetModes},
    {"Max Eccentricity: 0 = circle 0.9 = elipse", &SystemSettings::planetMaxEccentricity,
     kPlanetModes},
    {"Max Inclination of orbit: 0?to 90?", &SystemSettings::planetMaxInclination, kPlanetModes},
    {"Prefix Name of Astroids", &SystemSettings::asteroidPrefix, kAsteroidModes},
    {"How many Astriods in your solar system", &SystemSettings::asteroidCount, kAsteroidModes},
    {"Min size of Astroid (km)", &SystemSettings::asteroidMinSize, kAsteroidModes},
    {"Max size of Astroid (km)", &SystemSettings::asteroidMaxSize, kAsteroidModes},
    {"Min distance from star for Astroid (AU)", &SystemSettings::asteroidMinDistance,
     kAsteroidModes},
    {"Max distance from star for Astroid (AU)", &SystemSettings::asteroidMaxDistance,
     kAsteroidModes},
    {"Max Eccentricity for Astroid orbit: 0 = circle 0.9 = elipse",
     &SystemSettings::asteroidMaxEccentricity, kAsteroidModes},
    {"Max Inclination of Astriod orbit: 0?to 90?", &SystemSettings::asteroidMaxInclination,
     kAsteroidModes},
}};

}  // namespace

void readSettings(platform::Console& console, RunMode mode, SystemSettings& settings,
                  std::vector<std::string>* acceptedLines) {
  const auto modeBit = static_cast<std::uint8_t>(1U << static_cast<unsigned>(mode));
  std::string line;
  for (const Prompt& prompt : kPrompts) {
    if ((prompt.modes & modeBit) == 0) {
      continue;
    }
    if (const auto* text = std::get_if<TextField>(&prompt.field)) {
      settings.*(*text) = promptString(console, prompt.text, &line);
    } else {
      settings.*std::get<NumberField>(prompt.field) = promptNumber(console, prompt.text, &line);
    }
    if (acceptedLines != nullptr) {
      acceptedLines->push_back(line);
    }
  }
}

std::string_view promptOf(TextField field) {
  for (const Prompt& prompt : kPrompts) {
    if (const auto* text = std::get_if<TextField>(&prompt.field); text && *text == field) {
      return prompt.text;
    }
  }
  return {};
}

std::string_view promptOf(NumberField field) {
  for (const Prompt& prompt : kPrompts) {
    if (const auto* number = std::get_if<NumberField>(&prompt.field); number && *number == field) {
      return prompt.text;
    }
  }
  return {};
}

}  // namespace control

namespace control {

std::optional<std::size_t> askedAt(RunMode mode, std::string_view prompt) {
  const auto modeBit = static_cast<std::uint8_t>(1U << static_cast<unsigned>(mode));
  std::size_t index = 0;
  for (const Prompt& entry : kPrompts) {
    if ((entry.modes & modeBit) == 0) {
      continue;
    }
    if (entry.text == prompt) {
      return index;
    }
    ++index;
  }
  return std::nullopt;
}

}  // namespace control
