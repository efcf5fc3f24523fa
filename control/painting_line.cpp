/*
 * Shows how many textures are painted, on a status line that holds back until the run is a second
 * old.
 */
#include "control/painting_line.h"

namespace control {
namespace {

// As long as the writing's line waits before it shows.
constexpr std::chrono::milliseconds kQuietStart{1000};

}  // namespace

std::string paintingLine(std::size_t painted, std::size_t total) {
  return "Painting textures: " + std::to_string(painted) + " of " + std::to_string(total);
}

PaintingLine::PaintingLine(platform::Console& console, platform::Clock& clock,
                           std::chrono::nanoseconds since, std::size_t total)
    : status_(console), clock_(clock), since_(since), total_(total) {}

void PaintingLine::show(std::size_t painted) {
  // Comes before the time check, so Ctrl+C ends the painting even while the line is not shown yet.
  status_.breakIfTyped();
  // Counted from when writing began: after three seconds of writing, the first call already shows
  // the line.
  if (clock_.monotonic() - since_ >= kQuietStart) {
    status_.show(paintingLine(painted, total_));
  }
}

}  // namespace control
