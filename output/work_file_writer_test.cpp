#include "output/work_file_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error_code.h"
#include "base/raised_error_test_support.h"
#include "output/catalog_escape.h"
#include "output/catalog_rewrite.h"
#include "output/catalog_rewrite_reference_test_support.h"
#include "platform/files/memory_files_test_support.h"
#include "platform/screen/cp437.h"

namespace output {
namespace {

using base::ErrorCode;

constexpr GlyphOf testGlyph = platform::cp437CodePoint;

constexpr std::uint16_t kSeed = 22756;
constexpr const char* kCredit =
    "# This was created by VornhelmVer1.2 from seed 22756 + its answers (--answers-of)  #";

std::string header() {
  return "\r\n" + std::string(kRuleLine) + "\r\n" + std::string(kCredit) + "\r\n" +
         std::string(kRuleLine) + "\r\n\r\n";
}

std::string trailer() {
  return std::string(kRuleLine) + "\r\n" + std::string(kCredit) + "\r\n" + std::string(kRuleLine) +
         "\r\n";
}

struct Writer {
  platform::MemoryFiles files;
  WorkFileWriter writer{files, testGlyph};
  [[nodiscard]] std::string closedContent() {
    writer.closeWorkFile();
    return files.read("mysys.txt");
  }
};

TEST(WorkFileWriter, HeaderAndTrailerBanners) {
  Writer w;
  w.writer.openWorkFile(kSeed);
  w.writer.writeTrailer();
  EXPECT_EQ(w.closedContent(), header() + trailer());
  EXPECT_EQ(kRuleLine, std::string(84, '#'));
}

// Every seed's credit line has the rule line's length and names the seed,
// the smallest and the largest too.
TEST(WorkFileWriter, CreditLineNamesTheSeed) {
  for (const std::uint16_t seed : {0, 7, 22756, 65535}) {
    const std::string line = creditLine(seed);
    const std::string number = std::to_string(seed);
    EXPECT_EQ(line.size(), kRuleLine.size()) << line;
    EXPECT_EQ(line.substr(0, 36), "# This was created by VornhelmVer1.2");
    EXPECT_EQ(line.substr(82), " #");
    EXPECT_NE(line.find("seed " + number + " "), std::string::npos) << line;
    EXPECT_NE(line.find("+ its answers (--answers-of)"), std::string::npos) << line;
  }
}

TEST(WorkFileWriter, BannersReachTheCatalogUnchanged) {
  for (const std::string& line : {std::string(kRuleLine), creditLine(0), creditLine(65535)}) {
    EXPECT_EQ(catalogFormOf(line), line);
  }
}

// The new text follows a leftover work file. One whose last system is whole
// is to be copied along with it; one cut short by a run that was killed is
// passed over: reading back begins after it.
TEST(WorkFileWriter, FollowsALeftoverWorkFile) {
  const std::string whole = header() + "left over\r\n" + trailer();
  for (const std::string& leftover : {whole, whole + header() + "cut sh"}) {
    Writer w;
    w.files.put("mysys.txt", leftover);
    w.writer.openWorkFile(kSeed);
    EXPECT_EQ(w.writer.readFrom(), leftover == whole ? 0U : leftover.size());
    EXPECT_EQ(w.closedContent(), leftover + header());
  }
}

TEST(WorkFileWriter, PrintLines) {
  Writer w;
  w.writer.openWorkFile(kSeed);
  w.writer.printLine({});
  w.writer.printLine({"     Texture *", " 17", ".jpg*"});
  w.writer.printLine({"     Inclination"}, -0.5F);
  w.writer.printLine({"     AscendingNode "}, 0.5F);
  w.writer.printLine({"     Radius"}, 1234.5F);
  const std::string longText(700, 'L');
  w.writer.printLine({longText, longText});
  EXPECT_EQ(w.closedContent(), header() +
                                   "\r\n"
                                   "     Texture * 17.jpg*\r\n"
                                   "     Inclination-.5 \r\n"
                                   "     AscendingNode  .5 \r\n"
                                   "     Radius 1234.5 \r\n" +
                                   longText + longText + "\r\n");
}

TEST(WorkFileWriter, WriteLinesKeepPlainNamesAsTyped) {
  Writer w;
  w.writer.openWorkFile(kSeed);
  w.writer.writeLine("Terra 1", "Sol");
  w.writer.writeLine("Alpha, Beta", "");
  w.writer.writeLine("caf\xc3\xa9", "St .Ives");
  EXPECT_EQ(w.closedContent(), header() +
                                   "\"Terra 1\",\"Sol\"\r\n"
                                   "\"Alpha, Beta\",\"\"\r\n"
                                   "\"caf\xc3\xa9\",\"St .Ives\"\r\n");
}

std::string escaped(std::string_view name) {
  std::string out;
  writeEscapedName(name, testGlyph, [&](std::string_view piece) { out.append(piece); });
  return out;
}

TEST(WorkFileWriter, NamesThatWouldBreakTheCatalogAreEscaped) {
  struct Case {
    std::string name;
    std::string written;
  };
  const Case cases[] = {
      {"Terra 1", "Terra 1"},
      {"", ""},
      {"Alpha, Beta*", "Alpha, Beta\\u002a"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"back\\slash", "back\\\\slash"},
      {"z\x1a", "z\\u001a"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"\xe2\x82\xac 5", "\xe2\x82\xac 5"},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"caf\x82", "caf\\u00e9"},
      {"\xff", "\\u00a0"},
      {"\xc3", "\\u251c"},
      {"\xc3(", "\\u251c("},
      // A surrogate, a code point above U+10FFFF, an overlong form.
      {"\xed\xa0\x80", "\\u03c6\\u00e1\\u00c7"},
      {"\xf4\x90\x80\x80", "\\u2320\\u00c9\\u00c7\\u00c7"},
      {"\xc0\xaf", "\\u2514\\u00bb"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escaped(c.name), c.written) << testing::PrintToString(c.name);
  }
}

// A system whose names hold every troublesome character, then a second
// system appended behind it: both reach the catalog intact.
TEST(WorkFileWriter, EscapedNamesKeepTheCatalogReadableForTheNextSystem) {
  Writer w;
  w.writer.openWorkFile(kSeed);
  w.writer.writeLine("Alpha, Beta*", "S\"o\\l");
  w.writer.writeLine(
      "Z\x1a"
      "Z caf\x82 .5",
      "Sol");
  w.writer.writeTrailer();
  rewriteCatalog(w.writer, w.files, "home");
  w.files.remove("mysys.txt");

  w.writer.openWorkFile(kSeed);
  w.writer.writeLine("Next 1", "Sun");
  w.writer.writeTrailer();
  rewriteCatalog(w.writer, w.files, "home");

  EXPECT_EQ(w.files.read("home.ssc"), header() +
                                          "\"Alpha  Beta\\u002a\" \"S\\\"o\\\\l\"\r\n"
                                          "\"Z\\u001aZ caf\\u00e9 0.5\" \"Sol\"\r\n" +
                                          trailer() + header() + "\"Next 1\" \"Sun\"\r\n" +
                                          trailer());
}

// However the lines fall, the file is handed whole blocks, one write each,
// and the rest in one more write when it closes.
TEST(WorkFileWriter, OneWritePerBlockAndOneForTheRest) {
  Writer w;
  w.writer.openWorkFile(kSeed);
  for (int i = 0; i < 100; ++i) {
    w.writer.printLine({"     Radius"}, static_cast<float>(i));
    w.writer.writeLine("Terra " + std::to_string(i), "Sol");
  }
  w.writer.writeTrailer();
  const std::size_t size = w.closedContent().size();
  std::vector<std::size_t> expected(size / 512, 512);
  expected.push_back(size % 512);
  EXPECT_EQ(w.files.writesTo("mysys.txt"), expected);
}

// A full disk stores what fits and is "Disk full"; a refused write stores
// nothing. Either closes the work file at once, at a block or at the close.
TEST(WorkFileWriter, AFailedWriteEndsTheWorkFileWithItsCode) {
  struct Case {
    std::uint64_t room;  // 0: every write refused
    std::size_t lines;
    ErrorCode code;
    std::size_t kept;
  };
  const Case cases[] = {
      {1000, 100, ErrorCode::DiskFull, 1000},  // at a block
      {100, 1, ErrorCode::DiskFull, 100},      // at the close
      {0, 100, ErrorCode::DeviceIoError, 0},   // a refused block
      {0, 1, ErrorCode::DeviceIoError, 0},     // a refused close
  };
  for (const Case& c : cases) {
    Writer w;
    if (c.room > 0) {
      w.files.leaveRoom(c.room);
    } else {
      w.files.refuseWrites("mysys.txt", ErrorCode::DeviceIoError);
    }
    const auto code = base::codeRaisedBy([&] {
      w.writer.openWorkFile(kSeed);
      for (std::size_t i = 0; i < c.lines; ++i) {
        w.writer.printLine({"     Radius"}, 1.5F);
      }
      w.writer.closeWorkFile();
    });
    EXPECT_EQ(code, c.code) << c.room << ' ' << c.lines;
    EXPECT_FALSE(w.files.isOpen(platform::Channel::Work));
    EXPECT_EQ(w.files.read("mysys.txt").size(), c.kept);
  }
}

}  // namespace
}  // namespace output
