#include "control/command_line.h"

namespace control {
namespace {

constexpr std::string_view kUsage = "usage: vornhelm [--help | --version]\n";

constexpr std::string_view kHelp =
    "Invents a random planetary system around one star and appends it as a\n"
    "solar-system catalog to NAME.ssc in the current folder.\n"
    "\n"
    "Pick what to generate from the menu (1 planets, moons and asteroids;\n"
    "2 asteroids only; 3 planets and moons only; 4 exit), then answer the\n"
    "prompts. Answers can be fed from a file: its first byte is the menu\n"
    "digit, directly followed by the first answer, one answer per line.\n"
    "\n"
    "Files: mysys.txt (work file, deleted at the end of a run), NAME.ssc\n"
    "(created when missing, else appended to).\n"
    "\n"
    "Exit status: 0 normal end or option 4, 1 run-time error, 2 bad\n"
    "arguments, 130 Ctrl+C at a prompt, 128+N ended by signal N.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

std::optional<int> handleArguments(std::span<const std::string_view> arguments, std::ostream& out,
                                   std::ostream& err) {
  if (arguments.empty()) {
    return std::nullopt;
  }
  if (arguments.size() == 1 && arguments[0] == "--help") {
    out << kUsage << '\n' << kHelp;
    return 0;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    out << "vornhelm " << VORNHELM_VERSION << '\n';
    return 0;
  }
  err << "vornhelm: unknown argument '" << arguments[0] << "'\n" << kUsage;
  return kExitUsage;
}

}  // namespace control
