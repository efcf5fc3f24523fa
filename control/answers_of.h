// --answers-of FILE.ssc [--system K]: the answers a catalog recorded for one
// of its systems (the last, or the K-th from the top), written as the
// answers file that makes that system again with the seed of its credit
// line. Nothing but that file goes to standard output; a catalog that cannot
// be read, a system past the last, or one without recorded answers is a
// line on standard error and status 1.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace control {

int printAnswersOf(const std::string& catalogPath, std::optional<std::uint64_t> system,
                   std::ostream& out, std::ostream& err);

}  // namespace control
