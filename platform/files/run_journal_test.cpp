#include "platform/files/run_journal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/error_code.h"
#include "base/raised_error_test_support.h"
#include "base/skip_test_support.h"
#include "platform/files/temporary_folder_test_support.h"

namespace platform {
namespace {

using base::ErrorCode;
using namespace std::string_literals;

JournalFile catalogFile() {
  JournalFile file{false, 2049, 99, 1766707200123456789, 300, 290, "\x1a\r\n\0tail"s, 290, {}};
  file.before = sha256Of("the bytes before");
  file.overwritten.resize(10, 'x');
  return file;
}

std::string wholeText() {
  return journalHeader("0123abcd") + journalFileLine(catalogFile()) +
         journalCopiedLine("home.ssc-journal") + journalCompleteLine(true);
}

TEST(RunJournal, ReadsBackWhatItWrote) {
  const std::optional<JournalText> text = readJournal(wholeText());
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, (JournalText{"0123abcd", catalogFile(), true, "home.ssc-journal", true, true}));
  EXPECT_FALSE(
      readJournal(journalHeader("r") + journalFileLine(catalogFile()) + journalCompleteLine(false))
          ->spent);
}

// A kill can cut the journal after any byte: what is read is then always
// the lines that were whole, never a record cut short or a run said
// complete that was not.
TEST(RunJournal, AJournalCutAnywhereGivesOnlyItsWholeLines) {
  const std::string text = wholeText();
  const std::size_t header = journalHeader("0123abcd").size();
  const std::size_t file = header + journalFileLine(catalogFile()).size();
  const std::size_t copied = file + journalCopiedLine("home.ssc-journal").size();
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    const std::optional<JournalText> read = readJournal(text.substr(0, cut));
    ASSERT_TRUE(read) << cut;
    EXPECT_EQ(read->file, cut >= file ? std::optional(catalogFile()) : std::nullopt) << cut;
    EXPECT_EQ(read->copied, cut >= copied) << cut;
    EXPECT_EQ(read->complete, cut == text.size()) << cut;
    EXPECT_EQ(read->run, cut >= header ? "0123abcd" : "") << cut;
  }
}

TEST(RunJournal, AScrambledLineEndsTheReading) {
  std::string text = wholeText();
  text[journalHeader("0123abcd").size() + journalFileLine(catalogFile()).size() + 2] ^= 1;
  const std::optional<JournalText> read = readJournal(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->file, catalogFile());
  EXPECT_FALSE(read->copied);
  EXPECT_FALSE(read->complete);
}

// Texts no run of ours writes, whether another program's or made up to
// have a file cut, lengthened or removed: none is a journal.
TEST(RunJournal, WhatNoRunWritesIsNoJournal) {
  EXPECT_FALSE(readJournal("my own notes\n"));
  EXPECT_FALSE(readJournal("vornhelm journal 1 x\n"));
  EXPECT_TRUE(readJournal(""));
  EXPECT_TRUE(readJournal("vornhelm jour"));
  const auto with = [](const std::function<void(JournalFile&)>& change) {
    JournalFile file = catalogFile();
    change(file);
    return journalHeader("r") + journalFileLine(file);
  };
  const std::string forged[] = {
      with([](JournalFile& f) { f.length = 1000000000000; }),  // more than it overwrote
      with([](JournalFile& f) { f.start = f.length + 1; }),
      with([](JournalFile& f) {
        f.overwritten.assign(200, 'x');  // more than the window of a Ctrl-Z
        f.length = f.start + 200;
      }),
      with([](JournalFile& f) { f.created = true; }),  // made, yet it had bytes
      with([](JournalFile& f) { f.hashed = 3; }),      // a digest of too little
      journalHeader("r") + journalFileLine(catalogFile()) + journalFileLine(catalogFile()),
      journalHeader("r") + journalFileLine(catalogFile()) + journalCompleteLine(true) +
          journalCopiedLine(),
      journalHeader("r") + journalFileLine(catalogFile()) + journalCopiedLine("../b/x-journal"),
      journalHeader("r") + journalCompleteLine(true),
  };
  for (const std::string& text : forged) {
    EXPECT_FALSE(readJournal(text)) << text;
  }
  EXPECT_TRUE(readJournal(with([](JournalFile&) {})));
}

