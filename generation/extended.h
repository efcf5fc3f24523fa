// Single-precision arithmetic as every generator formula uses it: a formula
// is evaluated from its operands in the order written in the x87 extended
// format (64-bit significand, round to nearest even after each operation) and
// rounded to single when it is stored. floor works on the extended
// intermediate.
//
// store() raises Overflow (code 6) when rounding to single gives infinity; a
// value that rounds to the largest finite single is stored as that value.
#pragma once

#include <cfloat>
#include <cmath>

#include "base/error_code.h"

static_assert(LDBL_MANT_DIG == 64,
              "Vornhelm needs long double to be the 80-bit extended format (x86-64): its "
              "generated values are defined by extended-precision evaluation");

namespace generation {

using Extended = long double;

// Half an ulp above the largest single, 2^128 - 2^103: from this magnitude on
// rounding to single gives infinity (the tie goes to the even neighbour,
// infinity, since the largest single has an odd significand). Testing against
// it before a conversion keeps the conversion within the single range, where
// it is well defined. Typed answers and stored results overflow alike.
inline constexpr Extended kRoundsToInfinity = 0x1.FFFFFFp+127L;

// Rounds to single; an infinite result raises Overflow.
float store(Extended value, base::SourcePlace where = base::SourcePlace::current());

inline Extended floorOf(Extended value) {
  return std::floor(value);
}

// The decimal constants that are not exact in binary are the nearest singles.
inline constexpr float kHundredth = 0.01F;  // 0x3C23D70A
inline constexpr float kTwentieth = 0.05F;  // 0x3D4CCCCD
inline constexpr float kTenth = 0.1F;       // 0x3DCCCCCD

}  // namespace generation
