// The single run of the program, from the first screen clear to the end:
// seed, menu, prompts, then the output steps of the chosen mode. A failure in
// any step ends the run through the run-time error report.
#pragma once

#include "generation/random_source.h"
#include "generation/system_settings.h"
#include "output/work_file_writer.h"
#include "platform/channels.h"
#include "platform/console.h"
#include "platform/cp437.h"

namespace control {

// Everything that lives for the whole run.
struct RunState {
  generation::SystemSettings settings;
  generation::RandomSource random;
  platform::Channels channels;
  output::WorkFileWriter writer{channels, platform::cp437CodePoint};
};

// The steps of a run; raises on failure, returns at the normal end and after
// option 4.
void runMainSequence(platform::Console& console, RunState& run);

// The whole program behind main: runs the sequence and turns every way it
// can end into the exit status (0 normal end and option 4, 1 after the error
// report, 130 after the break ending, 128 + N after signal N).
int runProgram(platform::Console& console);

}  // namespace control
