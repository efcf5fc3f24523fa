// Vornhelm: the thin program around vornhelm_core.
#include <iostream>
#include <string_view>
#include <vector>

#include "control/command_line.h"
#include "control/error_report.h"
#include "control/run_sequence.h"
#include "platform/session.h"
#include "platform/signals.h"

int main(int argc, char** argv) {
  platform::ensureStandardDescriptors();
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  if (const auto status = control::handleArguments(arguments, std::cout, std::cerr)) {
    return *status;
  }
  platform::installSignalRecorders();
  try {
    platform::Session session;
    return control::runProgram(session.console());
  } catch (const platform::TerminalUnusable& unusable) {
    std::cerr << "vornhelm: " << unusable.what() << '\n';
    return control::kExitError;
  }
}
