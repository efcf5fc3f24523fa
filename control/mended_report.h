// What a run tells its user, on standard error after the terminal is given
// back, about files it found as another run had left them and put in order
// before its own work (platform::Mended): one line each, starting
// "vornhelm: ".
#pragma once

#include <string>
#include <vector>

#include "platform/files/disk_files.h"

namespace control {

std::vector<std::string> mendedLines(const std::vector<platform::Mended>& mended);

}  // namespace control
