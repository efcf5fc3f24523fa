#include "control/run_sequence.h"

#include <cerrno>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "base/error_code.h"
#include "control/answer_warnings.h"
#include "control/belt_placer_thread.h"
#include "control/break_request.h"
#include "control/error_report.h"
#include "control/exit_status.h"
#include "control/mended_report.h"
#include "control/menu.h"
#include "control/picture_step.h"
#include "control/plain_line.h"
#include "control/prompt_sequence.h"
#include "control/run_mode.h"
#include "control/star_step.h"
#include "control/texture_step.h"
#include "control/writing_monitor.h"
#include "generation/asteroid_generator.h"
#include "generation/count_loop.h"
#include "generation/planet_generator.h"
#include "generation/smallest_output.h"
#include "output/alongside_rewrite.h"
#include "output/catalog_definitions.h"
#include "output/catalog_rewrite.h"
#include "platform/files/file_failure.h"
#include "platform/files/file_probes.h"
#include "platform/files/file_reading.h"
#include "platform/files/folder_space.h"
#include "platform/paths/file_names.h"
#include "platform/process/usable_cores.h"
#include "platform/signals/signals.h"

namespace control {

namespace {

// The belt placed beside the run when a thread can be had for it, else on
// the run's own thread: the picture is the same.
std::unique_ptr<plot::BeltPlacer> beltPlacer() {
  try {
    return std::make_unique<BeltPlacerThread>();
  } catch (const std::system_error&) {
    return nullptr;
  }
}

base::RunTimeError outOfMemory(base::SourcePlace where = base::SourcePlace::current()) {
  return {base::ErrorCode::OutOfMemory, base::placeOf(where),
          "the host gave the run no more memory: " + platform::hostWords(ENOMEM)};
}

// The plain line after the report, if memory is left to make it: the
// report has been given, and the run ends with its status either way.
void addPlainLine(std::vector<std::string>& notes, const base::RunTimeError& error) noexcept {
  try {
    notes.push_back(plainLine(error));
  } catch (const std::bad_alloc&) {
    notes.clear();
  }
}

// What the progress line counts towards.
WritingProgress planOf(const generation::SystemSettings& settings, RunMode mode) {
  WritingProgress plan{settings.catalogName + ".ssc"};
  if (writesPlanets(mode)) {
    plan.planets = generation::passesOf(settings.planetCount);
  }
  if (writesAsteroids(mode)) {
    plan.asteroids = generation::passesOf(settings.asteroidCount);
  }
  return plan;
}

// "3.3 GB (3291234567 bytes)", "64.0 kB (65536 bytes)", "12 bytes".
std::string sizeText(std::uint64_t bytes) {
  const char* unit = "GB";
  std::uint64_t scale = 1'000'000'000;
  if (bytes < 1'000) {
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  }
  if (bytes < 1'000'000) {
    unit = "kB";
    scale = 1'000;
  } else if (bytes < 1'000'000'000) {
    unit = "MB";
    scale = 1'000'000;
  }
  const std::uint64_t tenths = (bytes * 10 + scale / 2) / scale;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + unit + " (" +
         std::to_string(bytes) + " bytes)";
}

// Ends the run at once with "Disk full" when the least the answers can write
// cannot fit: the work file in its folder, and with it the catalog's growth
// in the catalog's, the two together where they share a file system. The
// catalog counts only when its opening would not fail first (a refused name
// or folder, a file in use), so no other message loses its turn.
void refuseWhatCannotFit(const RunState& run, RunMode mode, const std::string& workFolder,
                         const std::optional<std::string>& catalogPath) {
  const generation::SmallestOutput least = generation::smallestOutput(
      run.settings, writesPlanets(mode), writesAsteroids(mode), run.seedWord, run.answers);
  const std::optional<platform::FolderSpace> workSpace = platform::spaceOf(workFolder);
  if (!workSpace) {
    return;
  }
  const auto refuse = [](std::uint64_t needed, const std::string& what, const std::string& folder,
                         std::uint64_t free) {
    base::raise(base::ErrorCode::DiskFull, "the answers need at least " + sizeText(needed) +
                                               " for " + what + " in " + folder + ", and " +
                                               sizeText(free) + " is free there");
  };
  if (least.workFile > workSpace->freeBytes) {
    refuse(least.workFile, "the work file", workFolder, workSpace->freeBytes);
  }
  if (!catalogPath || !platform::wouldAppend(*catalogPath)) {
    return;
  }
  const std::string catalogFolder(platform::folderOf(*catalogPath));
  const std::optional<platform::FolderSpace> catalogSpace = platform::spaceOf(catalogFolder);
  if (!catalogSpace) {
    return;
  }
  if (catalogSpace->device == workSpace->device) {
    if (least.workFile + least.catalogGrowth > workSpace->freeBytes) {
      refuse(least.workFile + least.catalogGrowth,
             "the work file and the catalog's growth together (the work file goes only once "
             "the catalog is complete)",
             workFolder, workSpace->freeBytes);
    }
  } else if (least.catalogGrowth > catalogSpace->freeBytes) {
    refuse(least.catalogGrowth, "the catalog's growth", catalogFolder, catalogSpace->freeBytes);
  }
}

// The work file and the catalog, watched for Ctrl+C and shown as a
// progress line while they are written; the line is gone when this returns
// or throws.
platform::Appended writeSystem(RunWorld& world, RunState& run, RunMode mode,
                               const std::optional<std::string>& catalogPath) {
  const WritingProgress plan = planOf(run.settings, mode);
  WritingMonitor monitor(world.console, world.clock, plan);
  run.writer.setWatch(&monitor);
  run.channels.watchWaits(monitor.keysWatch());
  struct Unwatch {
    RunState& run;
    ~Unwatch() {
      run.writer.setWatch(nullptr);
      run.channels.watchWaits(nullptr);
    }
  } unwatch{run};

  run.writer.openWorkFile(run.seedWord, run.answers);
  refuseWhatCannotFit(run, mode, world.folder.empty() ? platform::currentDirectory() : world.folder,
                      catalogPath);
  // A long run converts its work file into the catalog while it writes it;
  // after the watch is set, so the converting thread is gone before the
  // watch goes.
  output::AlongsideRewrite rewrite(
      run.writer, run.channels, run.settings.catalogName,
      output::followingPays(plan.planets + plan.asteroids, platform::usableCores()));
  // Taken back before the follower goes.
  struct Unfollow {
    WritingMonitor& monitor;
    ~Unfollow() { monitor.followCatalog(nullptr); }
  } unfollow{monitor};
  if (rewrite.following()) {
    monitor.followCatalog(&rewrite);
  }
  output::RecordSink& sink = run.textureNotes ? static_cast<output::RecordSink&>(*run.textureNotes)
                                              : static_cast<output::RecordSink&>(*run.plotting);
  if (writesPlanets(mode)) {
    generation::generatePlanets(run.settings, run.random, sink);
  }
  // In the first mode the asteroids continue the planets' random sequence.
  if (writesAsteroids(mode)) {
    generation::generateAsteroids(run.settings, run.random, sink);
  }
  run.writer.writeTrailer();
  return rewrite.finish(&monitor, monitor.keysWatch());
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
  run.answers.menuDigit = choice;
  readSettings(console, mode, run.settings, &run.answers.lines);
  // The last answer is in: the cursor stands where it went after the Enter
  // while the system is written, not behind the answer.
  console.refresh();

  // The catalog's names are looked at beside the writing, up to the length
  // the catalog has now: what the run appends is not read.
  const std::optional<std::string> catalogPath = platform::acceptedHostPathOf(
      run.settings.catalogName + ".ssc",
      world.folder.empty() ? platform::currentDirectory() : world.folder);
  const std::vector<output::NameRun> names = namesDefined(mode, run.settings);
  output::DefinitionScan definitions(
      names, output::catalogNameOf(run.settings.starName, platform::cp437CodePoint));
  std::optional<platform::FileScan> scan;
  if (catalogPath && platform::lengthOf(*catalogPath).value_or(0) > 0) {
    scan.emplace(*catalogPath, [&definitions](std::string_view bytes) { definitions.feed(bytes); });
  }

  // Whether Celestia knows the star is read beside the writing, from the
  // files of Celestia's data.
  std::optional<KnownStarsReading> knownStars;
  if (!world.newStar) {
    knownStars.emplace(run.settings.starName);
  }

  run.judged = std::make_unique<WrittenBodies>(run.settings.starName);
  run.plotting = std::make_unique<plot::PlottingSink<output::WorkFileWriter>>(
      run.writer, world.picture ? beltPlacer() : nullptr, run.judged.get(),
      world.picture.has_value());
  if (world.textures) {
    run.textureNotes = std::make_unique<paint::TextureNotes>(*run.plotting);
  }
  // The painting's progress line goes on from the writing's.
  const std::chrono::nanoseconds writingStarted = world.clock.monotonic();
  const platform::Appended catalog = writeSystem(world, run, mode, catalogPath);
  // The catalog is complete: from here on a failure takes nothing back.
  run.channels.keepFiles(platform::Channel::Work);
  // The scan read the catalog as it was before this run held it; when a
  // dead run's bytes were put back since, or another run appended
  // meanwhile, the text this run appends to is read again, as it is now.
  const std::optional<platform::DiskFiles::FoundText> found =
      run.channels.foundText(platform::Channel::Catalog);
  bool scanned =
      scan && scan->finish() && found && scan->readTextOf(found->file, found->length, found->start);
  if (scan && !scanned && found) {
    definitions = output::DefinitionScan(
        names, output::catalogNameOf(run.settings.starName, platform::cp437CodePoint));
    scanned = run.channels.readFoundText(
        platform::Channel::Catalog,
        [&definitions](std::string_view bytes) { definitions.feed(bytes); });
  }
  if (scanned) {
    definitions.finish();
  }
  run.warnings = writtenWarnings(mode, run.settings, run.answers.lines, *run.judged,
                                 scanned ? &definitions.star() : nullptr);
  if (scanned) {
    for (std::string& line : clashWarnings(catalog.path, names, definitions.found())) {
      run.warnings.push_back(std::move(line));
    }
  }
  run.written = WrittenCatalog{catalog.path, catalog.grewBy, run.writer.bodies(), run.seedWord};
  output::runDeleteCommand(world.interpreter);
  if (knownStars) {
    if (std::optional<std::string> line = knownStars->warning(catalog.path)) {
      run.warnings.push_back(std::move(*line));
    }
  }
  if (world.newStar) {
    writeNewStar(world.folder, run.settings.catalogName, run.settings.starName, run.seedWord,
                 *world.newStar, run.warnings);
  }
  if (world.picture) {
    const plot::PictureCaption caption{run.settings.catalogName + ".ssc", run.seedWord,
                                       remakeCommand(run.answers, run.seedWord, *world.picture)};
    writePicture(*world.picture, run.plotting->notes().system(), caption, catalog.path);
  }
  if (run.textureNotes) {
    const PaintedTextures textures =
        paintTextures(texturesFolderOf(catalog.path), run.textureNotes->names(), world.console,
                      world.clock, writingStarted);
    if (std::optional<std::string> kept = keptTexturesLine(textures)) {
      run.warnings.push_back(std::move(*kept));
    }
  }
  // A signal that came after the last wait still ends the run as that
  // signal; with the catalog complete nothing is taken back.
  platform::checkSignals();
}

RunEnding runProgram(RunWorld& world) {
  // Made within the run, whose first allocations these are.
  std::optional<RunState> run;
  // Every way out but the normal end: what the run began in its files is
  // taken back, unless the catalog is already complete (then nothing is left
  // to take back, and the work file, spent, is removed if it is still
  // there).
  const auto takeBackFiles = [&run]() noexcept {
    if (run) {
      run->channels.rollBack();
    }
  };
  int status = kExitSuccess;
  std::vector<std::string> notes;
  try {
    run.emplace(world.folder);
    if (world.interpreter.startsAProgram()) {
      // That program is given the work file to delete, and may keep it
      // instead: it must not find the catalog's text punched out of it.
      run->channels.setPunchStep(0);
    }
    runMainSequence(world, *run);
    run->channels.closeAll();
    world.console.refresh();
    if (run->written) {
      notes = run->warnings;
    }
  } catch (const base::RunTimeError& error) {
    status = reportRunTimeError(world.console, error, takeBackFiles);
    addPlainLine(notes, error);
    if (run && !notes.empty()) {
      try {
        const std::string typed = run->settings.catalogName;
        const std::optional<std::string> catalogPath = platform::acceptedHostPathOf(
            typed + ".ssc", world.folder.empty() ? platform::currentDirectory() : world.folder);
        notes.back().append(catalogFolderNote(error, typed, catalogPath.value_or("")));
      } catch (...) {
        // The plain line stands without it: memory or the current folder
        // is gone.
      }
    }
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
      const base::RunTimeError error = outOfMemory();
      status = reportRunTimeError(world.console, error, takeBackFiles);
      addPlainLine(notes, error);
    } catch (const std::bad_alloc&) {
      takeBackFiles();
      status = kExitError;
    }
  }
  if (run) {
    try {
      const std::vector<std::string> mended = mendedLines(run->channels.mended());
      notes.insert(notes.begin(), mended.begin(), mended.end());
    } catch (const std::bad_alloc&) {
      // Only the lines about what was put in order are lost.
    }
  }
  return {status, run ? std::move(run->written) : std::nullopt, std::move(notes)};
}

}  // namespace control
