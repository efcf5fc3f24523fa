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
  // Puts the seed word made of bits 32..63 of the double into bits 8..23 of
  // the state.
  void reseed(double value);

  [[nodiscard]] std::uint32_t state() const { return state_; }
  void setState(std::uint32_t state) { state_ = state & 0xFFFFFFU; }

 private:
  std::uint32_t state_ = kStartState;
};

// The local time of day in seconds since midnight, to the hundredth, as a
// single: the whole hundredths divided by 100 in extended precision.
float clockSeconds(int hours, int minutes, int seconds, int hundredths);

}  // namespace generation
