#include "control/command_line.h"

#include "control/exit_status.h"
#include "output/work_file_writer.h"

namespace control {
namespace {

constexpr std::string_view kUsage = "usage: vornhelm [--help | --version]\n";

// The help text stands on both sides of the work file's name.
constexpr std::string_view kHelpBeforeWorkFile =
    "Invents a random planetary system around one star and appends it as a\n"
    "solar-system catalog to NAME.ssc in the current folder.\n"
    "\n"
    "Pick what to generate from the menu (1 planets, moons and asteroids;\n"
    "2 asteroids only; 3 planets and moons only; 4 exit), then answer the\n"
    "prompts. Answers can be fed from a file: its first byte is the menu\n"
    "digit, directly followed by the first answer, one answer per line.\n"
    "\n"
    "Files: ";
constexpr std::string_view kHelpAfterWorkFile =
    " (work file, deleted at the end of a run), NAME.ssc\n"
    "(created when missing, else appended to).\n"
    "\n"
    "Exit status: 0 normal end or option 4, 1 run-time error or unusable\n"
    "terminal, 2 bad arguments, 130 Ctrl+C at a prompt, 128+N ended by\n"
    "signal N (129 SIGHUP, 143 SIGTERM).\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> arguments, std::ostream& out,
                             std::ostream& err) {
  CommandLine line;
  if (arguments.empty()) {
    return line;
  }
  if (arguments.size() == 1 && arguments[0] == "--help") {
    out << kUsage << '\n' << kHelpBeforeWorkFile << output::kWorkFileName << kHelpAfterWorkFile;
    line.exitNow = kExitSuccess;
  } else if (arguments.size() == 1 && arguments[0] == "--version") {
    out << "vornhelm " << VORNHELM_VERSION << '\n';
    line.exitNow = kExitSuccess;
  } else {
    err << "vornhelm: unknown argument '" << arguments[0] << "'\n" << kUsage;
    line.exitNow = kExitUsage;
  }
  return line;
}

}  // namespace control
