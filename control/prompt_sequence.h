// The prompts of each mode, in their fixed order, filling generation::SystemSettings.
#pragma once

#include "control/run_mode.h"
#include "generation/system_settings.h"
#include "platform/screen/console.h"

namespace control {

// Asks the prompts of the mode one below the other from the cursor on and
// stores each answer in its field; the fields the mode does not ask keep
// their values. Ends the run as line entry does (line_entry.h).
void readSettings(platform::Console& console, RunMode mode, generation::SystemSettings& settings);

}  // namespace control
