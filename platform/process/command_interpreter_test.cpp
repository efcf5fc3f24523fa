/*
 * Checks how the COMSPEC value and the command become arguments, then runs commands both ways:
 * through the built-in del and through a started program. The runs work in a temporary folder,
 * with a scripted console whose display counts suspensions and resumptions to show whether the
 * terminal was handed over and taken back.
 */
#include "platform/process/command_interpreter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/error_code.h"
#include "base/raised_error_test_support.h"
#include "base/skip_test_support.h"
#include "platform/files/temporary_folder_test_support.h"
#include "platform/screen/screen_text_test_support.h"
#include "platform/screen/scripted_console_test_support.h"

namespace platform {
namespace {

using base::ErrorCode;

TEST(CommandInterpreter, ComspecIsTheFirstEntryWithExactlyThatPrefix) {
  // The match is case-sensitive and includes the equals sign, which rules out the second and third
  // entries.
  const char* environment[] = {"X=1",        "comspec=/lower", "COMSPECX=/longer",
                               "COMSPEC=/c", "COMSPEC=/d",     nullptr};
  EXPECT_EQ(comspecOf(environment), "/c");
  const char* without[] = {"PATH=/bin", nullptr};
  EXPECT_EQ(comspecOf(without), std::nullopt);
  // An entry with nothing after the equals sign still counts as found, unlike a missing one.
  const char* empty[] = {"COMSPEC=", nullptr};
  EXPECT_EQ(comspecOf(empty), "");
}

TEST(CommandInterpreter, ArgumentTextIsSplitAtBlanks) {
  EXPECT_EQ(interpreterArguments("/bin/ci", "del mysys.txt"),
            (std::vector<std::string>{"/bin/ci", "/C", "del", "mysys.txt"}));
  // Runs of blanks make no empty arguments, and a semicolon does not separate words.
  EXPECT_EQ(interpreterArguments("ci", "  del   a;b  "),
            (std::vector<std::string>{"ci", "/C", "del", "a;b"}));
}

TEST(CommandInterpreter, BuiltInDelRemovesTheFileOrSaysFileNotFound) {
  const TemporaryFolder folder;
  folder.put("mysys.txt", "x");
  ScriptedConsole console;
  const char* environment[] = {"PATH=/bin", nullptr};
  HostCommandInterpreter interpreter(console.console, environment, folder.path());
  // Messages are written at the cursor. A successful del writes nothing, so the cursor is still on
  // row 7 when the second run reports its error.
  console.console.setCursor(7, 1);
  interpreter.run("del mysys.txt");
  EXPECT_FALSE(folder.exists("mysys.txt"));
  EXPECT_EQ(rowTrimmed(console.console.screen(), 7), "");

  interpreter.run("del mysys.txt");
  EXPECT_EQ(rowTrimmed(console.console.screen(), 7), "File not found");
  EXPECT_EQ(console.display.suspensions, 0);
}

TEST(CommandInterpreter, MissingProgramIsIllegalFunctionCall) {
  const TemporaryFolder folder;
  folder.put("mysys.txt", "x");
  ScriptedConsole console;
  const std::string comspec = "COMSPEC=" + folder.file("no-such-program");
  const char* environment[] = {comspec.c_str(), nullptr};
  HostCommandInterpreter interpreter(console.console, environment, folder.path());
  EXPECT_EQ(base::codeRaisedBy([&] { interpreter.run("del mysys.txt"); }),
            ErrorCode::IllegalFunctionCall);
  // A COMSPEC program that cannot be started does not fall back on the built-in del.
  EXPECT_TRUE(folder.exists("mysys.txt"));
  // The console is suspended before the spawn, so the failure path must resume it before raising.
  EXPECT_EQ(console.display.suspensions, console.display.resumptions);
}

TEST(CommandInterpreter, CommandOfMoreThan124CharactersIsRefused) {
  const TemporaryFolder folder;
  ScriptedConsole console;
  const char* environment[] = {nullptr};
  HostCommandInterpreter interpreter(console.console, environment, folder.path());
  // "del " and 121 letters make 125 characters, one over the limit. The length is checked before
  // the interpreter is chosen, so it holds without COMSPEC too.
  EXPECT_EQ(base::codeRaisedBy([&] { interpreter.run("del " + std::string(121, 'a')); }),
            ErrorCode::IllegalFunctionCall);
}

TEST(CommandInterpreter, ComspecProgramGetsTheWordsWithoutAShell) {
  if (!std::filesystem::exists("/bin/sh")) {
    VORNHELM_SKIP_UNLESS_CI("no /bin/sh to write the stand-in interpreter in");
  }
  const TemporaryFolder folder;
  // The stand-in interpreter writes each argument on a line of its own, in
  // the folder it was started in.
  folder.put("ci", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > args\n");
  ::chmod(folder.file("ci").c_str(), 0755);
  ScriptedConsole console;
  const std::string comspec = "COMSPEC=" + folder.file("ci");
  const char* environment[] = {comspec.c_str(), nullptr};
  HostCommandInterpreter interpreter(console.console, environment, folder.path());
  // A shell would expand ${IFS} to blanks and run the substitutions, creating "made". Split only
  // at real blanks, the command is four words, two of them halves of the backquoted text.
  interpreter.run("del $(touch${IFS}made);touch${IFS}made `touch made`");
  EXPECT_EQ(folder.read("args"), "/C\ndel\n$(touch${IFS}made);touch${IFS}made\n`touch\nmade`\n");
  EXPECT_FALSE(folder.exists("made"));
  EXPECT_EQ(console.display.suspensions, 1);
  EXPECT_EQ(console.display.resumptions, 1);
}

}  // namespace
}  // namespace platform
