#include "output/alongside_rewrite.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error_code.h"
#include "base/raised_error_test_support.h"
#include "platform/files/append_start.h"
#include "platform/files/disk_files.h"
#include "platform/files/memory_files_test_support.h"
#include "platform/files/punch_behind.h"
#include "platform/files/temporary_folder_test_support.h"

namespace output {
namespace {

using base::ErrorCode;
using platform::Channel;

char32_t noGlyph(unsigned char /*byte*/) {
  return U'?';
}

// Lines of every kind the rewrite changes, numbered, so that a byte out of
// place shows.
std::vector<std::string> workLines(std::size_t count) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < count; ++i) {
    lines.push_back("\"Rock " + std::to_string(i) + "\",\"Sol, the star\"");
    lines.push_back("     Texture * " + std::to_string(i) + ".jpg*");
    lines.push_back("     Eccentricity .25 ");
    lines.push_back("");
  }
  return lines;
}

// A run's files in a folder of their own: the work file written line by
// line with the rewrite begun beside it (or not), then finished.
struct RunFiles {
  // `punchStep`: how much of the work file the catalog holds is punched
  // out at a time (0: none).
  explicit RunFiles(std::uint64_t punchStep = 0) { channels.setPunchStep(punchStep); }

  platform::TemporaryFolder folder;
  platform::DiskFiles channels{folder.path()};
  WorkFileWriter writer{channels, noGlyph};

  // `asARun`: the work file opened as a run opens it, with its header and
  // its leftover judged.
  platform::Appended rewrite(const std::vector<std::string>& lines, bool alongside,
                             std::string_view name = "home", bool asARun = false) {
    if (asARun) {
      writer.openWorkFile(7, {});
    } else {
      channels.openAppend(Channel::Work, kWorkFileName);
    }
    AlongsideRewrite rewrite(writer, channels, name, alongside);
    EXPECT_EQ(rewrite.following(), alongside);
    for (const std::string& line : lines) {
      writer.printLine({line});
    }
    return rewrite.finish(nullptr);
  }
};

// Three cores are enough to rewrite alongside: the run's thread, the
// converting one and one for the blocks.
TEST(AlongsideRewrite, FollowingPaysFromThreeCoresAndEnoughBodies) {
  EXPECT_TRUE(followingPays(kBodiesWorthFollowing, 3));
  EXPECT_TRUE(followingPays(kBodiesWorthFollowing, 15));
  EXPECT_FALSE(followingPays(kBodiesWorthFollowing, 2));
  EXPECT_FALSE(followingPays(kBodiesWorthFollowing - 1, 3));
}

// Whatever the work file and the catalog held, the catalog written beside
// the work file is the one written after it, byte for byte: a leftover work
// file (with a Ctrl-Z in its last 128 bytes, which the new text overwrites,
// or one before them, which ends the text), an existing catalog with a
// Ctrl-Z where appending starts.
TEST(AlongsideRewrite, WritesTheCatalogTheRewriteAfterWrites) {
  const std::string kept = "an earlier line, kept\r\n";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"", ""},
      {kept, kept + "\x1a" + "overwritten\r\n"},
      {kept + "\x1a" + "overwritten\r\n", kept},
      {kept + "\x1a" + std::string(200, 'x'), ""},
  };
  const std::vector<std::string> lines = workLines(3000);
  for (const auto& [work, catalog] : files) {
    RunFiles after;
    RunFiles alongside;
    RunFiles punched(platform::PunchBehind::kPage);
    for (RunFiles* run : {&after, &alongside, &punched}) {
      if (!work.empty()) {
        run->folder.put("mysys.txt", work);
      }
      if (!catalog.empty()) {
        run->folder.put("home.ssc", catalog);
      }
    }
    const platform::Appended serial = after.rewrite(lines, false);
    const platform::Appended beside = alongside.rewrite(lines, true);
    punched.rewrite(lines, true);
    EXPECT_EQ(alongside.folder.read("home.ssc"), after.folder.read("home.ssc"))
        << "work file '" << work << "', catalog '" << catalog << "'";
    EXPECT_EQ(punched.folder.read("home.ssc"), after.folder.read("home.ssc"));
    const std::string whole = after.folder.read("mysys.txt");
    EXPECT_EQ(alongside.folder.read("mysys.txt"), whole);
    EXPECT_EQ(beside.grewBy, serial.grewBy);
    EXPECT_GT(serial.grewBy, 0U);

    // Punched behind the rewrite: the file's old text and the rest of its
    // page stay, and the text the catalog took reads as zeros to its end
    // (but where a Ctrl-Z before had ended the text: it was never read).
    const std::string holed = punched.folder.read("mysys.txt");
    ASSERT_EQ(holed.size(), whole.size());
    const std::size_t kept = (work.size() + platform::PunchBehind::kPage - 1) /
                             platform::PunchBehind::kPage * platform::PunchBehind::kPage;
    EXPECT_EQ(holed.substr(0, kept), whole.substr(0, kept));
    const bool textRead = work.find('\x1a') == std::string::npos ||
                          work.find('\x1a') + platform::kCtrlZWindow >= work.size();
    if (textRead) {
      EXPECT_EQ(holed.substr(kept), std::string(whole.size() - kept, '\0'));
    }
  }
}

