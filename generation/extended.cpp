/*
 * Narrows an extended value to single, raising Overflow at the caller's place when the result
 * would be infinite.
 */
#include "generation/extended.h"

#include "base/error_code.h"

namespace generation {

float store(Extended value, base::SourcePlace where) {
  // A NaN fails both comparisons and goes on to the cast.
  if (value >= kRoundsToInfinity || value <= -kRoundsToInfinity) {
    base::raise(base::ErrorCode::Overflow,
                "a value of the system comes out beyond 3.402823E+38, the largest a "
                "single-precision number holds; answer smaller counts, sizes, distances or "
                "factors",
                where);
  }
  return static_cast<float>(value);
}

}  // namespace generation
