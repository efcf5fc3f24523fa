#include "generation/extended.h"

#include "control/error_code.h"

namespace generation {

float store(Extended value, control::SourcePlace where) {
  const auto single = static_cast<float>(value);
  if (std::isinf(single)) {
    control::raise(control::ErrorCode::Overflow, where);
  }
  return single;
}

}  // namespace generation
