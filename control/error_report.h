// The run-time error report: the one place that tells the user about a
// failure. It writes the message and place at the console cursor (or to
// standard output when that is not the console), takes back the run's
// files, asks for a key when both standard input and output are the console, and
// gives the exit status for the program to end with.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/error_code.h"
#include "platform/screen/console.h"

namespace control {

// The message of a code; "Unprintable error" for a code without one.
std::string_view messageText(int code);

// "hhhh:hhhh", uppercase.
std::string placeText(std::uint32_t place);

// takeBackFiles closes every file the run has open and takes back what the
// run began in them (unless its catalog is complete); it must not throw. It
// is called before the closing request, which the report then waits for; a
// signal recorded during that wait ends the report at once with 128 + its
// number as the status (nothing is thrown). The report takes a little memory
// for its lines; the run hands it "Out of memory" after std::bad_alloc.

int reportRunTimeError(platform::Console& console, const base::RunTimeError& error,
                       const std::function<void()>& takeBackFiles);
int reportBreak(platform::Console& console, const std::function<void()>& takeBackFiles);

}  // namespace control
