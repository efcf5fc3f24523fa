// The program's arguments, read into one value before anything else runs.
// It needs none in normal use. --seed N makes the system of seed N instead
// of the clock's, --report has a run say what it wrote, --plot FILE.svg has
// it draw what it wrote, --new-star[=TYPE] has it write the star beside the
// catalog, --textures has it paint the textures the catalog names, -C DIR
// has it work in DIR; --help and --version answer and end the program;
// --answers-of FILE [--system K] prints a catalog's recorded answers
// instead of running, --again FILE [--system K] runs them with their
// seed; anything else is refused with the usage line, before the screen
// is touched. So is a picture no file can be made for (its
// folder missing or not writable, a folder, device or pipe of that name, or
// the work file), a DIR that is no folder to enter, and a TYPE Celestia
// does not read.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace control {

struct CommandLine {
  // Set when the arguments end the program before the run starts: the
  // status to end with, once the answer or refusal has been written.
  std::optional<int> exitNow;
  // --seed N: the seed word the run takes instead of the clock's.
  std::optional<std::uint16_t> seed;
  // --report: one line on standard error after a run that wrote its
  // catalog.
  bool report = false;
  // --answers-of FILE: the catalog whose answers to print.
  std::optional<std::string> answersOf;
  // --again FILE: the catalog whose system to make again.
  std::optional<std::string> again;
  // --system K, with either: which of its systems (from 1 at the top; the
  // last without it).
  std::optional<std::uint64_t> system;
  // --plot FILE: the picture of the system, written once the catalog is.
  std::optional<std::string> plot;
  // --new-star[=TYPE]: the spectral type of the star written beside the
  // catalog once it is complete (G2V when no TYPE is given).
  std::optional<std::string> newStar;
  // -C DIR: the folder the run works in, as given; paths of the command
  // line are taken from where the program started.
  std::optional<std::string> folder;
  // --textures: the textures the catalog names, painted once it is
  // complete where they are missing.
  bool textures = false;
};

// Writes the answer to --help and --version on `out`, a refusal and the
// usage line on `err`.
CommandLine parseCommandLine(std::span<const std::string_view> arguments, std::ostream& out,
                             std::ostream& err);

}  // namespace control
