// What the menu choice asks the run to generate. Menu option 4 ends the
// program and is no mode.
#pragma once

namespace control {

enum class RunMode : int { PlanetsMoonsAsteroids = 1, AsteroidsOnly = 2, PlanetsMoons = 3 };

}  // namespace control
