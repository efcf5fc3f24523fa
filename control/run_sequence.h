// The single run of the program, from the first screen clear to the end:
// seed, menu, prompts, then the output steps of the chosen mode. A failure in
// any step ends the run through the run-time error report.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/run_report.h"
#include "control/written_bodies.h"
#include "generation/random_source.h"
#include "generation/seed_source.h"
#include "generation/system_settings.h"
#include "output/recorded_answers.h"
#include "output/work_file_writer.h"
#include "paint/texture_notes.h"
#include "platform/files/disk_files.h"
#include "platform/process/clock.h"
#include "platform/process/command_interpreter.h"
#include "platform/screen/console.h"
#include "platform/screen/cp437.h"
#include "plot/plotting_sink.h"

namespace control {

// What a run takes from outside: where its keys come from and its screen
// goes, where its seed comes from, who runs the command that deletes the
// work file, the folder its file names are taken against (empty: the
// process's current directory when a file opens), the clock that times its
// writing, where the picture of the system goes (--plot), if anywhere, and
// whether the star is written too (--new-star) and the textures its
// catalog names are painted (--textures).
struct RunWorld {
  platform::Console& console;
  generation::SeedSource& seed;
  platform::CommandInterpreter& interpreter;
  std::string folder;
  platform::Clock& clock;
  std::optional<std::string> picture{};
  // The spectral type of the star to write beside the catalog (--new-star),
  // if it is to be written.
  std::optional<std::string> newStar{};
  bool textures = false;
};

// Everything that lives for the whole run.
struct RunState {
  explicit RunState(const std::string& folder) : channels(folder) {}

  generation::SystemSettings settings;
  // The menu digit and the accepted answer lines, for the header.
  output::RecordedAnswers answers;
  generation::RandomSource random;
  std::uint16_t seedWord = 0;
  platform::DiskFiles channels;
  output::WorkFileWriter writer{channels, platform::cp437CodePoint};
  // What the reader makes of the bodies written, judged on their way.
  std::unique_ptr<WrittenBodies> judged;
  // In front of the writer: it notes the records on their way, for the
  // judging and, when the run draws one, for the picture.
  std::unique_ptr<plot::PlottingSink<output::WorkFileWriter>> plotting;
  // In front of both when the run paints textures: it notes the names.
  std::unique_ptr<paint::TextureNotes> textureNotes;
  // Set once the catalog is complete; from then on a failure takes nothing
  // back.
  std::optional<WrittenCatalog> written;
  // What the reader will not load as the answers meant, for a run that
  // writes its catalog.
  std::vector<std::string> warnings;
};

// The steps of a run; returns at the normal end and after option 4. Every
// other end is thrown: a failure's RunTimeError, BreakRequest for Ctrl+C at
// a prompt or while the system is written, SignalEnding for a signal
// recorded by a wait, a block hand-over or the run's last step.
void runMainSequence(RunWorld& world, RunState& run);

struct RunEnding {
  int status;
  // What was written, when the run got as far as a complete catalog.
  std::optional<WrittenCatalog> written;
  // Lines for standard error once the terminal is given back: what the
  // run found another run had left in its files and put in order
  // (mended_report.h), then the plain words after an error report or the
  // warnings after a run that wrote.
  std::vector<std::string> notes;
};

// The whole program behind main: runs the sequence and turns every way it
// can end into the exit status (exit_status.h). A run that ends before its
// catalog is complete leaves the work file and the catalog as they were.
// Memory that runs out anywhere in the run (std::bad_alloc) ends it through
// the error report as "Out of memory", like any other error.
RunEnding runProgram(RunWorld& world);

}  // namespace control
