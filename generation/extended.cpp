#include "generation/extended.h"

#include "base/error_code.h"

namespace generation {
namespace {

// Half an ulp above the largest single, 2^128 - 2^103: from here on rounding
// to single gives infinity (the tie goes to the even neighbour, infinity,
// since the largest single has an odd significand). Testing before the
// conversion keeps it within the single range, where it is well defined.
constexpr Extended kRoundsToInfinity = 0x1.FFFFFFp+127L;

}  // namespace

float store(Extended value, base::SourcePlace where) {
  if (value >= kRoundsToInfinity || value <= -kRoundsToInfinity) {
    base::raise(base::ErrorCode::Overflow, where);
  }
  return static_cast<float>(value);
}

}  // namespace generation
