// The four-line menu and the key poll that picks an option.
#pragma once

#include "platform/screen/console.h"

namespace control {

inline constexpr int kExitOption = 4;

// Writes the four menu lines at rows 1 to 4, column 1; the cursor ends at
// row 5, column 1.
void drawMenu(platform::Console& console);

// Redraws the menu and polls once per pass until a key "1" to "4" arrives;
// returns 1 to 4. The end of redirected input counts as option 4. A signal
// recorded while it waits for a key ends the run (SignalEnding).
int readMenuChoice(platform::Console& console);

}  // namespace control
