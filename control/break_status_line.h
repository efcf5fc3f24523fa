// The one line a long step shows below the screen (the writing's progress,
// the painting's), and Ctrl+C looked for while it goes: a break typed at
// the terminal takes the line away and ends the step with BreakRequest.
// The line is gone when this object goes.
#pragma once

#include <optional>
#include <string>

#include "platform/files/descriptor_watch.h"
#include "platform/screen/console.h"

namespace control {

class BreakStatusLine {
 public:
  explicit BreakStatusLine(platform::Console& console);
  ~BreakStatusLine();
  BreakStatusLine(const BreakStatusLine&) = delete;
  BreakStatusLine& operator=(const BreakStatusLine&) = delete;

  void show(const std::string& line);
  // Throws BreakRequest, the line taken away, when Ctrl+C was typed; looks
  // only when the keys are a terminal's.
  void breakIfTyped();

  // What the step hands down to its waits, so that a key typed while it
  // waits is looked at at once; nothing when the keys are not a terminal's.
  [[nodiscard]] platform::DescriptorWatch* keysWatch() {
    return keysWatch_ ? &*keysWatch_ : nullptr;
  }

 private:
  void breakIfTypedAtTheTerminal();

  platform::Console& console_;
  bool shown_ = false;
  std::optional<platform::DescriptorWatch> keysWatch_;
};

}  // namespace control
