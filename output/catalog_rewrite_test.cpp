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
#include "output/long_lines_test_support.h"
#include "platform/files/memory_files_test_support.h"
#include "platform/process/recording_interpreter_test_support.h"

namespace output {
namespace {

using base::ErrorCode;
using namespace std::string_literals;
using namespace std::string_view_literals;

std::string converted(std::string_view line) {
  return catalogFormOf(line);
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
  // ("(" shares all but two bits with "*", "," and "."; a byte above 127,
  // one below 32 and an LF, which stays in a line), long enough to be
  // scanned eight bytes at a time.
  std::mt19937 draw(20261222);
  const std::string alphabet = " .,*\"a(\xaa\x01\n";
  for (int i = 0; i < 20000; ++i) {
    std::string line(draw() % 40, ' ');
    for (char& c : line) {
      c = alphabet[draw() % alphabet.size()];
    }
    ASSERT_EQ(converted(line), convertStepByStep(line)) << '[' << line << ']';
  }
}

char32_t noGlyph(unsigned char /*byte*/) {
  return U'?';
}

struct Pass {
  platform::MemoryFiles files;
  WorkFileWriter writer{files, noGlyph};
  platform::RecordingInterpreter interpreter;

  // The work file holding just these lines, open on the work channel.
  void workLines(const std::vector<std::string>& lines) {
    files.openAppend(platform::Channel::Work, kWorkFileName);
    for (const std::string& line : lines) {
      writer.printLine({line});
    }
  }
  platform::Appended rewrite(std::string_view catalogName) {
    platform::Appended catalog = rewriteCatalog(writer, files, catalogName);
    runDeleteCommand(interpreter);
    return catalog;
  }
  std::optional<ErrorCode> failingRewrite(std::string_view catalogName) {
    const auto code = base::codeRaisedBy([&] { rewrite(catalogName); });
    for (const platform::Channel channel : {platform::Channel::Work, platform::Channel::Catalog}) {
      if (files.isOpen(channel)) {
        files.close(channel);
      }
    }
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
  const platform::Appended catalog = pass.rewrite("home");
  EXPECT_EQ(pass.files.read("mysys.txt").size(), 274U);
  EXPECT_EQ(pass.files.read("home.ssc").size(), 263U);
  EXPECT_EQ(pass.files.read("home.ssc"), expected);
  EXPECT_EQ(catalog.path, pass.files.pathOf("home.ssc"));
  EXPECT_EQ(catalog.grewBy, 263U);
  EXPECT_EQ(pass.interpreter.commands, std::vector<std::string>{"del mysys.txt"});
  EXPECT_FALSE(pass.files.isOpen(platform::Channel::Work));
  EXPECT_FALSE(pass.files.isOpen(platform::Channel::Catalog));
}

TEST(CatalogRewrite, AppendsBehindAnExistingCatalogOrItsCtrlZ) {
  Pass pass;
  pass.files.put("home.ssc", "old, kept *\r\n");
  pass.files.put("cut.ssc",
                 "old\r\n\x1a"
                 "dropped");
  pass.workLines({"a,b"});
  pass.rewrite("home");
  EXPECT_EQ(pass.files.read("home.ssc"), "old, kept *\r\na b\r\n");

  pass.workLines({"c"});
  pass.rewrite("cut");
  EXPECT_EQ(pass.files.read("cut.ssc"), "old\r\na b\r\nc\r\n");
}

TEST(CatalogRewrite, LeftoverWorkFileIsCopiedAlongOldContentFirst) {
  Pass pass;
  pass.files.put("mysys.txt", "left, over\r\n");
  pass.workLines({"new"});
  pass.rewrite("home");
  EXPECT_EQ(pass.files.read("home.ssc"), "left  over\r\nnew\r\n");
}

TEST(CatalogRewrite, CtrlZInTheWorkFileEndsTheCopy) {
  Pass pass;
  pass.workLines({"one", "tw\x1ao", "three"});
  pass.rewrite("home");
  EXPECT_EQ(pass.files.read("home.ssc"), "one\r\ntw\r\n");
}

TEST(CatalogRewrite, RefusedCatalogNamesLeaveTheWorkFile) {
  for (const char* name : {"", "abcdefghi", "a.b", "a*", "a?b", "x\\"}) {
    Pass pass;
    pass.workLines({"line"});
    EXPECT_EQ(pass.failingRewrite(name), ErrorCode::BadFileName) << name;
    EXPECT_EQ(pass.files.read("mysys.txt"), "line\r\n") << name;
    EXPECT_TRUE(pass.interpreter.commands.empty());
  }
  Pass pass;
  pass.workLines({"line"});
  pass.rewrite("abcdefgh");
  EXPECT_EQ(pass.files.read("abcdefgh.ssc"), "line\r\n");
}

TEST(CatalogRewrite, MissingWorkFileIsFileNotFoundBeforeTheCatalogOpens) {
  Pass pass;
  pass.workLines({"line"});
  pass.files.remove("mysys.txt");
  EXPECT_EQ(pass.failingRewrite("home"), ErrorCode::FileNotFound);
  EXPECT_FALSE(pass.files.exists("home.ssc"));
}

TEST(CatalogRewrite, MissingDirectoryIsPathNotFound) {
  Pass pass;
  pass.workLines({"line"});
  EXPECT_EQ(pass.failingRewrite("nodir\\home"), ErrorCode::PathNotFound);
  EXPECT_EQ(pass.files.read("mysys.txt"), "line\r\n");
  pass.files.makeFolder("nodir");
  pass.workLines({"in a folder"});
  pass.rewrite("nodir\\home");
  EXPECT_EQ(pass.files.read("nodir/home.ssc"), "line\r\nin a folder\r\n");
}

// The catalog gets whole blocks, one write each; a full disk ends the pass
// with "Disk full" and the work file is left as it was.
TEST(CatalogRewrite, TheCatalogIsWrittenInBlocksAndAFullDiskIsDiskFull) {
  constexpr int kLines = 40;
  std::vector<std::string> lines;
  lines.reserve(kLines);
  for (int i = 0; i < kLines; ++i) {
    lines.push_back("     SemiMajorAxis" + std::to_string(i) + ", *");
  }
  Pass pass;
  pass.workLines(lines);
  pass.rewrite("home");
  const std::size_t size = pass.files.read("home.ssc").size();
  std::vector<std::size_t> expected(size / 512, 512);
  expected.push_back(size % 512);
  EXPECT_EQ(pass.files.writesTo("home.ssc"), expected);

  Pass full;
  full.workLines(lines);
  full.writer.closeWorkFile();
  const std::string work = full.files.read("mysys.txt");
  full.files.openAppend(platform::Channel::Work, kWorkFileName);
  full.files.leaveRoom(size - 1);
  EXPECT_EQ(full.failingRewrite("home"), ErrorCode::DiskFull);
  EXPECT_EQ(full.files.read("home.ssc").size(), size - 1);
  EXPECT_EQ(full.files.read("mysys.txt"), work);
  EXPECT_TRUE(full.interpreter.commands.empty());
}

// The catalog the slow path gives: the reference's lines by the text-file
// rules, a byte at a time, and the step-by-step conversion of each.
std::string referenceCatalog(const std::string& work) {
  std::string catalog;
  for (const std::string& line : textLinesOf(work)) {
    catalog += convertStepByStep(line) + "\r\n";
  }
  return catalog;
}

// The work bytes through a scan in pieces of `piece` bytes, as far as it
// takes them; `readsAgain`, when given, counts how often a long line was
// read again.
std::string scannedInPieces(std::string_view work, std::size_t piece, int* readsAgain = nullptr) {
  std::string catalog;
  InMemoryLongLines longLines(work, catalog);
  CatalogScan scan(longLines);
  for (std::size_t at = 0; at < work.size() && !scan.textEnded(); at += piece) {
    catalog += scan.feed(work.substr(at, piece));
  }
  catalog += scan.finish();
  if (readsAgain != nullptr) {
    *readsAgain = longLines.readsAgain;
  }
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

struct LineCase {
  std::string bytes;
  std::vector<std::string> lines;
};

// Where lines end, by the reference and by the scan, in one go and a byte at
// a time. The bytes hold nothing the conversion changes.
TEST(CatalogScan, LinesEndByTheTextFileRules) {
  const LineCase cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
      // A lone LF stays in the line, and so does a CR right after it.
      {"a\nb\r\n", {"a\nb"}},
      {"a\n\r\nb\r\n", {"a\n\r\nb"}},
      {"a\n\n\rb\r\n", {"a\n\n\rb"}},
      {"a\n\r\rb", {"a\n\r", "b"}},
      {"\r\n\nb\r\n", {"", "\nb"}},
      // NUL is dropped.
      {"a\0b\r\n\0\r\n"s, {"ab", ""}},
      {"a\n\0\rb\r\n"s, {"a\n\rb"}},
      // Ctrl-Z ends the text, also in the middle of a line.
      {"a\r\nb\x1a"
       "c\r\nd\r\n",
       {"a", "b"}},
      {"a\r\n\x1a", {"a"}},
      {"\x1a"
       "abc",
       {}},
      {"a\r\x1a\n", {"a"}},
      // Other control bytes are text, on either side of Ctrl-Z's code.
      {"tab\there\x01\x19\x1b\x1f"
       "0123456789\r\n",
       {"tab\there\x01\x19\x1b\x1f"
        "0123456789"}},
      // End of file in the middle of a line ends it.
      {"a\r\nlast", {"a", "last"}},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(textLinesOf(c.bytes), c.lines) << testing::PrintToString(c.bytes);
    std::string catalog;
    for (const std::string& line : c.lines) {
      catalog += line + "\r\n";
    }
    for (const std::size_t piece : {std::size_t{1}, platform::kBlockSize}) {
      EXPECT_EQ(scannedInPieces(c.bytes, piece), catalog) << testing::PrintToString(c.bytes);
    }
  }
}

TEST(CatalogScan, EveryEdgeCaseAtEveryPlaceOfABlockEdge) {
  Pass pass;
  constexpr std::size_t kBlock = platform::kBlockSize;
  for (const std::string_view edge : kEdgeCases) {
    for (const std::string_view tail : {""sv, "q, .5 r\r\nnext *x*\r\n"sv}) {
      // Every cut of the case and its tail, a byte at a time or more.
      const std::string alone = std::string(edge) + std::string(tail);
      const std::string expectedAlone = referenceCatalog(alone);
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
        const std::string expected = referenceCatalog(work);
        EXPECT_EQ(scannedInPieces(work, kBlock), expected)
            << start << ' ' << testing::PrintToString(alone);
        pass.files.put("mysys.txt", work);
        pass.files.remove("home.ssc");
        pass.rewrite("home");
        EXPECT_EQ(pass.files.read("home.ssc"), expected)
            << start << ' ' << testing::PrintToString(alone);
      }
    }
  }
}

// A line longer than the room kept for it is let go and read again from its
// first byte; NULs, which the line drops, never make it long.
TEST(CatalogScan, LinesLongerThanTheRoomForThem) {
  std::string blanksAndStops;
  while (blanksAndStops.size() < 10000) {
    blanksAndStops += "a b ,c .5 ";
  }
  const std::string nuls(9000, '\0');
  struct LongCase {
    std::string work;
    bool readAgain;
  };
  const LongCase cases[] = {
      {blanksAndStops + "*\r\nshort *\r\n", true},
      {blanksAndStops + "\r\nshort *\r\n", true},
      {blanksAndStops + nuls + "*" + nuls + "\r\n", true},
      {blanksAndStops + "\n" + nuls + "\r" + blanksAndStops + "*", true},
      {"short\r\n" + blanksAndStops + " \x1a" + "after", true},
      {blanksAndStops + "\r", true},
      {" " + nuls + ".5 *\r\n", false},
      {nuls + "\r\n" + nuls, false},
      {"x" + nuls + nuls + nuls, false},
  };
  for (const LongCase& c : cases) {
    const std::string expected = referenceCatalog(c.work);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{512}, std::size_t{5000}}) {
      int readsAgain = 0;
      EXPECT_EQ(scannedInPieces(c.work, piece, &readsAgain), expected)
          << piece << ' ' << c.work.size();
      EXPECT_EQ(readsAgain > 0, c.readAgain) << piece << ' ' << c.work.size();
    }
  }
}

