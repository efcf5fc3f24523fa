#include "platform/files/run_journal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/error_code.h"
#include "base/raised_error_test_support.h"
#include "platform/files/temporary_folder_test_support.h"

namespace platform {
namespace {

using base::ErrorCode;
using namespace std::string_literals;

JournalFile workFile() {
  return {"mysys.txt", 1234, 0, true, 0, 0, ""};
}
JournalFile catalogFile() {
  return {"/a b/home.ssc", 99, 1766707200123456789, false, 300, 290, "\x1a\r\n\0tail"s};
}

std::string wholeText() {
  return journalHeader("0123abcd") + journalFileLine(workFile()) + journalFileLine(catalogFile()) +
         journalCompleteLine(1234);
}

TEST(RunJournal, ReadsBackWhatItWrote) {
  const std::optional<JournalText> text = readJournal(wholeText());
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, (JournalText{"0123abcd", {workFile(), catalogFile()}, true, 1234}));
}

// A kill can cut the journal after any byte: what is read is then always
// the records that were whole, never one cut short or a run said complete
// that was not.
TEST(RunJournal, AJournalCutAnywhereGivesOnlyItsWholeLines) {
  const std::string text = wholeText();
  const std::size_t header = journalHeader("0123abcd").size();
  const std::size_t first = header + journalFileLine(workFile()).size();
  const std::size_t second = first + journalFileLine(catalogFile()).size();
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    const std::optional<JournalText> read = readJournal(text.substr(0, cut));
    ASSERT_TRUE(read) << cut;
    std::vector<JournalFile> files;
    if (cut >= first) {
      files.push_back(workFile());
    }
    if (cut >= second) {
      files.push_back(catalogFile());
    }
    EXPECT_EQ(read->files, files) << cut;
    EXPECT_EQ(read->complete, cut == text.size()) << cut;
    EXPECT_EQ(read->run, cut >= header ? "0123abcd" : "") << cut;
  }
}

TEST(RunJournal, AScrambledLineEndsTheReading) {
  std::string text = wholeText();
  const std::size_t inCatalogLine =
      journalHeader("0123abcd").size() + journalFileLine(workFile()).size() + 12;
  text[inCatalogLine] ^= 1;
  const std::optional<JournalText> read = readJournal(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->files, std::vector<JournalFile>{workFile()});
  EXPECT_FALSE(read->complete);
}

TEST(RunJournal, AnotherTextIsNoJournal) {
  EXPECT_FALSE(readJournal("my own notes\n"));
  EXPECT_FALSE(readJournal("vornhelm journal 2 x\n"));
  EXPECT_TRUE(readJournal(""));
  EXPECT_TRUE(readJournal("vornhelm jour"));
}

// Files as a run leaves them: a work file it made and a catalog it found,
// both appended to.
struct DeadRunFiles {
  TemporaryFolder folder;
  std::string catalogFolder;
  std::string oldCatalog =
      "old system\r\n\x1a"
      "after the mark";

  explicit DeadRunFiles(bool catalogElsewhere) {
    catalogFolder = folder.path();
    if (catalogElsewhere) {
      catalogFolder += "/elsewhere";
      std::filesystem::create_directory(catalogFolder);
    }
    folder.put(catalogName(), oldCatalog);
  }
  [[nodiscard]] std::string catalogName() const {
    return catalogFolder == folder.path() ? "home.ssc" : "elsewhere/home.ssc";
  }
  [[nodiscard]] std::string workPath() const { return folder.file("mysys.txt"); }
  [[nodiscard]] std::string catalogPath() const { return catalogFolder + "/home.ssc"; }