// Lines longer than the scan keeps, read again through the follower, and a
// leftover cut short, which both pass over, give the catalog of the rewrite
// after too, also with the work file punched out a page behind.
TEST(AlongsideRewrite, LongLinesAndLeftoversCutShortAsTheRewriteAfter) {
  std::vector<std::string> lines = workLines(500);
  lines.insert(lines.begin() + 700, std::string(20000, 'x') + " .5 *");
  lines.insert(lines.begin() + 900, std::string(30000, ' ') + ", .a");
  // Longer than the follower reads at a time: told spent, its first bytes
  // would be gone before it is read again.
  lines.insert(lines.begin() + 1100, std::string(300000, 'y') + "*");
  for (const std::string leftover : {"", "an earlier line, cut sh"}) {
    RunFiles after;
    RunFiles alongside;
    // Punched a page behind, a long line is still there to be read again.
    RunFiles punched(platform::PunchBehind::kPage);
    for (RunFiles* run : {&after, &alongside, &punched}) {
      if (!leftover.empty()) {
        run->folder.put("mysys.txt", leftover);
      }
    }
    after.rewrite(lines, false, "home", true);
    alongside.rewrite(lines, true, "home", true);
    punched.rewrite(lines, true, "home", true);
    const std::string catalog = after.folder.read("home.ssc");
    EXPECT_EQ(alongside.folder.read("home.ssc"), catalog) << "leftover '" << leftover << "'";
    EXPECT_EQ(punched.folder.read("home.ssc"), catalog) << "leftover '" << leftover << "'";
    EXPECT_NE(catalog.find(std::string(20000, 'x') + " 0.5\"\r\n"), std::string::npos);
    EXPECT_EQ(catalog.find("earlier"), std::string::npos);
  }
}

// A catalog that cannot be opened as the generation begins changes nothing
// then: the rewrite opens it after the work file and fails there. A layer
// that cannot follow the work file rewrites after it.
TEST(AlongsideRewrite, FallsBackToTheRewriteAfterTheWorkFile) {
  RunFiles run;
  run.channels.openAppend(Channel::Work, kWorkFileName);
  AlongsideRewrite rewrite(run.writer, run.channels, "a.b", true);
  EXPECT_FALSE(rewrite.following());
  EXPECT_FALSE(run.channels.isOpen(Channel::Catalog));
  for (const std::string& line : workLines(100)) {
    run.writer.printLine({line});
  }
  EXPECT_EQ(base::codeRaisedBy([&] { rewrite.finish(nullptr); }), ErrorCode::BadFileName);

  platform::MemoryFiles memory;
  WorkFileWriter writer(memory, noGlyph);
  memory.openAppend(Channel::Work, kWorkFileName);
  AlongsideRewrite inMemory(writer, memory, "home", true);
  EXPECT_FALSE(inMemory.following());
  writer.printLine({"a,b"});
  inMemory.finish(nullptr);
  EXPECT_EQ(memory.read("home.ssc"), "a b\r\n");
}

