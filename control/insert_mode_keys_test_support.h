// For the line editor's tests and fuzz target: which keys the key table
// says turn insert mode off, and which toggle it. Every other key must leave
// the flag as it was. Written from the table, apart from the editor's own
// switch, so the two can be held against each other.
#pragma once

#include "platform/screen/keys.h"

namespace control {

[[nodiscard]] bool turnsInsertOff(platform::Key key);
[[nodiscard]] bool togglesInsert(platform::Key key);

}  // namespace control
