#include "control/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "control/exit_status.h"

namespace control {
namespace {

struct Outcome {
  std::optional<int> status;
  std::string out;
  std::string err;
};

Outcome run(std::vector<std::string_view> arguments) {
  std::ostringstream out;
  std::ostringstream err;
  Outcome outcome;
  outcome.status = parseCommandLine(arguments, out, err).exitNow;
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

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, kExitSuccess);
  EXPECT_EQ(help.out.rfind("usage: vornhelm", 0), 0U);
  EXPECT_NE(help.out.find("mysys.txt"), std::string::npos);
  EXPECT_TRUE(help.err.empty());

  const Outcome version = run({"--version"});
  EXPECT_EQ(version.status, kExitSuccess);
  EXPECT_EQ(version.out, std::string("vornhelm ") + VORNHELM_VERSION + "\n");
}

TEST(CommandLine, AnythingElseIsRefusedWithUsage) {
  for (const auto& arguments : std::vector<std::vector<std::string_view>>{
           {"-h"}, {"--helpx"}, {"file.ssc"}, {"--help", "--version"}, {""}}) {
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, kExitUsage);
    EXPECT_TRUE(outcome.out.empty());
    EXPECT_NE(outcome.err.find("usage: vornhelm"), std::string::npos);
  }
}

}  // namespace
}  // namespace control
