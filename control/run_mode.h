// What the menu choice asks the run to generate. Menu option 4 ends the
// program and is no mode.
#pragma once

namespace control {

enum class RunMode : int { PlanetsMoonsAsteroids = 1, AsteroidsOnly = 2, PlanetsMoons = 3 };

// The bodies a mode writes, and so the answers it asks for them: planets
// with their moons in the first and the third, asteroids in the first and
// the second. This is the one place that says so; the prompts, the
// writing, its progress line and the warnings all ask here.
[[nodiscard]] constexpr bool writesPlanets(RunMode mode) {
  return mode == RunMode::PlanetsMoonsAsteroids || mode == RunMode::PlanetsMoons;
}
[[nodiscard]] constexpr bool writesAsteroids(RunMode mode) {
  return mode == RunMode::PlanetsMoonsAsteroids || mode == RunMode::AsteroidsOnly;
}

}  // namespace control
