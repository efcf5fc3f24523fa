#include "output/catalog_rewrite.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/error_code.h"
#include "base/raised_error_test_support.h"
#include "output/catalog_rewrite_reference_test_support.h"
#include "platform/recording_interpreter_test_support.h"
#include "platform/temporary_folder_test_support.h"

namespace output {
namespace {

using base::ErrorCode;

std::string converted(std::string_view line) {
  std::string out;
  convertLine(line, out);
  return out;
}

struct ConversionCase {
  const char* work;
  const char* catalog;
};

// The worked example: a planet's lines and an asteroid's class line.
const ConversionCase kWorkedExample[] = {
    {"###########", "###########"},
    {"# PLANETS #", "# PLANETS #"},
    {"###########", "###########"},
    {"\"Terra 1\",\"Sol\"", "\"Terra 1\" \"Sol\""},
    {"{", "{"},
    {"     Texture * 17.jpg*", "Texture\"17.jpg\""},
    {"     Color [ 0.85 0.85 1.0 ]", "     Color [ 0.85 0.85 1.0 ]"},
    {"     Radius 1234.5 ", "     Radius 1234.5 "},
    {"     EllipticalOrbit", "     EllipticalOrbit"},
    {"     {      ", "     {      "},
    {"     Eccentricity .25 ", "     Eccentricity 0.25 "},
    {"     Inclination-.5 ", "     Inclination-.5 "},
    {"     AscendingNode  .5 ", "     AscendingNode  0.5 "},
    {"     }", "     }"},
    {"", ""},
    {"     Class *asteroid*", "Class\"asteroid\""},
};

const ConversionCase kEdges[] = {
    {"\"Alpha, Beta*\",\"Sol\"", "\"Alpha  Beta\"\" \"Sol\""},
    {"\"St .Ives\",\"Sol\"", "\"St 0.Ives\" \"Sol\""},
    // A comma's blank and a blank before "." survive a line ending in "*".
    {"a ,b .c*", "a b 0.c\""},
    {"x ", "x "},
    {"x .", "x 0."},
    {" .", " 0."},
    {"*", "\""},
    {" *", "\""},
    {"  *  *", "\"\""},
    {"a. b", "a. b"},
    {"..", ".."},
    {",.", " ."},
    {"\"a\\u002a\",\"b\\\\\"", "\"a\\u002a\" \"b\\\\\""},
};

TEST(CatalogRewrite, ConvertsTheWorkedExampleAndEdges) {
  for (const ConversionCase& c : kWorkedExample) {
    EXPECT_EQ(converted(c.work), c.catalog) << c.work;
  }
  for (const ConversionCase& c : kEdges) {
    EXPECT_EQ(converted(c.work), c.catalog) << c.work;
  }
}

TEST(CatalogRewrite, OnePassEqualsTheStepByStepConversion) {
  for (const ConversionCase& c : kWorkedExample) {
    EXPECT_EQ(converted(c.work), convertStepByStep(c.work)) << c.work;
  }
  for (const ConversionCase& c : kEdges) {
    EXPECT_EQ(converted(c.work), convertStepByStep(c.work)) << c.work;
  }
  // Lines over the characters the steps look at, and some they leave alone
  // ("(" shares all but two bits with "*", "," and "."; a byte above 127 and
  // one below 32), long enough to be scanned eight bytes at a time.
  std::mt19937 draw(20261222);
  const std::string alphabet = " .,*\"a(\xaa\x01";
  for (int i = 0; i < 20000; ++i) {
    std::string line(draw() % 40, ' ');
    for (char& c : line) {
      c = alphabet[draw() % alphabet.size()];
    }
    ASSERT_EQ(converted(line), convertStepByStep(line)) << '[' << line << ']';
  }
}

TEST(CatalogRewrite, ConvertLineAppends) {
  std::string out = "kept";
  convertLine("a,b", out);
  EXPECT_EQ(out, "kepta b");
}

char32_t noGlyph(unsigned char /*byte*/) {
  return U'?';
}

struct Pass {
  platform::TemporaryFolder folder;
  platform::Channels channels{folder.path()};
  WorkFileWriter writer{channels, noGlyph};
  platform::RecordingInterpreter interpreter;