// Long lines of every kind, of lengths about the room's, ending every way,
// in pieces of every size.
TEST(CatalogScan, RandomLongLinesInRandomPieces) {
  std::mt19937 draw(20261226);
  const std::string alphabet = "   .,*(\nab\xaa\x01"s;
  const std::string ends[] = {"\r\n", "\r", "\n\r", "*\r\n", " .\r\n", "\x1a", ""};
  for (int i = 0; i < 300; ++i) {
    std::string work;
    for (int lines = 1 + static_cast<int>(draw() % 3); lines > 0; --lines) {
      std::string line(3000 + draw() % 3000, ' ');
      for (char& c : line) {
        c = draw() % 500 == 0 ? '\0' : alphabet[draw() % alphabet.size()];
      }
      work += line + ends[draw() % std::size(ends)];
    }
    const std::size_t piece = 1 + draw() % 1500;
    ASSERT_EQ(scannedInPieces(work, piece), referenceCatalog(work)) << i << ' ' << piece;
  }
}

TEST(CatalogScan, RandomWorkFilesInRandomPieces) {
  std::mt19937 draw(20261223);
  // Ctrl-Z is drawn rarely, so that most texts run to the end of the file.
  const std::string alphabet = " .,*(\r\n\n\0ab\xaa\x01"s;
  for (int i = 0; i < 1500; ++i) {
    std::string work(draw() % 1200, ' ');
    for (char& c : work) {
      c = draw() % 2000 == 0 ? base::kCtrlZ : alphabet[draw() % alphabet.size()];
    }
    const std::size_t piece = 1 + draw() % 600;
    ASSERT_EQ(scannedInPieces(work, piece), referenceCatalog(work))
        << piece << ' ' << testing::PrintToString(work);
  }
}

TEST(CatalogScan, TakesNothingAfterCtrlZ) {
  std::string none;
  InMemoryLongLines longLines("", none);
  CatalogScan scan(longLines);
  EXPECT_EQ(scan.feed("a,b\r\nc *\x1a"
                      "d\r\n"),
            "a b\r\nc\"\r\n");
  EXPECT_TRUE(scan.textEnded());
  EXPECT_EQ(scan.feed("more\r\n"), "");
  EXPECT_EQ(scan.finish(), "");
}

TEST(CatalogScan, HoldsAnOpenLineUntilItsEndComes) {
  std::string none;
  InMemoryLongLines longLines("", none);
  CatalogScan scan(longLines);
  EXPECT_EQ(scan.feed("done\r\n  Class *aster"), "done\r\n");
  EXPECT_FALSE(scan.textEnded());
  EXPECT_EQ(scan.feed("oid*\r"), "");  // its LF may be next
  EXPECT_EQ(scan.feed("\nlast"), "Class\"asteroid\"\r\n");
  EXPECT_EQ(scan.finish(), "last\r\n");
  EXPECT_TRUE(scan.textEnded());
}

}  // namespace
}  // namespace output
