// For tests and fuzzing: the character conversion exactly as its steps read,
// with single-precision counters and the piece and pair as texts, each step
// working on the result of the one before. Slow and obvious on purpose.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>

namespace output {

inline std::string convertStepByStep(const std::string& workLine) {
  std::string outputLine;
  const auto lineLength = static_cast<float>(workLine.size());
  for (float position = 1; !(position > lineLength); position += 1) {
    const auto at = static_cast<std::size_t>(std::lround(position)) - 1;
    std::string piece = workLine.substr(at, 1);
    const std::string pair = workLine.substr(at, 2);
    if (piece == " " && workLine.back() == '*') {
      piece = "";
    }
    if (piece == ",") {
      piece = " ";
    }
    if (piece == "*") {
      piece = "\"";
    }
    if (pair == " .") {
      piece = " 0";
    }
    outputLine += piece;
  }
  return outputLine;
}

}  // namespace output