// A file as a run finds it and appends to it, with its journal beside it.
struct KilledRun {
  TemporaryFolder folder;
  std::string name = "home.ssc";
  std::string old =
      "old system\r\n\x1a"
      "after the mark";

  [[nodiscard]] std::string path() const { return folder.file(name); }
  [[nodiscard]] std::string journal() const { return folder.file(name + "-journal"); }

  // The run up to its kill: the file journaled (made by it when `made`),
  // then written, and the journal said copied or complete. The journal
  // stays, its lock free.
  void runUntilKilled(bool made, bool copied, bool complete, bool spent) const {
    if (!made) {
      folder.put(name, old);
    }
    const int file = ::open(path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(file, 0);
    JournalFile record;
    record.created = made;
    record.length = made ? 0 : old.size();
    record.start = made ? 0 : old.find('\x1a');
    record.overwritten = made ? "" : old.substr(record.start);
    ASSERT_TRUE(recordOf(file, record));
    RunJournal journaled;
    journaled.add(*FilePlace::of(path()), record);
    // Longer than the old tail, as every system is: appending only ever
    // lengthens a file.
    ASSERT_EQ(::pwrite(file, "new system lines\r\n", 18, static_cast<off_t>(record.start)), 18);
    if (complete || copied) {
      journaled.complete(spent ? identityOf(file) : std::nullopt);
    }
    journaled.abandon();
    ::close(file);
    if (copied && !complete) {
      // Killed between the two lines: the journal is cut after "copied".
      const std::string text = folder.read(name + "-journal");
      const std::size_t cut = text.find(journalCopiedLine()) + journalCopiedLine().size();
      ASSERT_EQ(::truncate(journal().c_str(), static_cast<off_t>(cut)), 0);
    }
  }
};

// What the next run finds: the file, opened and locked, as a run opens a
// file before it appends.
std::optional<DeadRun> resolveBeside(const std::string& path) {
  const bool made = !std::filesystem::exists(path);
  const int inHand = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  lockExclusively(inHand);
  std::optional<DeadRun> dead;
  const auto close = [inHand] { ::close(inHand); };
  try {
    dead = resolveDeadRun(*FilePlace::of(path), inHand, made);
  } catch (...) {
    close();
    throw;
  }
  close();
  return dead;
}

// Each way a run can be killed, and what its journal makes of the file.
TEST(ResolveDeadRun, PutsTheFileBesideItInOrder) {
  struct Case {
    const char* what;
    bool made, copied, complete, spent;
    const char* after;  // the file's text afterwards; null: gone
    std::vector<std::string> DeadRun::*listed;
  };
  const Case cases[] = {
      {"found, cut short", false, false, false, false,
       "old system\r\n\x1a"
       "after the mark",
       &DeadRun::putBack},
      {"made, cut short", true, false, false, false, nullptr, &DeadRun::removed},
      {"the catalog of a complete run", false, false, true, false,
       "old system\r\nnew system lines\r\n", nullptr},
      {"a spent work file it made", true, false, true, true, nullptr, &DeadRun::removed},
      {"a spent work file it found", false, true, true, true, "", &DeadRun::emptied},
  };
  for (const Case& known : cases) {
    const KilledRun run;
    run.runUntilKilled(known.made, known.copied, known.complete, known.spent);
    const std::optional<DeadRun> dead = resolveBeside(run.path());
    ASSERT_TRUE(dead) << known.what;
    EXPECT_EQ(dead->complete, known.complete) << known.what;
    if (known.after == nullptr) {
      EXPECT_FALSE(run.folder.exists(run.name)) << known.what;
    } else {
      EXPECT_EQ(run.folder.read(run.name), known.after) << known.what;
    }
    for (auto list : {&DeadRun::putBack, &DeadRun::removed, &DeadRun::emptied}) {
      EXPECT_EQ((*dead).*list,
                list == known.listed ? std::vector{run.path()} : std::vector<std::string>{})
          << known.what;
    }
    EXPECT_FALSE(run.folder.exists(run.name + "-journal")) << known.what;
    EXPECT_FALSE(resolveBeside(run.path())) << known.what;
  }
}

TEST(ResolveDeadRun, NothingBesideAFileIsNothingToDo) {
  const TemporaryFolder folder;
  folder.put("home.ssc", "old");
  EXPECT_FALSE(resolveBeside(folder.file("home.ssc")));
  EXPECT_EQ(folder.read("home.ssc"), "old");
}

// The journal of a file removed since: nothing is left to put back, and
// the file this run makes in its place is not touched.
TEST(ResolveDeadRun, AFileGoneSinceLeavesNothingToDo) {
  const KilledRun run;
  run.runUntilKilled(false, false, false, false);
  run.folder.remove(run.name);
  const std::optional<DeadRun> dead = resolveBeside(run.path());
  ASSERT_TRUE(dead);
  EXPECT_EQ(dead->leftAlone, std::vector{run.path()});
  EXPECT_TRUE(dead->putBack.empty());
  EXPECT_EQ(run.folder.read(run.name), "");
  EXPECT_FALSE(run.folder.exists(run.name + "-journal"));
}

// The code a resolution raised, and whether it changed nothing: the file
// and its journal are as they were.
void expectRefused(const KilledRun& run, ErrorCode code, const std::string& what) {
  const std::string file = run.folder.read(run.name);
  const std::string journal = run.folder.read(run.name + "-journal");
  const std::optional<base::RunTimeError> error =
      base::raisedBy([&] { resolveBeside(run.path()); });
  ASSERT_TRUE(error) << what;
  EXPECT_EQ(error->code(), code) << what;
  EXPECT_NE(error->detail().find(run.journal()), std::string::npos) << error->detail();
  EXPECT_NE(error->detail().find("move"), std::string::npos) << error->detail();
  EXPECT_EQ(run.folder.read(run.name), file) << what;
  EXPECT_EQ(run.folder.read(run.name + "-journal"), journal) << what;
}

// A journal that no longer fits its file (replaced, changed, copied) or
// that tells of a run killed as it finished touches nothing and stops the
// run: an append onto a file a dead run may have torn is never made.
TEST(ResolveDeadRun, AJournalThatDoesNotFitStopsTheRun) {
  struct Case {
    const char* what;
    std::function<void(const KilledRun&)> change;
  };
  const auto rewriteRecord = [](const KilledRun& run,
                                const std::function<void(JournalFile&)>& change) {
    JournalText text = *readJournal(run.folder.read(run.name + "-journal"));
    change(*text.file);
    run.folder.put(run.name + "-journal", journalHeader(text.run) + journalFileLine(*text.file));
    ::chmod(run.journal().c_str(), 0600);
  };
  const Case cases[] = {
      {"replaced by another file",
       [](const KilledRun& run) {
         run.folder.put("other", "another catalog, longer than the old one was");
         std::filesystem::rename(run.folder.file("other"), run.path());
       }},
      {"born at another time",
       [&](const KilledRun& run) { rewriteRecord(run, [](JournalFile& f) { f.born += 1; }); }},
      {"a birth time of 0 matches nothing",
       [&](const KilledRun& run) { rewriteRecord(run, [](JournalFile& f) { f.born = 0; }); }},
      {"on another device",
       [&](const KilledRun& run) { rewriteRecord(run, [](JournalFile& f) { f.device += 1; }); }},
      {"another inode",
       [&](const KilledRun& run) { rewriteRecord(run, [](JournalFile& f) { f.inode += 1; }); }},
      {"cut shorter than it was, though not before where appending began",
       [](const KilledRun& run) {
         const JournalText text = *readJournal(run.folder.read(run.name + "-journal"));
         ASSERT_EQ(::truncate(run.path().c_str(), static_cast<off_t>(text.file->start + 1)), 0);
       }},
      {"its old bytes changed",
       [](const KilledRun& run) {
         const int file = ::open(run.path().c_str(), O_WRONLY | O_CLOEXEC);
         ASSERT_EQ(::pwrite(file, "O", 1, 0), 1);
         ::close(file);
       }},
      {"longer in the journal than the file is",
       [&](const KilledRun& run) {
         rewriteRecord(run, [](JournalFile& f) {
           f.length = 1000000000000;
           f.start = f.length - f.overwritten.size();
           f.hashed = kHashedBefore;
         });
       }},
  };
  for (const Case& known : cases) {
    const KilledRun run;
    run.runUntilKilled(false, false, false, false);
    known.change(run);
    expectRefused(run, ErrorCode::PathFileAccessError, known.what);
  }
  const KilledRun finishing;
  finishing.runUntilKilled(false, true, false, true);
  expectRefused(finishing, ErrorCode::PathFileAccessError, "killed as it finished");
}

// A run killed as it finished, its leftover work file's journal saying its
// lines may be in the catalog already: the catalog's journal beside it, of
// the same run, tells whether they are.
TEST(ResolveDeadRun, TheCatalogsJournalTellsWhetherAFinishingRunCompleted) {
  for (const bool catalogComplete : {false, true}) {
    const TemporaryFolder folder;
    const std::string leftover = "a leftover system\r\n";
    folder.put("mysys.txt", leftover);
    folder.put("home.ssc", "old\r\n");
    RunJournal journal;
    std::optional<FileIdentity> work;
    for (const char* name : {"mysys.txt", "home.ssc"}) {
      const int file = ::open(folder.file(name).c_str(), O_RDWR | O_CLOEXEC);
      JournalFile record;
      record.length = record.start = folder.read(name).size();
      ASSERT_TRUE(recordOf(file, record));
      journal.add(*FilePlace::of(folder.file(name)), record);
      ASSERT_EQ(::pwrite(file, "appended\r\n", 10, static_cast<off_t>(record.start)), 10);
      if (std::string(name) == "mysys.txt") {
        work = identityOf(file);
      }
      ::close(file);
    }
    journal.complete(work);
    journal.abandon();
    // Killed before the work file's journal said complete, and, when the
    // catalog was not complete, before the catalog's did.
    const auto cutBefore = [&](const char* name, const std::string& line) {
      const std::string text = folder.read(name);
      ASSERT_EQ(::truncate(folder.file(name).c_str(), static_cast<off_t>(text.find(line))), 0);
    };
    cutBefore("mysys.txt-journal", journalCompleteLine(true));
    if (!catalogComplete) {
      cutBefore("home.ssc-journal", journalCompleteLine(false));
    }
    const std::optional<DeadRun> dead = resolveBeside(folder.file("mysys.txt"));
    ASSERT_TRUE(dead);
    EXPECT_EQ(dead->complete, catalogComplete);
    EXPECT_EQ(folder.read("mysys.txt"), catalogComplete ? "" : leftover);
    EXPECT_FALSE(folder.exists("mysys.txt-journal"));
    EXPECT_TRUE(folder.exists("home.ssc-journal"));
  }
}

// A journal anyone but the run's user may have written is not the run's to
// apply: it could say anything of the file beside it.
TEST(ResolveDeadRun, AJournalOthersMayWriteIsRefused) {
  for (const mode_t mode : {0666, 0620, 0602, 0640, 04600}) {
    const KilledRun run;
    run.runUntilKilled(false, false, false, false);
    ASSERT_EQ(::chmod(run.journal().c_str(), mode), 0);
    expectRefused(run, ErrorCode::PermissionDenied, std::to_string(mode));
  }
  // Nor is a link in the journal's name, whatever it leads to.
  const KilledRun run;
  run.runUntilKilled(false, false, false, false);
  std::filesystem::rename(run.journal(), run.folder.file("real-journal"));
  std::filesystem::create_symlink("real-journal", run.journal());
  const std::string file = run.folder.read(run.name);
  EXPECT_EQ(base::codeRaisedBy([&] { resolveBeside(run.path()); }), ErrorCode::PathFileAccessError);
  EXPECT_EQ(run.folder.read(run.name), file);
}

// Another user's journal, or one beside another user's file, is not the
// run's to apply, root's no more than anyone's.
TEST(ResolveDeadRun, AnotherUsersJournalOrFileIsRefused) {
  if (::geteuid() != 0) {
    VORNHELM_SKIP_AS_USER("giving a file to another user needs root");
  }
  constexpr uid_t kNobody = 65534;
  for (const bool ofJournal : {true, false}) {
    const KilledRun run;
    run.runUntilKilled(false, false, false, false);
    ASSERT_EQ(::chown((ofJournal ? run.journal() : run.path()).c_str(), kNobody, kNobody), 0);
    expectRefused(run, ErrorCode::PermissionDenied, ofJournal ? "journal" : "file");
    const std::optional<base::RunTimeError> error =
        base::raisedBy([&] { resolveBeside(run.path()); });
    ASSERT_TRUE(error);
    EXPECT_NE(error->detail().find("uid 65534"), std::string::npos) << error->detail();
  }
}

// A journal whose lock is held belongs to a run that lives: nothing is
// changed.
TEST(ResolveDeadRun, ALiveRunsJournalIsPermissionDenied) {
  const KilledRun run;
  run.runUntilKilled(false, false, false, false);
  const int holder = ::open(run.journal().c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_TRUE(lockExclusively(holder));
  const std::string file = run.folder.read(run.name);
  EXPECT_EQ(base::codeRaisedBy([&] { resolveBeside(run.path()); }), ErrorCode::PermissionDenied);
  ::close(holder);
  EXPECT_EQ(run.folder.read(run.name), file);
  ASSERT_TRUE(resolveBeside(run.path()));
  EXPECT_EQ(run.folder.read(run.name), run.old);
}

// The journal lies beside its file, made for its user alone, and a run
// that ends removes it.
TEST(RunJournal, AJournalLiesBesideItsFileForItsUserAlone) {
  const TemporaryFolder folder;
  const mode_t mask = ::umask(0);
  RunJournal journal;
  JournalFile record = catalogFile();
  journal.add(*FilePlace::of(folder.file("home.ssc")), record);
  ::umask(mask);
  struct stat status {};
  ASSERT_EQ(::stat(folder.file("home.ssc-journal").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777U, 0600U);
  journal.complete(std::nullopt);
  const std::optional<JournalText> text = readJournal(folder.read("home.ssc-journal"));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->run, journal.run());
  EXPECT_EQ(text->file, record);
  EXPECT_TRUE(text->complete);
  EXPECT_FALSE(text->spent);
  journal.end();
  EXPECT_FALSE(folder.exists("home.ssc-journal"));
}

// Another run's journal where this run would make its own: that run lives.
TEST(RunJournal, AJournalAlreadyThereIsPermissionDenied) {
  const TemporaryFolder folder;
  folder.put("mysys.txt-journal", journalHeader("other"));
  RunJournal journal;
  EXPECT_EQ(base::codeRaisedBy(
                [&] { journal.add(*FilePlace::of(folder.file("mysys.txt")), catalogFile()); }),
            ErrorCode::PermissionDenied);
  EXPECT_EQ(folder.read("mysys.txt-journal"), journalHeader("other"));
}

}  // namespace
}  // namespace platform
