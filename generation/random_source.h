// The one uniform random source of a run: a 24-bit linear congruential
// generator whose draws are exact multiples of 2^-24 in [0, 1).
#pragma once

#include <cstdint>

namespace generation {

class RandomSource {
 public:
  static constexpr std::uint32_t kStartState = 0x050000;

  // Advances the state one step and returns state / 2^24.
  float draw();
  // Puts the seed word into bits 8..23 of the state; bits 0..7 stay, so
  // before the first draw the state becomes seedWord x 256.
  void seed(std::uint16_t seedWord);
  // seed() with the seed word of the double (seedWordOf).
  void reseed(double value) { seed(seedWordOf(value)); }

  // Bits 32..47 of the double's pattern XOR bits 48..63.
  static std::uint16_t seedWordOf(double value);

  [[nodiscard]] std::uint32_t state() const { return state_; }
  void setState(std::uint32_t state) { state_ = state & 0xFFFFFFU; }

 private:
  std::uint32_t state_ = kStartState;
};

// The local time of day in seconds since midnight, to the hundredth, as a
// single: the whole hundredths divided by 100 in extended precision.
float clockSeconds(int hours, int minutes, int seconds, int hundredths);

}  // namespace generation
