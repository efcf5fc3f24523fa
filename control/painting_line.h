// The progress line while a run paints its textures, once the catalog is
// complete: "Painting textures: 12 of 30". It goes on from the writing's
// line (writing_monitor.h), under the same rule: it shows once the run has
// written and painted for about a second, on the cursor's row outside the
// screen model, and is gone when this object goes. Ctrl+C at the terminal
// ends the painting with the break ending, as it ends the writing.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "control/break_status_line.h"
#include "platform/files/descriptor_watch.h"
#include "platform/process/clock.h"
#include "platform/screen/console.h"

namespace control {

std::string paintingLine(std::size_t painted, std::size_t total);

class PaintingLine {
 public:
  // `since`: when the run began to write, on the clock's monotonic scale.
  PaintingLine(platform::Console& console, platform::Clock& clock, std::chrono::nanoseconds since,
               std::size_t total);
  PaintingLine(const PaintingLine&) = delete;
  PaintingLine& operator=(const PaintingLine&) = delete;

  // `painted` textures are done; throws BreakRequest, the line taken away,
  // when Ctrl+C was typed.
  void show(std::size_t painted);

  // For the waits between textures: a key typed is looked at at once.
  [[nodiscard]] platform::DescriptorWatch* keysWatch() { return status_.keysWatch(); }

 private:
  BreakStatusLine status_;
  platform::Clock& clock_;
  std::chrono::nanoseconds since_;
  std::size_t total_;
};

}  // namespace control
