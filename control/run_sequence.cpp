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
  run.seedWord = world.seed.seedWord();
  run.random.seed(run.seedWord);
  const int choice = readMenuChoice(console);
  if (choice == kExitOption) {
    return;
  }
  const auto mode = static_cast<RunMode>(choice);
  console.clearScreen();
  readSettings(console, mode, run.settings);

  run.writer.openWorkFile(run.seedWord);
  if (mode == RunMode::PlanetsMoonsAsteroids || mode == RunMode::PlanetsMoons) {
    generation::generatePlanets(run.settings, run.random, run.writer);
  }
  // In the first mode the asteroids continue the planets' random sequence.
  if (mode == RunMode::PlanetsMoonsAsteroids || mode == RunMode::AsteroidsOnly) {
    generation::generateAsteroids(run.settings, run.random, run.writer);
  }
  run.writer.writeTrailer();
  const platform::Channels::Appended catalog =
      output::rewriteCatalog(run.writer, run.channels, run.settings.catalogName);
  run.channels.keepFiles();
  run.written = WrittenCatalog{catalog.path, catalog.grewBy, run.writer.bodies(), run.seedWord};
  output::deleteWorkFile(world.interpreter);
}

RunEnding runProgram(RunWorld& world) {
  RunState run(world.folder);
  // Every way out but the normal end: what the run began in its files is
  // taken back, unless the catalog is already complete (then nothing is left
  // to take back, and the work file stays for the user).
  const auto endFiles = [&run]() noexcept { run.channels.rollBack(); };
  int status = kExitSuccess;
  try {
    runMainSequence(world, run);
    run.channels.closeAll();
    world.console.refresh();
  } catch (const base::RunTimeError& error) {
    status = reportRunTimeError(world.console, error, endFiles);
  } catch (const BreakRequest&) {
    status = reportBreak(world.console, endFiles);
  } catch (const platform::SignalEnding& ending) {
    endFiles();
    status = exitStatusForSignal(ending.signal());
  }
  return {status, run.written};
}

}  // namespace control
