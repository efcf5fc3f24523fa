// The screen model's rows as text, for the tests that compare what a step
// drew; the program reads cells one by one and has no use for them.
#pragma once

#include <string>

#include "platform/screen/screen.h"

namespace platform {

// The 80 bytes of a row, 1 to 25.
[[nodiscard]] std::string rowText(const Screen& screen, int row);
// The row without its trailing blanks.
[[nodiscard]] std::string rowTrimmed(const Screen& screen, int row);

}  // namespace platform
