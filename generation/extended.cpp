#include "generation/extended.h"

#include "base/error_code.h"

namespace generation {

float store(Extended value, base::SourcePlace where) {
  if (value >= kRoundsToInfinity || value <= -kRoundsToInfinity) {
    base::raise(base::ErrorCode::Overflow, where);
  }
  return static_cast<float>(value);
}

}  // namespace generation
