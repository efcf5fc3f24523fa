// The console for one run of Vornhelm, chosen from what the process was
// given: drawn on standard output when it is a terminal, else, when the keys
// come from a terminal, on /dev/tty; a run with neither on a terminal is a
// script's, draws nowhere and needs no terminal type. Keys from standard
// input when it is a terminal, else its bytes as keys. The session owns the terminal for the
// whole run and gives it back (line discipline, cursor, keypad) however the
// run ends, including by an exception unwinding through main.
//
// Given keys (a replay's answers) stand in for standard input: the run is
// then drawn as one with redirected keys is, and the terminal's line
// discipline is left alone, so Ctrl+C there is the signal it always is.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "platform/screen/console.h"

namespace platform {

// The terminal cannot show the 80x24 area (or cannot be driven at all);
// what() is the message for standard error. Thrown before anything is drawn.
class TerminalUnusable : public std::exception {
 public:
  explicit TerminalUnusable(std::string message) : message_(std::move(message)) {}
  [[nodiscard]] const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

class TerminalTooSmall : public TerminalUnusable {
 public:
  TerminalTooSmall(int rows, int columns);
};

class Session {
 public:
  explicit Session(std::optional<std::string> givenKeys = std::nullopt);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Console& console();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace platform
