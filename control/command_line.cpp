/*
 * Turns the program's arguments into a CommandLine, or into a refusal with the usage text. One
 * pass goes from left to right: each option's reader either takes the argument, moving the shared
 * index past a separate value, or declines it to the next reader, and what nobody takes is
 * unknown. Only then are combinations of options judged, so their order on the line does not
 * matter. The folder and the picture's path are checked on the host last. Help, version and
 * refusals set exitNow, which the caller has to look at before using the rest.
 */
#include "control/command_line.h"

#include <string>

#include "control/exit_status.h"
#include "control/stellar_class.h"
#include "output/work_file_writer.h"
#include "platform/files/whole_file.h"
#include "platform/paths/file_names.h"

namespace control {
namespace {

constexpr std::string_view kUsage =
    "usage: vornhelm [-C DIR] [--seed N | --again FILE.ssc [--system K]] [--report]\n"
    "       [--plot FILE.svg] [--new-star[=TYPE]] [--textures]\n"
    "       | --answers-of FILE.ssc [--system K] | --help | --version\n";

// The help text stands on both sides of the work file's name.
constexpr std::string_view kHelpBeforeWorkFile =
    "Invents a random planetary system around one star and appends it as a\n"
    "solar-system catalog to NAME.ssc, in the current folder or in the folder\n"
    "NAME begins with (addons/home writes addons/home.ssc).\n"
    "\n"
    "Pick what to generate from the menu (1 planets, moons and asteroids;\n"
    "2 asteroids only; 3 planets and moons only; 4 exit), then answer the\n"
    "prompts. Answers can be fed from a file: its first byte is the menu\n"
    "digit, directly followed by the first answer, one answer per line.\n"
    "\n"
    "The system comes from a seed, 0 to 65535 (by default the time of day\n"
    "gives it), and the answers. The catalog records both for each system:\n"
    "  vornhelm --again ../home.ssc\n"
    "makes the last system of ../home.ssc again, into home.ssc here.\n"
    "Answers the catalog reader will not load as meant, and what an error\n"
    "report means, are told on standard error, one line each.\n"
    "\n"
    "Celestia loads catalogs from its extras folder. A catalog names the\n"
    "textures 1.jpg to 28.jpg, moon.jpg and asteroid.png, which --textures\n"
    "paints into textures/medres beside the catalog, and the model\n"
    "roughsphere.cms, which Celestia ships. It shows a system only around a\n"
    "star it knows: when its data is found (CELESTIA_DATA, else its install\n"
    "folder) and the star is not in it, standard error says so, and\n"
    "--new-star writes the star to NAME.stc beside the catalog.\n"
    "\n"
    "Files: ";
// The exit statuses and the default star type are written out here as plain text, so changing
// their constants does not change the help.
constexpr std::string_view kHelpAfterWorkFile =
    " (work file, deleted at the end of a run), NAME.ssc\n"
    "(created when missing, else appended to). A run that fails or is\n"
    "interrupted leaves both as they were.\n"
    "\n"
    "Exit status: 0 normal end or option 4, 1 run-time error or unusable\n"
    "terminal, 2 bad arguments, 130 Ctrl+C at a prompt or while writing,\n"
    "128+N ended by signal N (129 SIGHUP, 143 SIGTERM).\n"
    "\n"
    "  -C DIR            work in the folder DIR, which must exist (any folder: the\n"
    "                    first answer then names just the catalog)\n"
    "  --seed N          make the system of seed N (0 to 65535), not the clock's\n"
    "  --report          after the catalog is written, say on standard error\n"
    "                    what was written: the file, its bodies, its bytes, the seed\n"
    "  --plot FILE.svg   after the catalog is written, draw the system in FILE.svg:\n"
    "                    a picture to open in a browser, written whole or not at all\n"
    "  --again FILE      make FILE.ssc's last system again from its seed and answers,\n"
    "                    into the catalog its first answer names, here (1: FILE has\n"
    "                    none to give; 2: that catalog is FILE itself)\n"
    "  --new-star[=TYPE] after the catalog is written, add its star to NAME.stc\n"
    "                    (unless it is there): spectral type TYPE (G2V), a place\n"
    "                    10 to 100 light years away from the seed and its name\n"
    "  --textures        after the catalog is written, paint each texture it names\n"
    "                    that NAME's folder lacks in textures/medres, keeping any\n"
    "                    file that is there\n"
    "  --answers-of FILE print the answers FILE.ssc recorded for its last system,\n"
    "                    as an answers file, and exit (1: it has none to give)\n"
    "  --system K        with --again or --answers-of: its K-th system from the top\n"
    "  --help            show this text and exit\n"
    "  --version         show the version and exit\n";

// The usage and help texts and the refusals spell these names again, and the parser holds
// "--seed=" as a literal of its own; a renamed option has to change in all those places.
constexpr std::string_view kSeedOption = "--seed";
constexpr std::string_view kReportOption = "--report";
constexpr std::string_view kAnswersOfOption = "--answers-of";
constexpr std::string_view kAgainOption = "--again";
constexpr std::string_view kSystemOption = "--system";
constexpr std::string_view kPlotOption = "--plot";
constexpr std::string_view kNewStarOption = "--new-star";
constexpr std::string_view kFolderOption = "-C";
// This goes through readSpectralType like a typed one, so it has to be a type that function
// accepts, or a bare --new-star would be refused.
constexpr std::string_view kDefaultStarType = "G2V";
constexpr std::string_view kTexturesOption = "--textures";

// A system number: decimal digits, 1 or more.
std::optional<std::uint64_t> systemFrom(std::string_view text) {
  // Eighteen digits stay below 10^18, well within 64 bits, so the loop needs no overflow test.
  // Leading zeros count towards the limit: "007" gives 7, but a 1 behind eighteen zeros is
  // refused.
  if (text.empty() || text.size() > 18) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // Systems are counted from 1, so "0" and "000" are refused like text that is no number.
  if (value == 0) {
    return std::nullopt;
  }
  return value;
}

// "--name VALUE" or "--name=VALUE" at `i`: the value, `i` moved past it;
// nothing when the argument is another one. `missing` is set when the
// value is not there.
std::optional<std::string_view> optionValue(std::span<const std::string_view> arguments,
                                            std::size_t& i, std::string_view name, bool& missing) {
  // Nothing comes back both for another option and for a missing value, so a caller has to look at
  // `missing` after an empty result.
  const std::string_view argument = arguments[i];
  if (argument == name) {
    if (i + 1 == arguments.size()) {
      missing = true;
      return std::nullopt;
    }
    // The index is left on the value, and the caller's loop steps past it. The next argument is
    // taken whatever it looks like: "--again --report" reads a catalog called "--report".
    return arguments[++i];
  }
  // The size is tested first so that the character after the name exists. "--plot=a.svg" gives
  // "a.svg", "--plot=" gives an empty value that does not count as missing, and "--plots" is no
  // match.
  if (argument.size() > name.size() && argument.starts_with(name) && argument[name.size()] == '=') {
    return argument.substr(name.size() + 1);
  }
  return std::nullopt;
}

// A seed is written in decimal digits alone, 0 to 65535.
std::optional<std::uint16_t> seedFrom(std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Tested after each digit, so the value is at most 65535 before a step and 655359 after it,
    // and 32 bits cannot overflow however long the text is. "65535" passes; "65536" fails at its
    // last digit.
    if (value > 0xFFFFU) {
      return std::nullopt;
    }
  }
  return static_cast<std::uint16_t>(value);
}

// Why the picture cannot go to `path`, or nothing: the host's reasons, and
// the work file in the run's own folder, which a picture would stand in for
// when the next run begins.
std::optional<std::string> whyNoPictureAt(const std::string& path, const std::string& runFolder) {
  if (auto why = platform::whyNoFileAt(path)) {
    return why;
  }
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The slash stays on the folder so that a file in the root keeps "/" and not an empty name:
  // "/a.svg" splits into "/" and "a.svg", while plain "a.svg" is in ".".
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  // The folders are compared with sameFile and not as text, because one folder can be spelled in
  // several ways.
  if (name == output::kWorkFileName && platform::sameFile(folder, runFolder)) {
    return "that is the work file";
  }
  return std::nullopt;
}

// "--new-star" or "--new-star=TYPE" at `i`: whether it is that option.
// `refusal` is set for a type Celestia would not read whole, or a second
// --new-star.
bool readNewStar(std::string_view argument, CommandLine& line, std::string& refusal) {
  // The default holds only for the bare option. "--new-star=" hands an empty type to
  // readSpectralType, and "--new-star K1V" does not take K1V as its value: the parser then meets
  // it as an unknown argument.
  std::string_view type = kDefaultStarType;
  if (argument.size() > kNewStarOption.size() && argument.starts_with(kNewStarOption) &&
      argument[kNewStarOption.size()] == '=') {
    type = argument.substr(kNewStarOption.size() + 1);
  } else if (argument != kNewStarOption) {
    return false;
  }
  if (line.newStar) {
    refusal = "--new-star is given twice";
  } else if (!readSpectralType(type)) {
    refusal = "--new-star=" + std::string(type) +
              ": Celestia reads no spectral type from that; give one such as G2V, K1V, M5V, "
              "A0V, B3III, DA5 (the class letter, a subclass digit, the luminosity class)";
  } else {
    line.newStar = std::string(type);
  }
  // True also when the option was refused, so the caller has to look at `refusal` before going on.
  return true;
}

// "-C DIR" or "-CDIR" at `i`, `i` moved past DIR: whether it is that
// option. `refusal` is set when DIR is missing, or is not given once.
bool readFolder(std::span<const std::string_view> arguments, std::size_t& i, CommandLine& line,
                std::string& refusal) {
  const std::string_view argument = arguments[i];
  if (!argument.starts_with(kFolderOption)) {
    return false;
  }
  // Whatever follows the two letters is the folder, an equals sign too: "-Cmine" gives "mine" and
  // "-C=mine" gives "=mine". Only a bare "-C" takes the next argument.
  std::string_view folder = argument.substr(kFolderOption.size());
  if (folder.empty()) {
    if (i + 1 == arguments.size()) {
      refusal = "-C needs the folder to work in, as in -C ~/.local/share/Celestia/extras/mine";
      return true;
    }
    folder = arguments[++i];
  }
  if (line.folder) {
    refusal = "-C is given twice";
  } else if (folder.empty()) {
    // Reached only when the argument after a bare "-C" is itself empty, as a shell passes "".
    refusal = "-C needs the folder to work in; an empty name is none";
  } else {
    line.folder = std::string(folder);
  }
  return true;
}

// Returns a fresh CommandLine, so options read before the mistake are dropped and only exitNow is
// set.
CommandLine refuse(std::ostream& err, const std::string& why) {
  err << "vornhelm: " << why << '\n' << kUsage;
  CommandLine line;
  line.exitNow = kExitUsage;
  return line;
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> arguments, std::ostream& out,
                             std::ostream& err) {
  CommandLine line;
  // Help and version count only when they stand alone; "--help --report" goes on to the loop and
  // is refused as an unknown argument.
  if (arguments.size() == 1 && arguments[0] == "--help") {
    out << kUsage << '\n' << kHelpBeforeWorkFile << output::kWorkFileName << kHelpAfterWorkFile;
    line.exitNow = kExitSuccess;
    return line;
  }
  if (arguments.size() == 1 && arguments[0] == "--version") {
    out << "vornhelm " << VORNHELM_VERSION << '\n';
    line.exitNow = kExitSuccess;
    return line;
  }
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    bool missing = false;
    if (const auto file = optionValue(arguments, i, kAnswersOfOption, missing)) {
      if (line.answersOf) {
        return refuse(err, "--answers-of is given twice");
      }
      line.answersOf = std::string(*file);
      continue;
    }
    // Tested before the next option is tried. Left until later, the flag would be taken for that
    // option's, and the refusal would name the wrong one.
    if (missing) {
      return refuse(err, "--answers-of needs the catalog to read, as in --answers-of home.ssc");
    }
    if (const auto file = optionValue(arguments, i, kAgainOption, missing)) {
      if (line.again) {
        return refuse(err, "--again is given twice");
      }
      line.again = std::string(*file);
      continue;
    }
    if (missing) {
      return refuse(err, "--again needs the catalog to make again from, as in --again home.ssc");
    }
    if (const auto number = optionValue(arguments, i, kSystemOption, missing)) {
      if (line.system) {
        return refuse(err, "--system is given twice");
      }
      // An empty result is refused just below, so a system number that is set after the loop is at
      // least 1.
      line.system = systemFrom(*number);
      if (!line.system) {
        return refuse(err,
                      "--system takes a whole number from 1 (the top system) in decimal "
                      "digits, not '" +
                          std::string(*number) + "'");
      }
      continue;
    }
    if (missing) {
      return refuse(err, "--system needs a number from 1 (the top system)");
    }
    if (const auto file = optionValue(arguments, i, kPlotOption, missing)) {
      if (line.plot) {
        return refuse(err, "--plot is given twice");
      }
      line.plot = std::string(*file);
      continue;
    }
    if (missing) {
      return refuse(err, "--plot needs the name of the picture's file");
    }
    if (argument == kTexturesOption) {
      if (line.textures) {
        return refuse(err, "--textures is given twice");
      }
      line.textures = true;
      continue;
    }
    std::string refusal;
    // readFolder runs only when readNewStar has declined, and of the two only readFolder can move
    // the index.
    if (readNewStar(argument, line, refusal) || readFolder(arguments, i, line, refusal)) {
      if (!refusal.empty()) {
        return refuse(err, refusal);
      }
      continue;
    }
    if (argument == kReportOption) {
      if (line.report) {
        return refuse(err, "--report is given twice");
      }
      line.report = true;
      continue;
    }
    // The seed is tried last, so a value still absent after this means that no option matched.
    // "--seed=" gives an empty value, which is present, and so gets the seed's own refusal.
    std::optional<std::string_view> value;
    if (argument == kSeedOption) {
      if (i + 1 == arguments.size()) {
        return refuse(err, "--seed needs a number from 0 to 65535");
      }
      value = arguments[++i];
    } else if (argument.starts_with("--seed=")) {
      value = argument.substr(kSeedOption.size() + 1);
    }
    if (!value) {
      return refuse(err, "unknown argument '" + std::string(argument) + "'");
    }
    // Asks whether a seed was given, not what it is: 0 is a seed like the others.
    if (line.seed) {
      return refuse(err, "--seed is given twice");
    }
    line.seed = seedFrom(*value);
    if (!line.seed) {
      return refuse(err, "--seed takes a whole number from 0 to 65535 in decimal digits, not '" +
                             std::string(*value) + "'");
    }
  }
  // Judged after the loop so that "--system 2 --again home.ssc" and the reverse order come out the
  // same.
  if (line.system && !line.answersOf && !line.again) {
    return refuse(err, "--system goes with --again or --answers-of");
  }
  if (line.again && line.answersOf) {
    return refuse(err, "--again runs what --answers-of prints: give one of them");
  }
  if (line.again && line.seed) {
    return refuse(err, "--again takes the seed the catalog recorded: it takes no --seed");
  }
  // This test and those after it leave --answers-of with only -C and --system beside it. A new
  // option that acts on a run needs its own refusal here.
  if (line.answersOf && (line.seed || line.report)) {
    return refuse(err,
                  "--answers-of prints answers and runs nothing: it takes no --seed or "
                  "--report");
  }
  if (line.answersOf && line.plot) {
    return refuse(err, "--answers-of prints answers and draws nothing: it takes no --plot");
  }
  if (line.answersOf && line.textures) {
    return refuse(err, "--answers-of prints answers and paints nothing: it takes no --textures");
  }
  if (line.answersOf && line.newStar) {
    return refuse(err, "--answers-of prints answers and writes no star: it takes no --new-star");
  }
  // The host is asked only once the arguments agree with each other, and the folder before the
  // picture, whose check compares against it.
  if (line.folder) {
    if (const auto why = platform::whyNoFolderAt(*line.folder)) {
      return refuse(err, "-C " + *line.folder + ": " + *why);
    }
  }
  if (line.plot) {
    // Without -C the run's folder is the current one, hence ".". The picture's path is checked as
    // typed, not joined to the folder given with -C.
    if (const auto why = whyNoPictureAt(*line.plot, line.folder.value_or("."))) {
      return refuse(err, "--plot " + *line.plot + ": no picture can be written there: " + *why);
    }
  }
  return line;
}

}  // namespace control
