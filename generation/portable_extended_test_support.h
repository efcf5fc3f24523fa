// Operands for holding PortableExtended against the x87: the hard cases by
// kind, and a fixed stream of random ones spread over exponents, lengths of
// significand and the distances between two operands that matter to
// alignment and rounding.
#pragma once

#include <cstdint>
#include <vector>

#include "generation/portable_extended.h"

namespace generation {

// One operation of the format, named for messages and for the sweep.
enum class ExtendedOperation { Add, Subtract, Multiply, Divide, Floor, FromSingle, ToSingle };

// A fixed pseudo-random stream (splitmix64).
class OperandStream {
 public:
  explicit OperandStream(std::uint64_t seed) : state_(seed) {}

  std::uint64_t nextWord();
  // Any finite value or an infinity, most near 2^0, some subnormal and some
  // at the format's ends.
  PortableExtended next();
  // A second operand for a, at a distance of exponents that alignment and
  // cancellation care about.
  PortableExtended partnerOf(PortableExtended a);
  // A value near the single range: its ends, its subnormals and halfway
  // points of its significands.
  PortableExtended nearSingles();

 private:
  std::uint64_t significand(bool subnormal);
  std::uint64_t state_;
};

// Values every test pair takes from: zeros, ones, the ends of both formats,
// ties and carries.
std::vector<PortableExtended> hardCases();

}  // namespace generation
