// Single-precision arithmetic as every generator formula uses it: a formula
// is evaluated from its operands in the order written in the x87 extended
// format (64-bit significand, round to nearest even after each operation) and
// rounded to single when it is stored. floor works on the extended
// intermediate.
//
// Where long double is that format (x86-64), the hardware evaluates it; on
// every other architecture, and in builds with VORNHELM_PORTABLE_EXTENDED,
// PortableExtended does the same in integers, to the same bits.
//
// store() raises Overflow (code 6) when rounding to single gives infinity; a
// value that rounds to the largest finite single is stored as that value.
#pragma once

#include <cfloat>
#include <cmath>

#include "base/error_code.h"
#include "generation/portable_extended.h"

#if LDBL_MANT_DIG == 64 && !defined(VORNHELM_PORTABLE_EXTENDED)
#define VORNHELM_HARDWARE_EXTENDED 1
#endif

namespace generation {

#ifdef VORNHELM_HARDWARE_EXTENDED
using Extended = long double;

inline Extended floorOf(Extended value) {
  return std::floor(value);
}
#else
using Extended = PortableExtended;
#endif

// Half an ulp above the largest single, 2^128 - 2^103: from this magnitude on
// rounding to single gives infinity (the tie goes to the even neighbour,
// infinity, since the largest single has an odd significand). Exact in a
// double, so a typed answer's double is held against it as it is.
inline constexpr double kRoundsToInfinity = 0x1.FFFFFFp+127;

// Rounds to single; an infinite result raises Overflow.
float store(Extended value, base::SourcePlace where = base::SourcePlace::current());

// The decimal constants that are not exact in binary are the nearest singles.
inline constexpr float kHundredth = 0.01F;  // 0x3C23D70A
inline constexpr float kTwentieth = 0.05F;  // 0x3D4CCCCD
inline constexpr float kTenth = 0.1F;       // 0x3DCCCCCD

}  // namespace generation
