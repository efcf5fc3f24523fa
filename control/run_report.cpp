/*
 * Words the result of a run that wrote its catalog as a single line, with counted choosing the
 * noun that fits each number.
 */
#include "control/run_report.h"

namespace control {
namespace {

// Only exactly 1 takes the singular, so 0 gives "0 moons" and 1 gives "1 moon".
std::string counted(std::uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

}  // namespace

std::string reportLine(const WrittenCatalog& written) {
  const output::BodyCounts& bodies = written.bodies;
  return "vornhelm: " + written.path + ": " + counted(bodies.total(), "body", "bodies") + " (" +
         counted(bodies.planets, "planet", "planets") + ", " +
         counted(bodies.moons, "moon", "moons") + ", " +
         counted(bodies.asteroids, "asteroid", "asteroids") + "), grew by " +
         counted(written.grewBy, "byte", "bytes") + ", seed " + std::to_string(written.seedWord);
}

}  // namespace control
