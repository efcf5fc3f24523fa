// What a run that wrote its catalog tells a script that asked (--report):
// one line naming the catalog as opened, the bodies written, how much the
// catalog grew and the seed.
#pragma once

#include <cstdint>
#include <string>

#include "output/record_sink.h"

namespace control {

struct WrittenCatalog {
  std::string path;  // the host path the catalog was opened by
  std::uint64_t grewBy = 0;
  output::BodyCounts bodies;
  std::uint16_t seedWord = 0;
};

// "vornhelm: PATH: 3 bodies (1 planet, 2 moons, 0 asteroids), grew by 6123
// bytes, seed 22756", without a line end.
std::string reportLine(const WrittenCatalog& written);

}  // namespace control
