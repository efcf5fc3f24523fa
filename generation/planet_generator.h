// The planet records of a run, each followed by its moons' records: 15 draws
// per planet (14 before its record, the moon count after it), placed outward
// by a running semi-major axis. A stored value beyond the single range raises
// Overflow.
// What the sink throws ends the run too: in a run the work file writer
// raises a failed write, throws SignalEnding for a recorded signal and
// BreakRequest for Ctrl+C (work_file_writer.h).
#pragma once

#include "generation/random_source.h"
#include "generation/system_settings.h"
#include "output/record_sink.h"

namespace generation {

// How much one planet's fourth draw r adds to the running Period:
// r × kPeriodGrowth × 0.5, so 5 on average and below 10. Period is in years;
// the sun's planets step from 1 (Earth) through 1.9, 12 and 29, so ten
// planets end near half a century and no planet is faster than the one
// inside it. Only the Period lines depend on it; every other value and
// the draws do not. The worked examples' fixture holds the Period line it
// gives the worked planet (0.8408053).
inline constexpr float kPeriodGrowth = 20.0F;

// Writes planets 1 to planetCount (cut down) and their moons.
void generatePlanets(const SystemSettings& settings, RandomSource& random,
                     output::RecordSink& sink);

}  // namespace generation
