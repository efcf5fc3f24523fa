#include "control/run_sequence.h"

#include "control/break_request.h"
#include "control/error_report.h"
#include "control/exit_status.h"
#include "control/menu.h"
#include "control/prompt_sequence.h"
#include "generation/asteroid_generator.h"
#include "generation/planet_generator.h"
#include "output/catalog_rewrite.h"
#include "platform/signals.h"

namespace control {

void runMainSequence(RunWorld& world, RunState& run) {
  platform::Console& console = world.console;
  console.clearScreen();
  // The only seeding of the run, before the menu, so the moment an option
  // is picked has no say in the system.
  run.random.seed(world.seed.seedWord());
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
  output::rewriteCatalog(run.writer, run.channels, run.settings.catalogName, world.interpreter);
}

int runProgram(RunWorld& world) {
  RunState run(world.folder);
  const auto closeEveryFile = [&run]() noexcept { run.channels.closeAll(); };
  try {
    runMainSequence(world, run);
    closeEveryFile();
    world.console.refresh();
    return kExitSuccess;
  } catch (const base::RunTimeError& error) {
    return reportRunTimeError(world.console, error, closeEveryFile);
  } catch (const BreakRequest&) {
    return reportBreak(world.console, closeEveryFile);
  } catch (const platform::SignalEnding& ending) {
    closeEveryFile();
    return exitStatusForSignal(ending.signal());
  }
}

}  // namespace control
