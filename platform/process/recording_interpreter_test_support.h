// For tests: a command interpreter that only notes the commands it is given.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/process/command_interpreter.h"

namespace platform {

class RecordingInterpreter final : public CommandInterpreter {
 public:
  void run(std::string_view command) override { commands.emplace_back(command); }
  std::vector<std::string> commands;
};

}  // namespace platform
