#include "control/run_sequence.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/failing_allocation_test_support.h"
#include "control/exit_status.h"
#include "platform/files/temporary_folder_test_support.h"
#include "platform/process/fake_clock_test_support.h"
#include "platform/process/recording_interpreter_test_support.h"
#include "platform/screen/scripted_console_test_support.h"
#include "platform/signals/signals.h"
#include "platform/terminal/redirected_file_test_support.h"

namespace control {
namespace {

constexpr const char* kFixtures = VORNHELM_FIXTURES "/worked_examples/";

std::string contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The whole program as main runs it, but with the clock fixed, the answers
// read from a fixture file as redirected input, a temporary folder to work
// in and an interpreter that only notes the delete command.
struct WholeRun {
  platform::TemporaryFolder folder;
  // 12:00:00.05 seeds the random state 0x58E400.
  platform::FakeClock clock{{12, 0, 0, 5}};
  generation::ClockSeed seed{clock};
  platform::RecordingInterpreter interpreter;
  platform::RecordingDisplay display;
  platform::StringSink standardOutput;

  RunEnding run(const std::string& answersFile, generation::SeedSource* fixed = nullptr,
                std::optional<std::string> picture = std::nullopt) {
    platform::RedirectedFile answers(answersFile);
    platform::Console console(answers, display, standardOutput, false, false);
    RunWorld world{console,     fixed != nullptr ? *fixed : seed,
                   interpreter, folder.path(),
                   clock,       std::move(picture)};
    std::optional<base::FailingAllocation> failing;
    if (failingAllocation > 0) {
      failing.emplace(failingAllocation);
    }
    const std::uint64_t before = base::allocationsSoFar();
    RunEnding ending = runProgram(world);
    allocations = base::allocationsSoFar() - before;
    allocationFailed = failing && failing->failed();
    return ending;
  }
  // The allocation of the run that fails (0: none), whether it did, and how
  // many the run made.
  std::uint64_t failingAllocation = 0;
  bool allocationFailed = false;
  std::uint64_t allocations = 0;
};

// The catalog's lines against the fixture's: each ends in CR LF and equals
// its fixture line, or matches it as a regular expression when the fixture
// line begins with "~".
void expectCatalogAsFixture(const std::string& catalog, const std::string& expectedFile) {
  std::vector<std::string> expected;
  std::istringstream lines(contentsOf(expectedFile));
  for (std::string line; std::getline(lines, line);) {
    expected.push_back(line);
  }
  ASSERT_FALSE(expected.empty()) << "no fixture at " << expectedFile;
  std::size_t at = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::size_t end = catalog.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "the catalog ends before line " << i + 1;
    const std::string line = catalog.substr(at, end - at);
    at = end + 2;
    const std::string& want = expected[i];
    if (!want.empty() && want.front() == '~') {
      EXPECT_TRUE(std::regex_match(line, std::regex(want.substr(1), std::regex::extended)))
          << "line " << i + 1 << ": '" << line << "' does not match '" << want.substr(1) << "'";
    } else {
      EXPECT_EQ(line, want) << "line " << i + 1;
    }
  }
  EXPECT_EQ(at, catalog.size()) << "the catalog has more lines than the fixture";
}

TEST(RunSequence, WorkedPlanetAndMoonsReachTheCatalog) {
  WholeRun run;
  const RunEnding ending = run.run(std::string(kFixtures) + "planets.answers");
  EXPECT_EQ(ending.status, kExitSuccess);
  expectCatalogAsFixture(run.folder.read("vega.ssc"), std::string(kFixtures) + "planets.expected");
  EXPECT_EQ(run.interpreter.commands, std::vector<std::string>{"del mysys.txt"});
  // Nothing is written to standard output on a normal end.
  EXPECT_EQ(run.standardOutput.text, "");
  // What --report tells of it.
  ASSERT_TRUE(ending.written.has_value());
  EXPECT_EQ(ending.written->path, run.folder.file("vega.ssc"));
  EXPECT_EQ(ending.written->grewBy, run.folder.read("vega.ssc").size());
  EXPECT_EQ(ending.written->bodies, (output::BodyCounts{1, 2, 0}));
  EXPECT_EQ(ending.written->seedWord, 22756);
}

// The seed the clock gave, handed in as a fixed seed, makes the same
// catalog byte for byte; the report counts what an existing catalog grew by.
TEST(RunSequence, AFixedSeedMakesTheClocksSystemAgain) {
  WholeRun byClock;
  ASSERT_EQ(byClock.run(std::string(kFixtures) + "planets.answers").status, kExitSuccess);
  WholeRun bySeed;
  bySeed.folder.put("vega.ssc", "old line\r\n");
  generation::FixedSeed fixed(22756);
  const RunEnding ending = bySeed.run(std::string(kFixtures) + "planets.answers", &fixed);
  EXPECT_EQ(ending.status, kExitSuccess);
  EXPECT_EQ(bySeed.folder.read("vega.ssc"), "old line\r\n" + byClock.folder.read("vega.ssc"));
  ASSERT_TRUE(ending.written.has_value());
  EXPECT_EQ(ending.written->grewBy, byClock.folder.read("vega.ssc").size());
}

TEST(RunSequence, WorkedAsteroidReachesTheCatalog) {
  WholeRun run;
  EXPECT_EQ(run.run(std::string(kFixtures) + "asteroids.answers").status, kExitSuccess);
  expectCatalogAsFixture(run.folder.read("rocks.ssc"),
                         std::string(kFixtures) + "asteroids.expected");
}

// A picture asked for comes once the catalog is complete, and changes no
// byte of it.
TEST(RunSequence, APictureChangesNothingInTheCatalog) {
  WholeRun plain;
  ASSERT_EQ(plain.run(std::string(kFixtures) + "planets.answers").status, kExitSuccess);
  WholeRun drawn;
  const RunEnding ending =
      drawn.run(std::string(kFixtures) + "planets.answers", nullptr, drawn.folder.file("v.svg"));
  EXPECT_EQ(ending.status, kExitSuccess);
  EXPECT_EQ(drawn.folder.read("vega.ssc"), plain.folder.read("vega.ssc"));
  EXPECT_EQ(drawn.standardOutput.text, "");
  const std::string picture = drawn.folder.read("v.svg");
  EXPECT_NE(picture.find("<title>Planet 1: radius 2225.572 km"), std::string::npos);
  EXPECT_NE(picture.find("3vega Vega Planet 1 1000 5000 3 1 5 5 0.2 10 | vornhelm --seed 22756"),
            std::string::npos);
  EXPECT_NE(picture.find("catalog vega.ssc, seed 22756"), std::string::npos);
}

// Named as the catalog, the picture fails the run after the catalog is
// complete: the catalog stays whole.
TEST(RunSequence, APictureOverTheCatalogIsRefusedAndTheCatalogKept) {
  WholeRun plain;
  ASSERT_EQ(plain.run(std::string(kFixtures) + "planets.answers").status, kExitSuccess);
  WholeRun drawn;
  const RunEnding ending =
      drawn.run(std::string(kFixtures) + "planets.answers", nullptr, drawn.folder.file("vega.ssc"));
  EXPECT_EQ(ending.status, kExitError);
  EXPECT_NE(drawn.standardOutput.text.find("Path/File access error"), std::string::npos);
  EXPECT_EQ(drawn.folder.read("vega.ssc"), plain.folder.read("vega.ssc"));
}

TEST(RunSequence, AFailureEndsThroughTheReport) {
  WholeRun run;
  run.folder.put("answers", "3toolongname\nVega\nPlanet\n0\n1\n2\n0\n0\n1\n1\n0\n0\n");
  EXPECT_EQ(run.run(run.folder.file("answers")).status, kExitError);
  EXPECT_NE(run.standardOutput.text.find("Bad file name in module VORNHELM"), std::string::npos)
      << run.standardOutput.text;
  EXPECT_TRUE(run.interpreter.commands.empty());
  // The work file the run made is taken back with the rest.
  EXPECT_FALSE(run.folder.exists("mysys.txt"));
  EXPECT_FALSE(run.folder.exists("toolongname.ssc"));
}

// A signal that comes after the last wait of the run (here while the
// interpreter deletes the work file) still ends it as that signal, 128 + N,
// and with the catalog complete nothing is taken back. The signal is
// recorded for good, so the run goes in a child process of its own.
TEST(RunSequence, ASignalAfterTheLastWaitEndsTheRunAsThatSignal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct SignalledInterpreter final : platform::CommandInterpreter {
    void run(std::string_view /*command*/) override { std::raise(SIGTERM); }
  };
  const auto runSignalled = [] {
    platform::installSignalRecorders();
    WholeRun whole;
    SignalledInterpreter interpreter;
    platform::RedirectedFile answers(std::string(kFixtures) + "planets.answers");
    platform::Console console(answers, whole.display, whole.standardOutput, false, false);
    RunWorld world{console, whole.seed, interpreter, whole.folder.path(), whole.clock};
    const RunEnding ending = runProgram(world);
    // The catalog stays whole: the child says so in its status.
    const bool kept = whole.folder.read("vega.ssc").size() > 1000 && ending.written.has_value();
    std::_Exit(kept ? ending.status : 1);
  };
  EXPECT_EXIT(runSignalled(), testing::ExitedWithCode(exitStatusForSignal(SIGTERM)), "");
}

// Memory that runs out at any allocation of a run, in the prompts, the
// generation, the rewrite or after the catalog is complete, ends the run
// through the error report as "Out of memory", never by std::terminate; a
// run whose catalog was not yet complete leaves no file behind, one whose
// catalog was keeps it whole.
TEST(RunSequence, MemoryRunningOutAnywhereIsOutOfMemoryAndTakesTheFilesBack) {
  const std::string answers = std::string(kFixtures) + "planets.answers";
  WholeRun whole;
  ASSERT_EQ(whole.run(answers).status, kExitSuccess);
  const std::string catalog = whole.folder.read("vega.ssc");
  ASSERT_GT(whole.allocations, 10U);

  int withCatalog = 0;
  for (std::uint64_t nth = 1; nth <= whole.allocations; ++nth) {
    WholeRun run;
    run.failingAllocation = nth;
    const RunEnding ending = run.run(answers);
    ASSERT_TRUE(run.allocationFailed) << nth;
    EXPECT_EQ(ending.status, kExitError) << nth;
    EXPECT_NE(run.standardOutput.text.find("Out of memory in module VORNHELM"), std::string::npos)
        << nth << ": " << run.standardOutput.text;
    // Its plain line, when memory was left to make one.
    for (const std::string& note : ending.notes) {
      EXPECT_EQ(note.rfind("vornhelm: Out of memory: ", 0), 0U) << nth << ": " << note;
    }
    if (run.folder.exists("vega.ssc")) {
      ++withCatalog;
      EXPECT_EQ(run.folder.read("vega.ssc"), catalog) << nth;
    } else {
      EXPECT_FALSE(run.folder.exists("mysys.txt")) << nth;
    }
    // Neither way is a run left for the next to undo.
    EXPECT_FALSE(run.folder.exists("mysys.txt-journal")) << nth;
    EXPECT_FALSE(run.folder.exists("vega.ssc-journal")) << nth;
  }
  // The last allocations come after the catalog is complete: it stays.
  EXPECT_GT(withCatalog, 0);
  EXPECT_LT(withCatalog, static_cast<int>(whole.allocations));
}

}  // namespace
}  // namespace control
