/*
 * Runs argument lists through parseCommandLine and checks both the fields it fills in and the text
 * it writes on its two streams. A helper gathers the result of one call into a value, so a test
 * can hold the status, the output and the parsed options side by side. Most tests walk a table of
 * accepted lists, then one of refused lists, where a refusal means the usage status, a message and
 * the usage line. The tests of the picture's file and of the folder to work in also touch the
 * disk, through a temporary folder, because the parser's answer there depends on what exists.
 */
#include "control/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <vector>

#include "control/exit_status.h"
#include "platform/files/temporary_folder_test_support.h"

namespace control {
namespace {

// An empty status means the arguments were accepted and the run may start; a set one means the
// program ends with it.
struct Outcome {
  std::optional<int> status;
  std::string out;
  std::string err;
  CommandLine line;
};

// The views need to live only for this call: the options that carry text are std::string in
// CommandLine, so the returned value does not point back into the arguments.
Outcome run(std::vector<std::string_view> arguments) {
  std::ostringstream out;
  std::ostringstream err;
  Outcome outcome;
  outcome.line = parseCommandLine(arguments, out, err);
  outcome.status = outcome.line.exitNow;
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

TEST(CommandLine, NoArgumentsRunsTheDialogue) {
  const Outcome outcome = run({});
  EXPECT_FALSE(outcome.status.has_value());
  EXPECT_TRUE(outcome.out.empty());
  EXPECT_TRUE(outcome.err.empty());
}

// Help must name the options listed here, so renaming one in the parser or dropping it from the
// help text fails this test.
TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, kExitSuccess);
  // rfind with position 0 can match only at the very start, so this asks that the text begin with
  // the usage line, not merely contain it.
  EXPECT_EQ(help.out.rfind("usage: vornhelm", 0), 0U);
  EXPECT_NE(help.out.find("mysys.txt"), std::string::npos);
  EXPECT_NE(help.out.find("--seed N"), std::string::npos);
  EXPECT_NE(help.out.find("--report"), std::string::npos);
  EXPECT_NE(help.out.find("--answers-of FILE"), std::string::npos);
  EXPECT_NE(help.out.find("--again FILE"), std::string::npos);
  EXPECT_NE(help.out.find("--plot FILE.svg"), std::string::npos);
  EXPECT_NE(help.out.find("extras folder"), std::string::npos);
  EXPECT_NE(help.out.find("--new-star[=TYPE]"), std::string::npos);
  EXPECT_NE(help.out.find("-C DIR"), std::string::npos);
  EXPECT_TRUE(help.err.empty());

  const Outcome version = run({"--version"});
  EXPECT_EQ(version.status, kExitSuccess);
  // The whole text is compared, so a version answer has exactly one line, with its line end and
  // nothing after it.
  EXPECT_EQ(version.out, std::string("vornhelm ") + VORNHELM_VERSION + "\n");
}

TEST(CommandLine, AnythingElseIsRefusedWithUsage) {
  // Covers a short form that does not exist, a longer name that merely starts like an option, a
  // bare file name, two answers asked for at once, and an empty argument. For --help with
  // --version the output must stay empty, so neither may be answered before the whole list has
  // been judged.
  for (const auto& arguments : std::vector<std::vector<std::string_view>>{
           {"-h"}, {"--helpx"}, {"file.ssc"}, {"--help", "--version"}, {""}}) {
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, kExitUsage);
    EXPECT_TRUE(outcome.out.empty());
    EXPECT_NE(outcome.err.find("usage: vornhelm"), std::string::npos);
  }
}

TEST(CommandLine, SeedAndReportForTheRun) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::optional<std::uint16_t> seed;
    bool report;
  };
  // 0 and 65535 are the two ends of a 16-bit seed. A seed of 0 must come back as a set value,
  // distinct from no seed at all, and 007 is read as decimal 7.
  const Case cases[] = {
      {{"--seed", "0"}, 0, false},
      {{"--seed", "65535"}, 65535, false},
      {{"--seed=22756"}, 22756, false},
      {{"--seed", "007"}, 7, false},
      {{"--report"}, std::nullopt, true},
      {{"--report", "--seed=1"}, 1, true},
      {{"--seed", "1", "--report"}, 1, true},
  };
  for (const Case& c : cases) {
    const Outcome outcome = run(c.arguments);
    EXPECT_FALSE(outcome.status.has_value()) << c.arguments[0];
    EXPECT_EQ(outcome.line.seed, c.seed) << c.arguments[0];
    EXPECT_EQ(outcome.line.report, c.report) << c.arguments[0];
    EXPECT_TRUE(outcome.err.empty()) << outcome.err;
  }
}

