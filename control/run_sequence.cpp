#include "control/run_sequence.h"

#include "control/break_request.h"
#include "control/error_report.h"
#include "control/menu.h"
#include "control/prompt_sequence.h"
#include "generation/asteroid_generator.h"
#include "generation/planet_generator.h"
#include "output/catalog_rewrite.h"
#include "platform/clock.h"
#include "platform/command_interpreter.h"
#include "platform/signals.h"

namespace control {

using base::RunTimeError;

void runMainSequence(platform::Console& console, RunState& run) {
  console.clearScreen();
  // The only seeding of the run, before the menu, so the moment an option
  // is picked has no say in the system.
  const platform::TimeOfDay now = platform::readClock();
  run.random.reseed(static_cast<double>(
      generation::clockSeconds(now.hours, now.minutes, now.seconds, now.hundredths)));
  const int choice = readMenuChoice(console);
  if (choice == kExitOption) {
    return;
  }
  const auto mode = static_cast<RunMode>(choice);
  console.clearScreen();
  readSettings(console, mode, run.settings);

  run.writer.openWorkFile();
  if (mode == RunMode::PlanetsMoonsAsteroids || mode == RunMode::PlanetsMoons) {
    generation::generatePlanets(run.settings, run.random, run.writer);
  }
  // In the first mode the asteroids continue the planets' random sequence.
  if (mode == RunMode::PlanetsMoonsAsteroids || mode == RunMode::AsteroidsOnly) {
    generation::generateAsteroids(run.settings, run.random, run.writer);
  }
  run.writer.writeTrailer();
  platform::HostCommandInterpreter interpreter(console, platform::processEnvironment(),
                                               run.channels.directory());
  output::rewriteCatalog(run.writer, run.channels, run.settings.catalogName, interpreter);
}

int runProgram(platform::Console& console) {
  RunState run;
  const auto closeEveryFile = [&run]() noexcept { run.channels.closeAll(); };
  try {
    runMainSequence(console, run);
    closeEveryFile();
    console.refresh();
    return 0;
  } catch (const RunTimeError& error) {
    return reportRunTimeError(console, error, closeEveryFile);
  } catch (const BreakRequest&) {
    return reportBreak(console, closeEveryFile);
  } catch (const platform::SignalEnding& ending) {
    closeEveryFile();
    return 128 + ending.signal();
  }
}

}  // namespace control
