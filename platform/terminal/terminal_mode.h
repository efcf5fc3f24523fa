// The terminal line discipline: raw while Vornhelm reads keys (every key,
// Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+\ included, arrives as a byte; Enter stays
// CR and Ctrl+J LF), and the settings it found put back on the way out.
#pragma once

#include <termios.h>

namespace platform {

class TerminalMode {
 public:
  // Remembers the settings of the terminal on fd; changes nothing yet.
  explicit TerminalMode(int fd);
  ~TerminalMode() { restore(); }
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

  void enterRaw();
  // Puts back the settings found at start (after pending output is sent).
  void restore() noexcept;

 private:
  int fd_;
  termios original_{};
  bool known_ = false;
  bool raw_ = false;
};

}  // namespace platform