  // The work file holding just these lines, open on channel 1.
  void workLines(const std::vector<std::string>& lines) {
    channels.openAppend(kWorkChannel, kWorkFileName);
    for (const std::string& line : lines) {
      writer.printLine({line});
    }
  }
  void rewrite(std::string_view catalogName) {
    rewriteCatalog(writer, channels, catalogName);
    deleteWorkFile(interpreter);
  }
  std::optional<ErrorCode> failingRewrite(std::string_view catalogName) {
    const auto code = base::codeRaisedBy([&] { rewrite(catalogName); });
    channels.closeAll();
    return code;
  }
};

TEST(CatalogRewrite, WorkedExampleThroughTheFiles) {
  Pass pass;
  std::vector<std::string> lines;
  std::string expected;
  for (const ConversionCase& c : kWorkedExample) {
    lines.emplace_back(c.work);
    expected += std::string(c.catalog) + "\r\n";
  }
  pass.workLines(lines);
  pass.rewrite("home");
  EXPECT_EQ(pass.folder.read("mysys.txt").size(), 274U);
  EXPECT_EQ(pass.folder.read("home.ssc").size(), 263U);
  EXPECT_EQ(pass.folder.read("home.ssc"), expected);
  EXPECT_EQ(pass.interpreter.commands, std::vector<std::string>{"del mysys.txt"});
  EXPECT_FALSE(pass.channels.isOpen(1));
  EXPECT_FALSE(pass.channels.isOpen(2));
}

TEST(CatalogRewrite, AppendsBehindAnExistingCatalogOrItsCtrlZ) {
  Pass pass;
  pass.folder.put("home.ssc", "old, kept *\r\n");
  pass.folder.put("cut.ssc",
                  "old\r\n\x1a"
                  "dropped");
  pass.workLines({"a,b"});
  pass.rewrite("home");
  EXPECT_EQ(pass.folder.read("home.ssc"), "old, kept *\r\na b\r\n");

  pass.workLines({"c"});
  pass.rewrite("cut");
  EXPECT_EQ(pass.folder.read("cut.ssc"), "old\r\na b\r\nc\r\n");
}

TEST(CatalogRewrite, LeftoverWorkFileIsCopiedAlongOldContentFirst) {
  Pass pass;
  pass.folder.put("mysys.txt", "left, over\r\n");
  pass.workLines({"new"});
  pass.rewrite("home");
  EXPECT_EQ(pass.folder.read("home.ssc"), "left  over\r\nnew\r\n");
}

TEST(CatalogRewrite, CtrlZInTheWorkFileEndsTheCopy) {
  Pass pass;
  pass.workLines({"one", "tw\x1ao", "three"});
  pass.rewrite("home");
  EXPECT_EQ(pass.folder.read("home.ssc"), "one\r\ntw\r\n");
}

TEST(CatalogRewrite, RefusedCatalogNamesLeaveTheWorkFile) {
  for (const char* name : {"", "abcdefghi", "a.b", "a*", "a?b", "x\\"}) {
    Pass pass;
    pass.workLines({"line"});
    EXPECT_EQ(pass.failingRewrite(name), ErrorCode::BadFileName) << name;
    EXPECT_EQ(pass.folder.read("mysys.txt"), "line\r\n") << name;
    EXPECT_TRUE(pass.interpreter.commands.empty());
  }
  Pass pass;
  pass.workLines({"line"});
  pass.rewrite("abcdefgh");
  EXPECT_EQ(pass.folder.read("abcdefgh.ssc"), "line\r\n");
}

TEST(CatalogRewrite, MissingWorkFileIsFileNotFoundBeforeTheCatalogOpens) {
  Pass pass;
  pass.workLines({"line"});
  pass.folder.remove("mysys.txt");
  EXPECT_EQ(pass.failingRewrite("home"), ErrorCode::FileNotFound);
  EXPECT_FALSE(pass.folder.exists("home.ssc"));
}

TEST(CatalogRewrite, MissingDirectoryIsPathNotFound) {
  Pass pass;
  pass.workLines({"line"});
  EXPECT_EQ(pass.failingRewrite("nodir\\home"), ErrorCode::PathNotFound);
  EXPECT_EQ(pass.folder.read("mysys.txt"), "line\r\n");
}

}  // namespace
}  // namespace output
