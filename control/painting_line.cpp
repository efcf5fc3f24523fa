#include "control/painting_line.h"

#include <new>

#include "control/break_request.h"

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
    : console_(console), clock_(clock), since_(since), total_(total) {
  if (console_.inputIsConsole() && console_.breakDescriptor() >= 0) {
    keysWatch_.emplace(console_.breakDescriptor(), [this] { breakIfTyped(); });
  }
}

PaintingLine::~PaintingLine() {
  if (shown_) {
    try {
      console_.clearStatus();
    } catch (const std::bad_alloc&) {
      // Memory has run out: the line stays, and the run ends as it would.
    }
  }
}

void PaintingLine::breakIfTyped() {
  if (!console_.breakTyped()) {
    return;
  }
  if (shown_) {
    console_.clearStatus();
    shown_ = false;
  }
  throw BreakRequest();
}

void PaintingLine::show(std::size_t painted) {
  if (console_.inputIsConsole()) {
    breakIfTyped();
  }
  if (clock_.monotonic() - since_ >= kQuietStart) {
    console_.showStatus(paintingLine(painted, total_));
    shown_ = true;
  }
}

}  // namespace control
