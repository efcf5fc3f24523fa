#include "generation/random_source.h"

#include <bit>

#include "generation/extended.h"

namespace generation {
namespace {

constexpr std::uint32_t kMultiplier = 16'598'013;  // 0xFD43FD
constexpr std::uint32_t kIncrement = 12'820'163;   // 0xC39EC3
constexpr std::uint32_t kStateMask = 0xFFFFFF;     // modulus 2^24
constexpr float kOneOverModulus = 1.0F / 16'777'216.0F;

}  // namespace

float RandomSource::draw() {
  // 64-bit product: the state times the multiplier needs 48 bits.
  state_ =
      static_cast<std::uint32_t>((std::uint64_t{state_} * kMultiplier + kIncrement) & kStateMask);
  // Exact: a 24-bit whole number scaled by a power of two.
  return static_cast<float>(state_) * kOneOverModulus;
}

void RandomSource::seed(std::uint16_t seedWord) {
  state_ = (state_ & 0xFFU) | (std::uint32_t{seedWord} << 8U);
}

std::uint16_t RandomSource::seedWordOf(double value) {
  const auto pattern = std::bit_cast<std::uint64_t>(value);
  return static_cast<std::uint16_t>(((pattern >> 32U) ^ (pattern >> 48U)) & 0xFFFFU);
}

float clockSeconds(int hours, int minutes, int seconds, int hundredths) {
  const int whole = ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths;
  const Extended quotient = static_cast<Extended>(whole) / 100;
  return static_cast<float>(quotient);
}

}  // namespace generation
