// --again FILE.ssc [--system K]: one of a catalog's systems made again in
// one step, from the seed its credit line names and the answers its header
// recorded, into the catalog its first answer names (taken in the run's
// folder, as a typed answer is). A catalog that cannot give them is a line
// on standard error and status 1, as with --answers-of. A replay that would
// append the system to the very file it came from (the same file, however
// it is named) is refused with status 2: every name in it would stand twice.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

namespace control {

// What the replay runs with: the seed, and the answers file's bytes as its
// keys.
struct AgainRun {
  std::uint16_t seedWord = 0;
  std::string keys;
};

// `folder` is the run's (empty: the process's current directory).
std::variant<AgainRun, int> planAgain(const std::string& catalogPath,
                                      std::optional<std::uint64_t> system,
                                      const std::string& folder, std::ostream& err);

}  // namespace control
