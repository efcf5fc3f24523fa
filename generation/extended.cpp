#include "generation/extended.h"

#include <cmath>

#include "base/error_code.h"

namespace generation {

float store(Extended value, base::SourcePlace where) {
#ifdef VORNHELM_HARDWARE_EXTENDED
  // Tested before the conversion, which is defined only within the single
  // range.
  const bool overflows = value >= kRoundsToInfinity || value <= -kRoundsToInfinity;
#else
  // The portable conversion rounds to infinity exactly from that magnitude.
  const bool overflows = std::isinf(static_cast<float>(value));
#endif
  if (overflows) {
    base::raise(base::ErrorCode::Overflow,
                "a value of the system comes out beyond 3.402823E+38, the largest a "
                "single-precision number holds; answer smaller counts, sizes, distances or "
                "factors",
                where);
  }
  return static_cast<float>(value);
}

}  // namespace generation
