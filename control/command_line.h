// The program's arguments, read into one value before anything else runs.
// It takes none in normal use; --help and --version answer and end the
// program, and anything it does not know is refused with the usage line.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string_view>

namespace control {

struct CommandLine {
  // Set when the arguments end the program before the run starts: the
  // status to end with, once the answer or refusal has been written.
  std::optional<int> exitNow;
};

// Writes the answer to --help and --version on `out`, a refusal and the
// usage line on `err`.
CommandLine parseCommandLine(std::span<const std::string_view> arguments, std::ostream& out,
                             std::ostream& err);

}  // namespace control
