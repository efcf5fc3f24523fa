// The run-time error report: the one place that tells the user about a
// failure. It writes the message and place at the console cursor (or to
// standard output when that is not the console), closes every open file,
// asks for a key when both standard input and output are the console, and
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

// closeEveryFile writes out and closes every open channel; it must not throw.
int reportRunTimeError(platform::Console& console, const base::RunTimeError& error,
                       const std::function<void()>& closeEveryFile);
int reportBreak(platform::Console& console, const std::function<void()>& closeEveryFile);

}  // namespace control
