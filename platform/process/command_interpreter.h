// The command interpreter that runs the run's one command ("del mysys.txt").
// With COMSPEC in the environment, that program is started directly (never
// through a shell) with the argument text "/C <command>" split at blanks; it
// shares the terminal, and the run waits for it without looking at its
// result. A terminating signal while it runs is passed on to it, and the
// run ends within a short grace (SignalEnding). Without COMSPEC a built-in
// interpreter runs "del" in-process. A program that cannot be started raises
// "Illegal function call" ("Out of memory" when memory is short).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/console.h"

namespace platform {

// The process's own environment, for the child to get a copy of.
const char* const* processEnvironment();

class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  virtual void run(std::string_view command) = 0;
  // Whether run() starts another program (COMSPEC's), which then sees the
  // files the command names as they are.
  [[nodiscard]] virtual bool startsAProgram() const { return false; }
};

// The value of the first entry that begins with exactly "COMSPEC=".
std::optional<std::string_view> comspecOf(const char* const* environment);

// The interpreter's arguments: its path, then "/C" and the command split at
// blanks.
std::vector<std::string> interpreterArguments(std::string_view comspec, std::string_view command);

class HostCommandInterpreter final : public CommandInterpreter {
 public:
  // `environment` is handed on to the child; names of the built-in "del"
  // and the child's working directory are taken against `directory` (empty:
  // the process's current directory).
  HostCommandInterpreter(Console& console, const char* const* environment, std::string directory)
      : console_(console), environment_(environment), directory_(std::move(directory)) {}

  void run(std::string_view command) override;
  [[nodiscard]] bool startsAProgram() const override { return comspecOf(environment_).has_value(); }

 private:
  void runChild(std::string_view comspec, std::string_view command);
  void runBuiltIn(std::string_view command);

  Console& console_;
  const char* const* environment_;
  std::string directory_;
};

}  // namespace platform
