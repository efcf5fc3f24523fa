// PortableExtended held against the x87 itself, where long double is the
// x87 format (x86-64): each operation on the same operands in both, the
// results compared bit for bit. The unit tests run it on a million operands
// an operation; the sweep (tests/extended_sweep.cpp) on as many as asked.
#pragma once

#include <cfloat>
#include <cstdint>
#include <string>
#include <string_view>

#include "generation/portable_extended.h"
#include "generation/portable_extended_test_support.h"

#if LDBL_MANT_DIG == 64
#define VORNHELM_X87_AT_HAND 1

namespace generation {

std::string_view nameOf(ExtendedOperation operation);

// Whether the operation gives the same bits both ways (a NaN matches any
// NaN); for the one-operand operations b is not used.
bool agreesWithTheX87(ExtendedOperation operation, PortableExtended a, PortableExtended b);
std::string describeDisagreement(ExtendedOperation operation, PortableExtended a,
                                 PortableExtended b);

struct ComparisonCount {
  std::uint64_t compared = 0;
  std::uint64_t differing = 0;
  std::string firstDisagreement;
};

// count random operand sets from the stream of that seed.
ComparisonCount compareWithTheX87(ExtendedOperation operation, std::uint64_t count,
                                  std::uint64_t seed);

}  // namespace generation
#endif
