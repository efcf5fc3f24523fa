// The textures of a run (--textures), once its catalog is complete: each
// texture its records name that the catalog's textures/medres folder does
// not hold yet is painted (paint/) beside the run, on up to four threads,
// and written whole or not at all, in the order the records named them. A
// name that is taken (an author's own painting, or anything else) is never
// written over. A failure ends the run through the error report like any
// other, but takes nothing back: the catalog and the textures written so far
// stay, and a texture half written is not there.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/clock.h"
#include "platform/screen/console.h"

namespace control {

// Where Celestia looks first for the textures of the catalog at
// `catalogPath`: textures/medres in the catalog's own folder.
std::string texturesFolderOf(const std::string& catalogPath);

struct PaintedTextures {
  std::string folder;
  std::vector<std::string> painted;
  std::vector<std::string> kept;  // there already, left as they were
};

// Makes `folder` (and the folders on the way) when missing and paints the
// textures of `names` it does not hold. `since` is when the run began to
// write, for the progress line (painting_line.h).
PaintedTextures paintTextures(const std::string& folder, const std::vector<std::string>& names,
                              platform::Console& console, platform::Clock& clock,
                              std::chrono::nanoseconds since);

// The line for standard error that names the textures kept, if any.
std::optional<std::string> keptTexturesLine(const PaintedTextures& textures);

}  // namespace control
