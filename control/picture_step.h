// The picture of the system a run wrote, once its catalog is complete: the
// run's records as the plotting sink noted them, drawn (plot/) and written
// whole or not at all (platform/files). A failure here ends the run through
// the error report like any other, but takes nothing back: the catalog is
// complete by then.
#pragma once

#include <cstdint>
#include <string>

#include "output/recorded_answers.h"
#include "plot/plotted_system.h"
#include "plot/system_picture.h"

namespace control {

// A shell command that makes the same catalog and picture again: the
// run's answers, each line as it stood at Enter, replayed from a file
// (the menu digit directly before the first), the seed, the picture. It
// holds printable UTF-8 alone, so the picture shows it as it is: other
// bytes are written $'\xHH', for bash, zsh and ksh.
std::string remakeCommand(const output::RecordedAnswers& answers, std::uint16_t seed,
                          const std::string& picture);

// Draws the system and writes the picture to `path`. A path that leads to
// the catalog itself is "Path/File access error", and the catalog stays as
// it is.
void writePicture(const std::string& path, const plot::PlottedSystem& system,
                  const plot::PictureCaption& caption, const std::string& catalogPath);

}  // namespace control
