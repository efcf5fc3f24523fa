// The line that explains an error report in plain words, for standard error
// once the terminal is given back: "vornhelm: ", the report's message, then
// what failed (a file by its full path, an answer by its question) and why,
// as the raising step put it.
#pragma once

#include <string>

#include "base/error_code.h"

namespace control {

std::string plainLine(const base::RunTimeError& error);

}  // namespace control
