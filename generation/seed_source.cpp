/*
 * Turns one clock reading into a seed word, by way of single-precision seconds since midnight
 * widened to double.
 */
#include "generation/seed_source.h"

#include "generation/random_source.h"

namespace generation {

std::uint16_t ClockSeed::seedWord() {
  const platform::TimeOfDay now = clock_.timeOfDay();
  return RandomSource::seedWordOf(
      static_cast<double>(clockSeconds(now.hours, now.minutes, now.seconds, now.hundredths)));
}

}  // namespace generation
