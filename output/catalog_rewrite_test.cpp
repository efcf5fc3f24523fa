#include "output/catalog_rewrite.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/error_code.h"
#include "base/raised_error_test_support.h"
#include "base/text_bytes.h"
#include "output/catalog_rewrite_reference_test_support.h"
#include "platform/files/temporary_folder_test_support.h"
#include "platform/process/recording_interpreter_test_support.h"

namespace output {
namespace {

using base::ErrorCode;
using namespace std::string_literals;
using namespace std::string_view_literals;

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

// The catalog the slow path gives: the channel's line reading, a byte at a
// time by the text-file rules, and the step-by-step conversion of each line.
std::string referenceCatalog(const platform::TemporaryFolder& folder, const std::string& work) {
  folder.put("ref.txt", work);
  platform::Channels channels(folder.path());
  channels.openInput(1, "ref.txt");
  std::string catalog;
  std::string line;
  while (!channels.endOfFile(1)) {
    channels.readLine(1, line);
    catalog += convertStepByStep(line) + "\r\n";
  }
  return catalog;
}

// The work bytes through a scan in pieces of `piece` bytes, as far as it
// takes them.
std::string scannedInPieces(std::string_view work, std::size_t piece) {
  CatalogScan scan;
  std::string catalog;
  for (std::size_t at = 0; at < work.size() && !scan.textEnded(); at += piece) {
    catalog += scan.feed(work.substr(at, piece));
  }
  catalog += scan.finish();
  return catalog;
}

// What decides a line's end or its conversion, for a block's edge to cut at
// every place.
constexpr std::string_view kEdgeCases[] = {
    // Line ends, and CRs and LFs that stay in the line.
    "\r\n"sv, "\r"sv, "\r\r\n"sv, "\r\0\n"sv, "\r\n\n"sv, "\n"sv, "\n\r"sv, "\n\n\r"sv, "\n\r\r"sv,
    "\n\r\n\r"sv, "\n\0\r"sv,
    // NULs, also between a blank and a full stop.
    "\0"sv, "\0\0\0"sv, "\0\r\n"sv, " \0."sv,
    // What the conversion changes, and bytes it leaves that the scan stops at
    // ("(", a control byte) or passes (one above 127).
    " ."sv, "  ."sv, "."sv, ","sv, ",."sv, "*"sv, "("sv, "\x01"sv, "\xaa"sv,
    // Lines that end in "*", and some that nearly do.
    "*\r\n"sv, " *\r\n"sv, "*\0\r\n"sv, "* \r\n"sv, "*\n\r\n"sv, ". *\r"sv,
    // Ctrl-Z.
    "\x1a"sv, "\0\x1a"sv, "\r\n\x1a"sv, "*\r\x1a"sv, " *\x1a"sv, "\r\x1a\n"sv};

TEST(CatalogScan, EveryEdgeCaseAtEveryPlaceOfABlockEdge) {
  const platform::TemporaryFolder folder;
  Pass pass;
  constexpr std::size_t kBlock = platform::Channels::kBlockSize;
  for (const std::string_view edge : kEdgeCases) {
    for (const std::string_view tail : {""sv, "q, .5 r\r\nnext *x*\r\n"sv}) {
      // Every cut of the case and its tail, a byte at a time or more.
      const std::string alone = std::string(edge) + std::string(tail);
      const std::string expectedAlone = referenceCatalog(folder, alone);
      for (std::size_t piece = 1; piece <= 3; ++piece) {
        EXPECT_EQ(scannedInPieces(alone, piece), expectedAlone)
            << piece << ' ' << testing::PrintToString(alone);
      }
      // Behind a line and the start of one with blanks in it, which the
      // case's line end may make vanish, so that the first block ends at
      // each byte of the case, as the pass reads it.
      for (std::size_t start = kBlock - 6; start <= kBlock + 1; ++start) {
        std::string work = "first, .1\r\n";
        for (std::size_t i = work.size(); i < start; ++i) {
          work.push_back(i % 2 == 0 ? ' ' : 'q');
        }
        work += alone;
        const std::string expected = referenceCatalog(folder, work);
        EXPECT_EQ(scannedInPieces(work, kBlock), expected)
            << start << ' ' << testing::PrintToString(alone);
        pass.folder.put("mysys.txt", work);
        pass.folder.remove("home.ssc");
        pass.rewrite("home");
        EXPECT_EQ(pass.folder.read("home.ssc"), expected)
            << start << ' ' << testing::PrintToString(alone);
      }
    }
  }
}

TEST(CatalogScan, LinesLongerThanTheRoomForThem) {
  std::string blanksAndStops;
  while (blanksAndStops.size() < 10000) {
    blanksAndStops += "a b ,c .5 ";
  }
  const std::string nuls(9000, '\0');
  const std::string works[] = {
      blanksAndStops + "*\r\nshort *\r\n",
      blanksAndStops + "\r\nshort *\r\n",
      blanksAndStops + nuls + "*" + nuls + "\r\n",
      blanksAndStops + "\n" + nuls + "\r" + blanksAndStops + "*",
      " " + nuls + ".5 *\r\n",
      nuls + "\r\n" + nuls,
      "x" + nuls + nuls + nuls,
  };
  const platform::TemporaryFolder folder;
  for (const std::string& work : works) {
    const std::string expected = referenceCatalog(folder, work);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{512}, std::size_t{5000}}) {
      EXPECT_EQ(scannedInPieces(work, piece), expected) << piece << ' ' << work.size();
    }
  }
}

TEST(CatalogScan, RandomWorkFilesInRandomPieces) {
  const platform::TemporaryFolder folder;
  std::mt19937 draw(20261223);
  // Ctrl-Z is drawn rarely, so that most texts run to the end of the file.
  const std::string alphabet = " .,*(\r\n\n\0ab\xaa\x01"s;
  for (int i = 0; i < 1500; ++i) {
    std::string work(draw() % 1200, ' ');
    for (char& c : work) {
      c = draw() % 2000 == 0 ? base::kCtrlZ : alphabet[draw() % alphabet.size()];
    }
    const std::size_t piece = 1 + draw() % 600;
    ASSERT_EQ(scannedInPieces(work, piece), referenceCatalog(folder, work))
        << piece << ' ' << testing::PrintToString(work);
  }
}

TEST(CatalogScan, TakesNothingAfterCtrlZ) {
  CatalogScan scan;
  EXPECT_EQ(scan.feed("a,b\r\nc *\x1a"
                      "d\r\n"),
            "a b\r\nc\"\r\n");
  EXPECT_TRUE(scan.textEnded());
  EXPECT_EQ(scan.feed("more\r\n"), "");
  EXPECT_EQ(scan.finish(), "");
}

TEST(CatalogScan, HoldsAnOpenLineUntilItsEndComes) {
  CatalogScan scan;
  EXPECT_EQ(scan.feed("done\r\n  Class *aster"), "done\r\n");
  EXPECT_FALSE(scan.textEnded());
  EXPECT_EQ(scan.feed("oid*\r"), "");  // its LF may be next
  EXPECT_EQ(scan.feed("\nlast"), "Class\"asteroid\"\r\n");
  EXPECT_EQ(scan.finish(), "last\r\n");
  EXPECT_TRUE(scan.textEnded());
}

}  // namespace
}  // namespace output
