// Line entry: one question, one accepted answer. Each call writes the prompt
// and "? " at the cursor, lets the user edit one line there and converts it;
// a refused line is shown as refused and the question is asked again, as
// often as needed, so the caller only ever receives an accepted value.
//
// Both leave the cursor at column 1 of the row below the answer. Ctrl+C
// throws BreakRequest; the end of redirected input raises "Input past end of
// file"; a signal recorded while a key is awaited throws SignalEnding.
#pragma once

#include <string>
#include <string_view>

#include "platform/screen/console.h"

namespace control {

// The accepted text, 0 to 255 characters. `acceptedLine`, when given, gets
// the line as it stood at the Enter that was accepted.
std::string promptString(platform::Console& console, std::string_view prompt,
                         std::string* acceptedLine = nullptr);

// The accepted number as a single-precision value.
float promptNumber(platform::Console& console, std::string_view prompt,
                   std::string* acceptedLine = nullptr);

}  // namespace control
