/*
 * One table drives both the asking and the look-ups. Each row ties a question to the settings
 * member its answer fills and to the group of modes that asks it. readSettings walks the rows in
 * order, passes over those the mode leaves out and stores each answer through the row's member
 * pointer. askedAt walks them with the same filter, so the place it gives is that of the answer's
 * line in a list readSettings began empty. Moving a row therefore shifts the screen and those
 * places together.
 */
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

// Whose answer a prompt asks: the run's, which every mode asks, or the
// planets' or the asteroids', which a mode asks when it writes them.
enum class Asks : std::uint8_t { Run, Planets, Asteroids };

struct Prompt {
  std::string_view text;
  // The alternative held also picks how the answer is read: a string member takes text, a float
  // member a number.
  std::variant<TextField, NumberField> field;
  Asks asks;
};

bool asked(const Prompt& prompt, RunMode mode) {
  switch (prompt.asks) {
    case Asks::Run:
      return true;
    case Asks::Planets:
      return writesPlanets(mode);
    case Asks::Asteroids:
      return writesAsteroids(mode);
  }
  // Reached only by a value outside the three enumerators, which then counts as not asked.
  return false;
}

// The order is the order asked; mode 2 skips the planet block.
const std::array<Prompt, 20> kPrompts{{
    {"Name of SSC FILE (dont type the .ssc):", &SystemSettings::catalogName, Asks::Run},
    {"Name of star system", &SystemSettings::starName, Asks::Run},
    {"Prefix Name of planets", &SystemSettings::planetPrefix, Asks::Planets},
    {"How many Planets in solar system", &SystemSettings::planetCount, Asks::Planets},
    {"Min size of Planets (km)", &SystemSettings::planetMinSize, Asks::Planets},
    {"Max size of Planets (km)", &SystemSettings::planetMaxSize, Asks::Planets},
    {"Max amount of moons per planet", &SystemSettings::moonMax, Asks::Planets},
    {"Min amount of moons per planet", &SystemSettings::moonMin, Asks::Planets},
    {"Size of solar system (1 - 10)", &SystemSettings::systemSize, Asks::Planets},
    {"Space between planets (1 - 10)", &SystemSettings::planetSpacing, Asks::Planets},
    {"Max Eccentricity: 0 = circle 0.9 = elipse", &SystemSettings::planetMaxEccentricity,
     Asks::Planets},
    {"Max Inclination of orbit: 0?to 90?", &SystemSettings::planetMaxInclination, Asks::Planets},
    {"Prefix Name of Astroids", &SystemSettings::asteroidPrefix, Asks::Asteroids},
    {"How many Astriods in your solar system", &SystemSettings::asteroidCount, Asks::Asteroids},
    {"Min size of Astroid (km)", &SystemSettings::asteroidMinSize, Asks::Asteroids},
    {"Max size of Astroid (km)", &SystemSettings::asteroidMaxSize, Asks::Asteroids},
    {"Min distance from star for Astroid (AU)", &SystemSettings::asteroidMinDistance,
     Asks::Asteroids},
    {"Max distance from star for Astroid (AU)", &SystemSettings::asteroidMaxDistance,
     Asks::Asteroids},
    {"Max Eccentricity for Astroid orbit: 0 = circle 0.9 = elipse",
     &SystemSettings::asteroidMaxEccentricity, Asks::Asteroids},
    {"Max Inclination of Astriod orbit: 0?to 90?", &SystemSettings::asteroidMaxInclination,
     Asks::Asteroids},
}};

}  // namespace

void readSettings(platform::Console& console, RunMode mode, SystemSettings& settings,
                  std::vector<std::string>* acceptedLines) {
  // Every prompt is handed this same string, so it is copied into the list before the next prompt
  // is asked.
  std::string line;
  for (const Prompt& prompt : kPrompts) {
    if (!asked(prompt, mode)) {
      continue;
    }
    if (const auto* text = std::get_if<TextField>(&prompt.field)) {
      settings.*(*text) = promptString(console, prompt.text, &line);
    } else {
      // std::get cannot fail here, as a row that is no TextField holds a NumberField; a third
      // alternative would need its own branch, or this would throw.
      settings.*std::get<NumberField>(prompt.field) = promptNumber(console, prompt.text, &line);
    }
    if (acceptedLines != nullptr) {
      acceptedLines->push_back(line);
    }
  }
}

// Finds the row by comparing member pointers, whatever the mode; a field that no row fills gives
// an empty view.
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

// Counts only rows the mode asks: "Prefix Name of Astroids" is at 2 for AsteroidsOnly, after the
// two Run rows, but at 12 for PlanetsMoonsAsteroids, after ten planet rows more.
std::optional<std::size_t> askedAt(RunMode mode, std::string_view prompt) {
  std::size_t index = 0;
  for (const Prompt& entry : kPrompts) {
    if (!asked(entry, mode)) {
      continue;
    }
    // The text must match the table's exactly, without the "? " that the console shows after it.
    if (entry.text == prompt) {
      return index;
    }
    ++index;
  }
  return std::nullopt;
}

}  // namespace control