  // The run up to its kill: both files journaled, then written, and the
  // journal said complete or not. The journals stay, their locks free.
  // `catalogBornLater` records the catalog as made a moment after it was:
  // what a file made in its place later, given its inode number, shows.
  void runUntilKilled(bool complete, bool catalogBornLater = false) const {
    RunJournal journal;
    const int work = ::open(workPath().c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    ASSERT_GE(work, 0);
    journal.add(*FilePlace::of(workPath()), {"", inodeOf(work), bornOf(work), true, 0, 0, ""});
    ASSERT_EQ(::write(work, "work lines\r\n", 12), 12);
    const int catalog = ::open(catalogPath().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(catalog, 0);
    const std::uint64_t start = oldCatalog.find('\x1a');
    journal.add(*FilePlace::of(catalogPath()),
                {"", inodeOf(catalog), bornOf(catalog) + (catalogBornLater ? 1 : 0), false,
                 oldCatalog.size(), start, oldCatalog.substr(start)});
    ASSERT_EQ(::pwrite(catalog, "new system\r\n", 12, static_cast<off_t>(start)), 12);
    ASSERT_EQ(::ftruncate(catalog, static_cast<off_t>(start + 12)), 0);
    if (complete) {
      journal.complete(identityOf(work));
    }
    journal.abandon();
    ::close(work);
    ::close(catalog);
  }
  static std::uint64_t inodeOf(int descriptor) { return identityOf(descriptor)->inode; }

  [[nodiscard]] bool journalsGone() const {
    return !std::filesystem::exists(workPath() + "-journal") &&
           !std::filesystem::exists(catalogPath() + "-journal");
  }
};

// What the next run finds: the file beside which it looks for a journal,
// opened and locked, as a run opens a file before it appends.
std::optional<DeadRun> resolveBeside(const std::string& path) {
  const int inHand = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  lockExclusively(inHand);
  std::optional<DeadRun> dead =
      resolveDeadRun(*FilePlace::of(path), inHand, [](const FileIdentity&) { return false; });
  ::close(inHand);
  return dead;
}

// Whichever of its files the next run opens first (the work file in its
// folder, or the catalog from another folder), the whole dead run is put
// back: a run cut short has its catalog as it was and its work file gone; a
// complete one keeps its catalog and loses only its spent work file.
TEST(ResolveDeadRun, PutsBackTheWholeRunFromEitherJournal) {
  for (const bool complete : {false, true}) {
    for (const bool catalogElsewhere : {false, true}) {
      for (const bool fromCatalog : {false, true}) {
        const DeadRunFiles files(catalogElsewhere);
        files.runUntilKilled(complete);
        const std::string newCatalog = "old system\r\nnew system\r\n";
        ASSERT_EQ(files.folder.read(files.catalogName()), newCatalog);
        const std::optional<DeadRun> dead =
            resolveBeside(fromCatalog ? files.catalogPath() : files.workPath());
        const std::string what = std::to_string(complete) + std::to_string(catalogElsewhere) +
                                 std::to_string(fromCatalog);
        ASSERT_TRUE(dead) << what;
        EXPECT_EQ(dead->complete, complete) << what;
        EXPECT_EQ(files.folder.read(files.catalogName()), complete ? newCatalog : files.oldCatalog)
            << what;
        EXPECT_FALSE(files.folder.exists("mysys.txt")) << what;
        EXPECT_EQ(dead->removed, std::vector<std::string>{files.workPath()}) << what;
        EXPECT_EQ(dead->putBack,
                  complete ? std::vector<std::string>{} : std::vector{files.catalogPath()})
            << what;
        EXPECT_TRUE(files.journalsGone()) << what;
        // Nothing is left to resolve.
        EXPECT_FALSE(resolveBeside(files.catalogPath())) << what;
      }
    }
  }
}

TEST(ResolveDeadRun, NothingBesideAFileIsNothingToDo) {
  const TemporaryFolder folder;
  folder.put("home.ssc", "old");
  EXPECT_FALSE(resolveBeside(folder.file("home.ssc")));
  EXPECT_EQ(folder.read("home.ssc"), "old");
}

// A journal whose lock is held belongs to a run that lives; a file another
// run holds cannot be put back now. Either way nothing is changed.
TEST(ResolveDeadRun, ALiveRunOrAHeldFileIsPermissionDenied) {
  const DeadRunFiles files(false);
  files.runUntilKilled(false);
  const std::string work = files.folder.read("mysys.txt");
  const std::string catalog = files.folder.read("home.ssc");
  for (const std::string& locked : {files.workPath() + "-journal", files.catalogPath()}) {
    const int holder = ::open(locked.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_TRUE(lockExclusively(holder));
    EXPECT_EQ(base::codeRaisedBy([&] { resolveBeside(files.workPath()); }),
              ErrorCode::PermissionDenied)
        << locked;
    ::close(holder);
    EXPECT_EQ(files.folder.read("mysys.txt"), work) << locked;
    EXPECT_EQ(files.folder.read("home.ssc"), catalog) << locked;
    EXPECT_FALSE(files.journalsGone()) << locked;
  }
  ASSERT_TRUE(resolveBeside(files.workPath()));
  EXPECT_EQ(files.folder.read("home.ssc"), files.oldCatalog);
}

// The journal names files by inode: a file put in a recorded one's place
// since, or one this run holds already, is not the dead run's to put back.
TEST(ResolveDeadRun, FilesReplacedSinceAreLeftAlone) {
  for (const bool sameInode : {false, true}) {
    const DeadRunFiles files(true);
    files.runUntilKilled(false, sameInode);
    if (!sameInode) {
      files.folder.put("another", "another catalog");
      std::filesystem::rename(files.folder.file("another"), files.catalogPath());
    }
    const std::string catalog = files.folder.read(files.catalogName());
    const std::optional<DeadRun> dead = resolveBeside(files.workPath());
    ASSERT_TRUE(dead);
    EXPECT_EQ(files.folder.read(files.catalogName()), catalog) << sameInode;
    EXPECT_EQ(dead->leftAlone, std::vector<std::string>{files.catalogPath()}) << sameInode;
    EXPECT_FALSE(files.folder.exists("mysys.txt"));
    EXPECT_TRUE(files.journalsGone());
  }
}

// Journals lie beside their files, each with every record so far; a run
// that ends removes them all.
TEST(RunJournal, EveryJournalOfARunHoldsAllItsFiles) {
  const DeadRunFiles files(true);
  RunJournal journal;
  journal.add(*FilePlace::of(files.workPath()), workFile());
  const std::string workJournal = files.workPath() + "-journal";
  const std::string catalogJournal = files.catalogPath() + "-journal";
  EXPECT_TRUE(std::filesystem::exists(workJournal));
  EXPECT_FALSE(std::filesystem::exists(catalogJournal));
  journal.add(*FilePlace::of(files.catalogPath()), catalogFile());
  journal.complete(FileIdentity{0, workFile().inode});
  for (const char* path : {"mysys.txt-journal", "elsewhere/home.ssc-journal"}) {
    const std::optional<JournalText> text = readJournal(files.folder.read(path));
    ASSERT_TRUE(text) << path;
    EXPECT_EQ(text->run, journal.run());
    ASSERT_EQ(text->files.size(), 2U) << path;
    EXPECT_EQ(text->files[1].inode, catalogFile().inode);
    EXPECT_TRUE(text->complete) << path;
    EXPECT_EQ(text->spent, workFile().inode) << path;
  }
  // The work journal names its neighbour by name alone, the catalog's
  // journal names the work file by its whole path.
  EXPECT_EQ(readJournal(files.folder.read("mysys.txt-journal"))->files[0].path, "mysys.txt");
  EXPECT_EQ(readJournal(files.folder.read("elsewhere/home.ssc-journal"))->files[0].path,
            files.workPath());
  journal.end();
  EXPECT_TRUE(files.journalsGone());
}

// Another run's journal where this run would make its own: that run lives.
TEST(RunJournal, AJournalAlreadyThereIsPermissionDenied) {
  const TemporaryFolder folder;
  folder.put("mysys.txt-journal", journalHeader("other"));
  RunJournal journal;
  EXPECT_EQ(base::codeRaisedBy(
                [&] { journal.add(*FilePlace::of(folder.file("mysys.txt")), workFile()); }),
            ErrorCode::PermissionDenied);
  EXPECT_EQ(folder.read("mysys.txt-journal"), journalHeader("other"));
}

}  // namespace
}  // namespace platform