// Refused before the screen is touched: a message naming the option, the
// usage line, status 2.
TEST(CommandLine, SeedsThatAreNotADecimalWholeNumberUpTo65535AreRefused) {
  // The two large numbers guard against wrapping: cut to 16 bits, 65536 would become 0 and
  // 4294967297, which is 2^32 + 1, would become 1, both looking like good seeds. The last row is
  // about a repeated --report and shares the same checks.
  const std::vector<std::vector<std::string_view>> refused = {
      {"--seed", "abc"},
      {"--seed", "-1"},
      {"--seed", "+1"},
      {"--seed", "1.5"},
      {"--seed", "1e3"},
      {"--seed", "0x10"},
      {"--seed", "&H10"},
      {"--seed", ""},
      {"--seed="},
      {"--seed", "65536"},
      {"--seed", "4294967297"},
      {"--seed"},
      {"--seed", " 1"},
      {"--seed", "1", "--seed", "2"},
      {"--report", "--report"},
  };
  for (const auto& arguments : refused) {
    const Outcome outcome = run(arguments);
    // A list of one argument has no second to show, so the failure message gets an empty text
    // instead of reading past the end.
    const std::string shown = arguments.size() > 1 ? std::string(arguments[1]) : "";
    EXPECT_EQ(outcome.status, kExitUsage) << shown;
    EXPECT_TRUE(outcome.out.empty()) << shown;
    // Cuts "--seed=" down to "--seed". Without an "=", find gives npos and substr keeps the whole
    // argument, so both spellings are looked up by the bare option name.
    const std::string_view option = arguments[0].substr(0, arguments[0].find('='));
    EXPECT_NE(outcome.err.find(option), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("usage: vornhelm"), std::string::npos) << outcome.err;
  }
}

TEST(CommandLine, AnswersOfACatalogAndOneOfItsSystems) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::optional<std::string> file;
    std::optional<std::uint64_t> system;
  };
  // In the last row the word after --answers-of is taken as the file's name even though it looks
  // like an option, so no seed is asked for. --system may also come before the option it belongs
  // to.
  const Case cases[] = {
      {{"--answers-of", "home.ssc"}, "home.ssc", std::nullopt},
      {{"--answers-of=a b/home.ssc"}, "a b/home.ssc", std::nullopt},
      {{"--answers-of", "home.ssc", "--system", "3"}, "home.ssc", 3},
      {{"--system=12", "--answers-of", "--seed"}, "--seed", 12},
  };
  for (const Case& c : cases) {
    const Outcome outcome = run(c.arguments);
    EXPECT_FALSE(outcome.status.has_value()) << outcome.err;
    EXPECT_EQ(outcome.line.answersOf, c.file);
    EXPECT_EQ(outcome.line.system, c.system);
  }
  // Systems count from 1, so 0 is refused, and --system alone has no catalog to choose from.
  // Printing answers makes no system, so options that only matter to a run are refused beside it.
  const std::vector<std::vector<std::string_view>> refused = {
      {"--answers-of"},
      {"--answers-of", "a.ssc", "--answers-of", "b.ssc"},
      {"--answers-of", "a.ssc", "--system", "0"},
      {"--answers-of", "a.ssc", "--system", "-1"},
      {"--answers-of", "a.ssc", "--system", "two"},
      {"--answers-of", "a.ssc", "--system"},
      {"--answers-of", "a.ssc", "--system", "1", "--system", "2"},
      {"--system", "1"},
      {"--answers-of", "a.ssc", "--seed", "1"},
      {"--answers-of", "a.ssc", "--report"},
      {"--answers-of", "a.ssc", "--plot", "a.svg"},
      {"--answers-of", "a.ssc", "--textures"},
      {"--textures", "--textures"},
      {"--textures=yes"},
  };
  for (const auto& arguments : refused) {
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, kExitUsage) << outcome.err;
    EXPECT_TRUE(outcome.out.empty());
    EXPECT_NE(outcome.err.find("usage: vornhelm"), std::string::npos) << outcome.err;
  }
}

