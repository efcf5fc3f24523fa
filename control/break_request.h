// Ctrl+C (or Ctrl+Break) during line entry: thrown by the line editor and
// caught only by the top of the run, which ends it through the break ending.
#pragma once

#include <exception>

namespace control {

class BreakRequest : public std::exception {
 public:
  [[nodiscard]] const char* what() const noexcept override { return "Vornhelm break"; }
};

}  // namespace control
