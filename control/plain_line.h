// The line that explains an error report in plain words, for standard error
// once the terminal is given back: "vornhelm: ", the report's message, then
// what failed (a file by its full path, an answer by its question) and why,
// as the raising step put it.
#pragma once

#include <string>
#include <string_view>

#include "base/error_code.h"

namespace control {

std::string plainLine(const base::RunTimeError& error);

// For a "Path not found" of the catalog at `catalogPath` (its host path)
// that comes from a folder on its way: a few words to add to the plain
// line, saying that -C DIR takes any folder, and naming the first folder
// part of the typed name that the name rules count down to another name
// ("addonsdir" to "addonsdi.r"), so a user who made the folder as typed
// sees why it was not found. Empty for any other error.
std::string catalogFolderNote(const base::RunTimeError& error, std::string_view typedCatalogName,
                              std::string_view catalogPath);

}  // namespace control
