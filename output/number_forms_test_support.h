// For tests and benchmarks: the number text forms as strings (the run writes
// them through formatStr, which allocates nothing).
#pragma once

#include <string>

#include "output/number_text.h"

namespace output {

// The STR form of a single.
inline std::string strForm(float value) {
  NumberBuffer buffer{};
  formatStr(value, buffer);
  return {buffer.text, buffer.length};
}

// The print form: the STR form and one blank.
inline std::string printForm(float value) {
  return strForm(value) + ' ';
}

}  // namespace output
