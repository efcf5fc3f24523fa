// The prompts of each mode, in their fixed order, filling generation::SystemSettings.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control/run_mode.h"
#include "generation/system_settings.h"
#include "platform/screen/console.h"

namespace control {

// Asks the prompts of the mode one below the other from the cursor on and
// stores each answer in its field; the fields the mode does not ask keep
// their values; ends the run as line entry does (line_entry.h).
// `acceptedLines`, when given, gets each accepted line as it stood at Enter,
// in the order asked.
void readSettings(platform::Console& console, RunMode mode, generation::SystemSettings& settings,
                  std::vector<std::string>* acceptedLines = nullptr);

// The prompt that fills the field, by the field's place in the settings:
// the question an answer is named by.
std::string_view promptOf(std::string generation::SystemSettings::*field);
std::string_view promptOf(float generation::SystemSettings::*field);

// Where the mode asks the prompt among its answers (0 for the first), if it
// asks it at all.
std::optional<std::size_t> askedAt(RunMode mode, std::string_view prompt);

}  // namespace control
