// Pieces the three generators share: the draw taken into extended precision,
// where every formula starts, and names built from a prefix and a number.
#pragma once

#include <string>
#include <string_view>

#include "generation/extended.h"
#include "generation/random_source.h"
#include "output/number_text.h"

namespace generation {

// One draw, widened exactly, so the formula that uses it runs in extended
// precision from its first operation to the store.
inline Extended nextDraw(RandomSource& random) {
  return random.draw();
}

// Replaces text with prefix followed by the STR form of number. The caller
// keeps text from record to record, so a long run does not allocate per name.
inline void formName(std::string& text, std::string_view prefix, float number) {
  output::NumberBuffer digits{};
  output::formatStr(number, digits);
  text.assign(prefix);
  text.append(digits.text, digits.length);
}

}  // namespace generation
