// The moon records of one planet, written directly behind the planet's
// record: 13 draws per moon, in a fixed order, then its 26 lines. A stored
// value beyond the single range raises Overflow.
// What the sink throws ends the run too: in a run the work file writer
// raises a failed write, throws SignalEnding for a recorded signal and
// BreakRequest for Ctrl+C (work_file_writer.h).
#pragma once

#include <string_view>

#include "generation/random_source.h"
#include "generation/system_settings.h"
#include "output/record_sink.h"

namespace generation {

// Writes moons 1 to moonCount (cut down) of the planet named planetName,
// whose stored radius is planetRadius. Reads starName and
// planetMaxEccentricity of the settings.
void generateMoons(const SystemSettings& settings, RandomSource& random, output::RecordSink& sink,
                   std::string_view planetName, float planetRadius, float moonCount);

}  // namespace generation