TEST(CommandLine, AgainMakesACatalogsSystemWithWhatTheRunTakes) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string file;
    std::optional<std::uint64_t> system;
    bool report;
  };
  // In the last row the first --report is the option and the second is the file's name, because it
  // follows --again. Both must hold at once: report is true and the file is "--report".
  const Case cases[] = {
      {{"--again", "../home.ssc"}, "../home.ssc", std::nullopt, false},
      {{"--again=home.ssc", "--system", "2"}, "home.ssc", 2, false},
      {{"--system=5", "--report", "--again", "--report"}, "--report", 5, true},
  };
  for (const Case& c : cases) {
    const Outcome outcome = run(c.arguments);
    EXPECT_FALSE(outcome.status.has_value()) << outcome.err;
    EXPECT_EQ(outcome.line.again, c.file);
    EXPECT_FALSE(outcome.line.answersOf.has_value());
    EXPECT_EQ(outcome.line.system, c.system);
    EXPECT_EQ(outcome.line.report, c.report);
  }
  // --again runs with the seed recorded in the catalog, so a --seed beside it would contradict it;
  // --report, which --answers-of refuses, is accepted here.
  const std::vector<std::vector<std::string_view>> refused = {
      {"--again"},
      {"--again", "a.ssc", "--again", "b.ssc"},
      {"--again", "a.ssc", "--seed", "1"},
      {"--again", "a.ssc", "--answers-of", "a.ssc"},
      {"--again", "a.ssc", "--system", "0"},
  };
  for (const auto& arguments : refused) {
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, kExitUsage) << outcome.err;
    EXPECT_NE(outcome.err.find("usage: vornhelm"), std::string::npos) << outcome.err;
  }
}

TEST(CommandLine, TexturesAlongsideTheOtherOptions) {
  EXPECT_FALSE(run({"--seed", "5"}).line.textures);
  const Outcome outcome = run({"--seed", "5", "--textures", "--report"});
  EXPECT_FALSE(outcome.status.has_value()) << outcome.err;
  EXPECT_TRUE(outcome.line.textures);
  EXPECT_TRUE(outcome.line.report);
  EXPECT_NE(run({"--help"}).out.find("--textures"), std::string::npos);
}

TEST(CommandLine, PlotNamesThePicturesFile) {
  const platform::TemporaryFolder folder;
  const std::string file = folder.file("sol.svg");
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"--plot", file}, {"--plot=" + file}, {"--seed", "5", "--plot", file, "--report"}}) {
    // The views point into the strings of this row, which outlive the call. The rows hold
    // std::string because the path is put together at run time.
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    const Outcome outcome = run(views);
    EXPECT_FALSE(outcome.status.has_value()) << outcome.err;
    EXPECT_EQ(outcome.line.plot, file);
    EXPECT_TRUE(outcome.err.empty()) << outcome.err;
  }
  // A file there already is written over, at the end, whole.
  folder.put("sol.svg", "old");
  EXPECT_EQ(run({"--plot", file}).line.plot, file);
}

// Refused before the screen is touched, with the option and the reason.
TEST(CommandLine, APictureNoFileCanBeMadeForIsRefused) {
  const platform::TemporaryFolder folder;
  folder.put("plain", "x");
  struct Case {
    std::vector<std::string> arguments;
    std::string reason;
  };
  // The rows go from a missing parent folder, through a parent that is a plain file, to names that
  // exist but are a folder or a device. "./mysys.txt" must be recognized as the same work file as
  // "mysys.txt", so comparing the spelling alone is not enough.
  const std::vector<Case> cases = {
      {{"--plot", folder.file("missing/sol.svg")}, "there is no folder " + folder.file("missing")},
      {{"--plot", folder.file("plain/sol.svg")}, folder.file("plain") + " is no folder"},
      {{"--plot", folder.path()}, folder.path() + " is a folder"},
      {{"--plot="}, "the name is empty"},
      {{"--plot", "/dev/null"}, "/dev/null is no plain file"},
      {{"--plot", "mysys.txt"}, "that is the work file"},
      {{"--plot", "./mysys.txt"}, "that is the work file"},
      {{"--plot"}, "--plot needs the name of the picture's file"},
      {{"--plot", folder.file("a.svg"), "--plot", folder.file("b.svg")}, "--plot is given twice"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string_view> views(c.arguments.begin(), c.arguments.end());
    const Outcome outcome = run(views);
    EXPECT_EQ(outcome.status, kExitUsage) << c.reason;
    EXPECT_TRUE(outcome.out.empty());
    // The message must open with the program's name and the option; the reason may stand anywhere
    // after that.
    EXPECT_EQ(outcome.err.rfind("vornhelm: --plot", 0), 0U) << outcome.err;
    EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("usage: vornhelm"), std::string::npos) << outcome.err;
  }
}

