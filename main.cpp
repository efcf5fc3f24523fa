// Vornhelm: the thin program around vornhelm_core. It reads the command
// line, takes the terminal, and hands the run the outside world it works in.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "control/again.h"
#include "control/answers_of.h"
#include "control/command_line.h"
#include "control/exit_status.h"
#include "control/run_report.h"
#include "control/run_sequence.h"
#include "generation/seed_source.h"
#include "platform/paths/file_names.h"
#include "platform/process/clock.h"
#include "platform/process/command_interpreter.h"
#include "platform/signals/signals.h"
#include "platform/terminal/session.h"
#include "platform/terminal/standard_streams.h"

int main(int argc, char** argv) {
  platform::ensureStandardDescriptors();
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const control::CommandLine commandLine =
      control::parseCommandLine(arguments, std::cout, std::cerr);
  if (commandLine.exitNow) {
    return *commandLine.exitNow;
  }
  std::optional<std::string> picture = commandLine.plot;
  std::optional<std::string> answersOf = commandLine.answersOf;
  std::optional<std::string> againOf = commandLine.again;
  if (commandLine.folder) {
    // Paths of the command line lead where they did where the program
    // started.
    for (std::optional<std::string>* path : {&picture, &answersOf, &againOf}) {
      if (*path) {
        *path = platform::fromCurrentDirectory(**path);
      }
    }
    if (const auto why = platform::enterFolder(*commandLine.folder)) {
      std::cerr << "vornhelm: -C " << *commandLine.folder << ": " << *why << '\n';
      return control::kExitUsage;
    }
  }
  if (answersOf) {
    return control::printAnswersOf(*answersOf, commandLine.system, std::cout,
                                   platform::isTerminal(1), std::cerr);
  }
  // The process's own folder, taken when each file opens.
  const std::string folder;
  std::optional<std::uint16_t> seedWord = commandLine.seed;
  std::optional<std::string> givenKeys;
  if (againOf) {
    auto plan = control::planAgain(*againOf, commandLine.system, folder, std::cerr);
    auto* again = std::get_if<control::AgainRun>(&plan);
    if (again == nullptr) {
      return *std::get_if<int>(&plan);
    }
    seedWord = again->seedWord;
    givenKeys = std::move(again->keys);
  }
  platform::installSignalRecorders();
  control::RunEnding ending{control::kExitSuccess, std::nullopt, {}};
  try {
    platform::Session session(std::move(givenKeys));
    platform::SystemClock clock;
    generation::ClockSeed clockSeed(clock);
    generation::FixedSeed fixedSeed(seedWord.value_or(0));
    generation::SeedSource& seed =
        seedWord ? static_cast<generation::SeedSource&>(fixedSeed) : clockSeed;
    platform::HostCommandInterpreter interpreter(session.console(), platform::processEnvironment(),
                                                 folder);
    control::RunWorld world{
        session.console(),   seed, interpreter, folder, clock, picture, commandLine.newStar,
        commandLine.textures};
    ending = control::runProgram(world);
  } catch (const platform::TerminalUnusable& unusable) {
    std::cerr << "vornhelm: " << unusable.what() << '\n';
    return control::kExitError;
  }
  // After the session, so the line meets a terminal in its normal mode.
  if (commandLine.report && ending.written) {
    std::cerr << control::reportLine(*ending.written) << '\n';
  }
  for (const std::string& note : ending.notes) {
    std::cerr << note << '\n';
  }
  // A signal that came before the end, after the run last looked, still
  // ends the program as that signal: its files are in order by now.
  if (const int signal = platform::pendingSignal(); signal != 0) {
    return control::exitStatusForSignal(signal);
  }
  return ending.status;
}
