#include "control/run_sequence.h"

#include <new>
#include <optional>
#include <utility>

#include "base/error_code.h"
#include "control/break_request.h"
#include "control/error_report.h"
#include "control/exit_status.h"
#include "control/menu.h"
#include "control/prompt_sequence.h"
#include "control/writing_monitor.h"
#include "generation/asteroid_generator.h"
#include "generation/count_loop.h"
#include "generation/planet_generator.h"
#include "output/catalog_rewrite.h"
#include "platform/signals/signals.h"

namespace control {

namespace {

base::RunTimeError outOfMemory(base::SourcePlace where = base::SourcePlace::current()) {
  return {base::ErrorCode::OutOfMemory, base::placeOf(where)};
}

// What the progress line counts towards.
WritingProgress planOf(const generation::SystemSettings& settings, RunMode mode) {
  WritingProgress plan{settings.catalogName + ".ssc"};
  if (mode != RunMode::AsteroidsOnly) {
    plan.planets = generation::passesOf(settings.planetCount);
  }
  if (mode != RunMode::PlanetsMoons) {
    plan.asteroids = generation::passesOf(settings.asteroidCount);
  }
  return plan;
}

// The work file and the catalog, watched for Ctrl+C and shown as a
// progress line while they are written; the line is gone when this returns
// or throws.
platform::Appended writeSystem(RunWorld& world, RunState& run, RunMode mode) {
  WritingMonitor monitor(world.console, world.clock, planOf(run.settings, mode));
  run.writer.setWatch(&monitor);
  run.channels.watchWaits(monitor.keysWatch());
  struct Unwatch {
    RunState& run;
    ~Unwatch() {
      run.writer.setWatch(nullptr);
      run.channels.watchWaits(nullptr);
    }
  } unwatch{run};

  run.writer.openWorkFile(run.seedWord);
  if (mode == RunMode::PlanetsMoonsAsteroids || mode == RunMode::PlanetsMoons) {
    generation::generatePlanets(run.settings, run.random, run.writer);
  }
  // In the first mode the asteroids continue the planets' random sequence.
  if (mode == RunMode::PlanetsMoonsAsteroids || mode == RunMode::AsteroidsOnly) {
    generation::generateAsteroids(run.settings, run.random, run.writer);
  }
  run.writer.writeTrailer();
  return output::rewriteCatalog(run.writer, run.channels, run.settings.catalogName, &monitor);
}

}  // namespace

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
  // The last answer is in: the cursor stands where it went after the Enter
  // while the system is written, not behind the answer.
  console.refresh();

  const platform::Appended catalog = writeSystem(world, run, mode);
  // The catalog is complete: from here on a failure takes nothing back.
  run.channels.keepFiles();
  run.written = WrittenCatalog{catalog.path, catalog.grewBy, run.writer.bodies(), run.seedWord};
  output::deleteWorkFile(world.interpreter);
  // A signal that came after the last wait still ends the run as that
  // signal; with the catalog complete nothing is taken back.
  platform::checkSignals();
}

RunEnding runProgram(RunWorld& world) {
  // Made within the run, whose first allocations these are.
  std::optional<RunState> run;
  // Every way out but the normal end: what the run began in its files is
  // taken back, unless the catalog is already complete (then nothing is left
  // to take back, and the work file stays for the user).
  const auto takeBackFiles = [&run]() noexcept {
    if (run) {
      run->channels.rollBack();
    }
  };
  int status = kExitSuccess;
  try {
    run.emplace(world.folder);
    runMainSequence(world, *run);
    run->channels.closeAll();
    world.console.refresh();
  } catch (const base::RunTimeError& error) {
    status = reportRunTimeError(world.console, error, takeBackFiles);
  } catch (const BreakRequest&) {
    status = reportBreak(world.console, takeBackFiles);
  } catch (const platform::SignalEnding& ending) {
    takeBackFiles();
    status = exitStatusForSignal(ending.signal());
  } catch (const std::bad_alloc&) {
    // Memory ran out somewhere in the run: the error it is, reported the
    // one way every error is. What unwinding freed is enough for the
    // report; should even that fail, the files are still taken back.
    try {
      status = reportRunTimeError(world.console, outOfMemory(), takeBackFiles);
    } catch (const std::bad_alloc&) {
      takeBackFiles();
      status = kExitError;
    }
  }
  return {status, run ? std::move(run->written) : std::nullopt};
}

}  // namespace control
