// The asteroid records of a run: 11 draws per asteroid, two before its record
// and nine while it is written, each at its line. Asteroids are independent
// of one another; only the random state carries over. A value beyond the
// single range raises Overflow.
// What the sink throws ends the run too: in a run the work file writer
// raises a failed write, throws SignalEnding for a recorded signal and
// BreakRequest for Ctrl+C (work_file_writer.h).
#pragma once

#include "generation/random_source.h"
#include "generation/system_settings.h"
#include "output/record_sink.h"

namespace generation {

// Writes asteroids 1 to asteroidCount (cut down).
void generateAsteroids(const SystemSettings& settings, RandomSource& random,
                       output::RecordSink& sink);

}  // namespace generation