// Past the file size limit, with SIGXFSZ ignored, a write fails: "Disk
// full". The limit is the process's, so it holds for both files at once.
struct SizeLimit {
  explicit SizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before);
    previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~SizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
  }
  SizeLimit(const SizeLimit&) = delete;
  SizeLimit& operator=(const SizeLimit&) = delete;
  rlimit before{};
  void (*previous)(int) = nullptr;
};

// The failure points of the overlapped phase. Each row lays a file so big
// that the limit leaves it little room: the catalog, the work file, or the
// catalog less (it fails first) and the work file more. Whichever failed,
// the work file's failure comes first, at a write or its close; the catalog's
// comes only when the work file is complete, in finish(); and taking the
// files back leaves both as they were.
TEST(AlongsideRewrite, FailuresComeInTheOrderOfTheRewriteAfter) {
  constexpr std::size_t kKiB = 1024;
  constexpr rlim_t kLimit = rlim_t{256} * 1024;
  struct Row {
    const char* what;
    std::size_t catalogBefore;
    std::size_t workBefore;
    std::size_t records;  // some 90 bytes each
    bool whileWriting;    // the failure comes during the writing
  };
  const Row rows[] = {
      {"the catalog fills while the work file is written", kKiB * 250, 0, 1000, false},
      {"the work file fills while the catalog is written", 0, kKiB * 250, 1000, true},
      {"the catalog fills, then the work file", kKiB * 200, 0, 4000, true},
  };
  for (const Row& row : rows) {
    RunFiles run;
    const std::string catalog(row.catalogBefore, 'c');
    const std::string work(row.workBefore, 'w');
    if (!catalog.empty()) {
      run.folder.put("home.ssc", catalog);
    }
    if (!work.empty()) {
      run.folder.put("mysys.txt", work);
    }
    std::optional<ErrorCode> whileWriting;
    std::optional<ErrorCode> atTheEnd;
    {
      const SizeLimit limit(kLimit);
      run.channels.openAppend(Channel::Work, kWorkFileName);
      AlongsideRewrite rewrite(run.writer, run.channels, "home", true);
      ASSERT_TRUE(rewrite.following()) << row.what;
      whileWriting = base::codeRaisedBy([&] {
        for (const std::string& line : workLines(row.records)) {
          run.writer.printLine({line});
        }
        run.writer.writeTrailer();
        // Its own last step; finish() finds it done.
        run.writer.closeWorkFile();
      });
      if (!whileWriting) {
        atTheEnd = base::codeRaisedBy([&] { rewrite.finish(nullptr); });
      }
    }
    run.channels.rollBack();
    if (row.whileWriting) {
      EXPECT_EQ(whileWriting, ErrorCode::DiskFull) << row.what;
    } else {
      EXPECT_EQ(whileWriting, std::nullopt) << row.what;
      EXPECT_EQ(atTheEnd, ErrorCode::DiskFull) << row.what;
    }
    EXPECT_EQ(run.folder.read("home.ssc"), catalog) << row.what;
    EXPECT_EQ(run.folder.read("mysys.txt"), work) << row.what;
    EXPECT_EQ(run.folder.exists("home.ssc"), !catalog.empty()) << row.what;
    EXPECT_EQ(run.folder.exists("mysys.txt"), !work.empty()) << row.what;
  }
}

// A watch hears how far the conversion is while the run waits for it, up
// to the whole work file.
TEST(AlongsideRewrite, TheWatchHearsTheCatchingUp) {
  struct Heard final : WritingObserver {
    void recordWritten(const BodyCounts& /*written*/) override {}
    void blockRead(std::uint64_t bytesRead, std::uint64_t fileSize) override {
      EXPECT_GE(bytesRead, last);
      last = bytesRead;
      size = fileSize;
    }
    std::uint64_t last = 0;
    std::uint64_t size = 0;
  } heard;
  RunFiles run;
  run.channels.openAppend(Channel::Work, kWorkFileName);
  AlongsideRewrite rewrite(run.writer, run.channels, "home", true);
  ASSERT_TRUE(rewrite.following());
  for (const std::string& line : workLines(5000)) {
    run.writer.printLine({line});
  }
  rewrite.finish(&heard);
  const std::uint64_t workSize = run.folder.read("mysys.txt").size();
  EXPECT_EQ(heard.last, workSize);
  EXPECT_EQ(heard.size, workSize);
}

}  // namespace
}  // namespace output