TEST(CommandLine, NewStarTakesATypeCelestiaReads) {
  EXPECT_FALSE(run({}).line.newStar.has_value());
  EXPECT_EQ(run({"--new-star"}).line.newStar, "G2V");
  EXPECT_EQ(run({"--new-star=K1V", "--seed", "3"}).line.newStar, "K1V");
  EXPECT_EQ(run({"--new-star=B3 III"}).line.newStar, "B3 III");
  // Types are case-sensitive and must be read to their end: g2v fails on its small letters and
  // G2Vx on the letter left over. An "=" with nothing after it is refused and does not fall back
  // to G2V.
  for (const auto& arguments :
       std::vector<std::vector<std::string_view>>{{"--new-star="},
                                                  {"--new-star=g2v"},
                                                  {"--new-star=G2Vx"},
                                                  {"--new-star", "--new-star=K1V"},
                                                  {"--answers-of", "a.ssc", "--new-star"}}) {
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, kExitUsage) << arguments.back();
    // Only the dashes are fixed here, since the row that combines two options may name either one
    // first; the next check asks that new-star appear somewhere.
    EXPECT_EQ(outcome.err.rfind("vornhelm: --", 0), 0U) << outcome.err;
    EXPECT_NE(outcome.err.find("new-star"), std::string::npos) << outcome.err;
  }
  EXPECT_NE(run({"--new-star=Sun"}).err.find("--new-star=Sun: Celestia reads no spectral type"),
            std::string::npos);
  // Its type is written after the option's "=", never taken from the next
  // argument.
  EXPECT_EQ(run({"--new-star", "K1V"}).status, kExitUsage);
}

TEST(CommandLine, FolderToWorkInMustExist) {
  const platform::TemporaryFolder folder;
  folder.put("plain", "x");
  const std::string hidden = folder.file(".hidden");
  // Made with an assertion that stops the test, because the checks below need this folder to
  // exist. Its leading dot shows that such a name is accepted like another.
  ASSERT_EQ(::mkdir(hidden.c_str(), 0755), 0);
  EXPECT_EQ(run({"-C", hidden}).line.folder, hidden);
  // The folder may also be joined to the option with no space, as in "-C/tmp/x".
  EXPECT_EQ(run({"-C" + hidden, "--seed", "1"}).line.folder, hidden);
  struct Case {
    std::vector<std::string> arguments;
    std::string reason;
  };
  // These reasons start with the option itself, so the check below can put "vornhelm: " in front
  // and compare the start of the message along with its reason.
  const std::vector<Case> cases = {
      {{"-C", folder.file("missing")},
       "-C " + folder.file("missing") + ": there is no such folder"},
      {{"-C", folder.file("plain")}, "-C " + folder.file("plain") + ": it is not a folder"},
      {{"-C"}, "-C needs the folder to work in"},
      {{"-C", ""}, "-C needs the folder to work in; an empty name is none"},
      {{"-C", hidden, "-C", hidden}, "-C is given twice"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string_view> views(c.arguments.begin(), c.arguments.end());
    const Outcome outcome = run(views);
    EXPECT_EQ(outcome.status, kExitUsage) << c.reason;
    EXPECT_NE(outcome.err.find("vornhelm: " + c.reason), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("usage: vornhelm"), std::string::npos) << outcome.err;
  }
  // The work file a picture may not replace is the one of the folder the
  // run works in.
  folder.put(".hidden/mysys.txt", "");
  const std::string picture = hidden + "/mysys.txt";
  // Without -C the work file is the one in the current folder, so this path is an ordinary picture
  // name. With -C the same path becomes the work file, and as -C comes after --plot there, the
  // picture can be judged only once the folder is known.
  EXPECT_FALSE(run({"--plot", picture}).status.has_value());
  EXPECT_NE(run({"--plot", picture, "-C", hidden}).err.find("that is the work file"),
            std::string::npos);
}

}  // namespace
}  // namespace control
