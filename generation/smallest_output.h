// The least a run's answers can write: a lower bound of the work file's
// length and of what the catalog grows by, so a run that cannot fit can be
// told before it writes. Each record is counted at its smallest (every
// number in its shortest form, every moon count at 0), so the bound never
// exceeds what a run writes; it is no estimate.
#pragma once

#include <cstdint>

#include "generation/system_settings.h"
#include "output/recorded_answers.h"

namespace generation {

struct SmallestOutput {
  std::uint64_t workFile = 0;
  std::uint64_t catalogGrowth = 0;
};

// For the records of the planets (when `planets`) and of the asteroids
// (when `asteroids`), with the header and trailer of seed `seedWord` and
// the answers recorded. Computes nothing from the answers' numbers, so it
// cannot overflow.
SmallestOutput smallestOutput(const SystemSettings& settings, bool planets, bool asteroids,
                              std::uint16_t seedWord, const output::RecordedAnswers& answers);

}  // namespace generation
