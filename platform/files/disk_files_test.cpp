#include "platform/files/disk_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/error_code.h"
#include "base/raised_error_test_support.h"
#include "base/skip_test_support.h"
#include "platform/files/temporary_folder_test_support.h"
#include "platform/paths/descriptor.h"

namespace platform {
namespace {

using base::ErrorCode;
using namespace std::string_literals;

TEST(DiskFiles, BlocksComeAsTheFileHoldsThem) {
  const TemporaryFolder folder;
  const std::string bytes = "a\r\nb\0\x1a"s + std::string(1100, 'c') + "\n\r";
  folder.put("in.txt", bytes);
  DiskFiles channels(folder.path());
  channels.openInput(Channel::Work, "in.txt");
  std::vector<std::size_t> sizes;
  std::string read;
  for (std::string_view block = channels.readBlock(Channel::Work); !block.empty();
       block = channels.readBlock(Channel::Work)) {
    sizes.push_back(block.size());
    read += block;
  }
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(sizes,
            (std::vector<std::size_t>{kBlockSize, kBlockSize, bytes.size() - 2 * kBlockSize}));
  EXPECT_TRUE(channels.readBlock(Channel::Work).empty());
}

TEST(DiskFiles, OpenInputFailures) {
  const TemporaryFolder folder;
  std::filesystem::create_directory(folder.file("adir"));
  DiskFiles channels(folder.path());
  EXPECT_EQ(base::codeRaisedBy([&] { channels.openInput(Channel::Work, "mysys.txt"); }),
            ErrorCode::FileNotFound);
  EXPECT_EQ(base::codeRaisedBy([&] { channels.openInput(Channel::Work, "adir"); }),
            ErrorCode::FileNotFound);
  EXPECT_FALSE(channels.isOpen(Channel::Work));
}

// What the failures the end-to-end runs cannot reach say, in plain words:
// the work file gone or a folder at its reopening, the catalog reached
// through a link to the work file being read, a file this process holds
// through another channel set.
TEST(DiskFiles, FailuresSayWhatFailedInPlainWords) {
  const TemporaryFolder folder;
  std::filesystem::create_directory(folder.file("adir"));
  folder.put("mysys.txt", "work\r\n");
  std::filesystem::create_symlink(folder.file("mysys.txt"), folder.file("sym.ssc"));
  const std::string& at = folder.path();
  DiskFiles channels(at);
  const auto detailOf = [](auto step) {
    const std::optional<base::RunTimeError> error = base::raisedBy(step);
    return error ? error->detail() : std::string("nothing raised");
  };
  EXPECT_EQ(detailOf([&] { channels.openInput(Channel::Work, "gone.txt"); }),
            "cannot open for reading " + at + "/gone.txt: No such file or directory");
  EXPECT_EQ(detailOf([&] { channels.openInput(Channel::Work, "adir"); }),
            "cannot read " + at + "/adir: Is a directory");
  channels.openInput(Channel::Work, "mysys.txt");
  // A link is followed to the file itself, which the message names.
  EXPECT_EQ(detailOf([&] { channels.openAppend(Channel::Catalog, "sym.ssc"); }),
            "cannot append to " + at + "/mysys.txt: it is the file this run is reading (" + at +
                "/mysys.txt); name another catalog");
  DiskFiles other(at);
  other.openAppend(Channel::Catalog, "home.ssc");
  DiskFiles third(at);
  EXPECT_EQ(detailOf([&] { third.openAppend(Channel::Catalog, "home.ssc"); }),
            "cannot append to " + at +
                "/home.ssc: another run is using it; wait for that run to end, or name another "
                "file");
  other.rollBack();
  channels.rollBack();
}

std::string appendTo(const TemporaryFolder& folder, const std::string& name,
                     const std::string& text) {
  DiskFiles channels(folder.path());
  channels.openAppend(Channel::Catalog, name);
  channels.write(Channel::Catalog, text);
  channels.close(Channel::Catalog);
  return folder.read(name);
}

TEST(DiskFiles, AppendCreatesAMissingFile) {
  const TemporaryFolder folder;
  EXPECT_EQ(appendTo(folder, "home.ssc", "\r\nnew\r\n"), "\r\nnew\r\n");
}

TEST(DiskFiles, AppendKeepsExistingContent) {
  const TemporaryFolder folder;
  folder.put("home.ssc", "old line\r\n");
  EXPECT_EQ(appendTo(folder, "home.ssc", "new\r\n"), "old line\r\nnew\r\n");
}

TEST(DiskFiles, AppendStartsAtACtrlZInTheLast128Bytes) {
  const TemporaryFolder folder;
  const std::string head(300, 'h');
  // 128 bytes from the end: the first Ctrl-Z there counts, the later one goes.
  const std::string tail = "\x1a" + std::string(60, 't') + "\x1a" + std::string(66, 't');
  ASSERT_EQ(tail.size(), 128U);
  folder.put("home.ssc", head + tail);
  const std::string text(200, 'n');
  EXPECT_EQ(appendTo(folder, "home.ssc", text), head + text);
}

TEST(DiskFiles, AppendPassesACtrlZBeforeTheLast128Bytes) {
  const TemporaryFolder folder;
  const std::string old = "a\x1a" + std::string(128, 'b');
  folder.put("home.ssc", old);
  EXPECT_EQ(appendTo(folder, "home.ssc", "new"), old + "new");
}

TEST(DiskFiles, AppendToAShortFileSearchesAllOfIt) {
  const TemporaryFolder folder;
  folder.put("home.ssc",
             "ab\x1a"
             "cd");
  EXPECT_EQ(appendTo(folder, "home.ssc", "new text"), "abnew text");
}

TEST(DiskFiles, AppendFailures) {
  const TemporaryFolder folder;
  std::filesystem::create_directory(folder.file("home.ssc"));
  DiskFiles channels(folder.path());
  EXPECT_EQ(base::codeRaisedBy([&] { channels.openAppend(Channel::Catalog, "home.ssc"); }),
            ErrorCode::PathFileAccessError);
  EXPECT_EQ(base::codeRaisedBy([&] { channels.openAppend(Channel::Catalog, "nodir\\home.ssc"); }),
            ErrorCode::PathNotFound);
  folder.put("file", "x");
  EXPECT_EQ(base::codeRaisedBy([&] { channels.openAppend(Channel::Catalog, "file\\home.ssc"); }),
            ErrorCode::PathNotFound);
  EXPECT_EQ(base::codeRaisedBy([&] { channels.openAppend(Channel::Catalog, "abcdefghi.ssc"); }),
            ErrorCode::BadFileName);
  EXPECT_EQ(base::codeRaisedBy([&] { channels.openAppend(Channel::Catalog, "E:home.ssc"); }),
            ErrorCode::DeviceUnavailable);
  EXPECT_FALSE(channels.isOpen(Channel::Catalog));
}

// What a run appended is taken back: a file it made goes, a file it found
// is cut back to its length with the bytes from its Ctrl-Z on put back, and
// this holds whether the bytes were still buffered, written out, or the
// channel was closed and the file read back.
TEST(DiskFiles, RollBackPutsEveryAppendedFileBackAsItWas) {
  const TemporaryFolder folder;
  const std::string catalog = std::string(200, 'c') + "\x1a" + "after the mark";
  folder.put("home.ssc", catalog);
  folder.put("old.txt", "old line\r\n");
  {
    DiskFiles channels(folder.path());
    channels.openAppend(Channel::Work, "mysys.txt");
    channels.write(Channel::Work, std::string(3000, 'w'));
    channels.close(Channel::Work);
    channels.openInput(Channel::Work, "mysys.txt");
    channels.openAppend(Channel::Catalog, "home.ssc");
    channels.write(Channel::Catalog, std::string(1000, 'n'));
    channels.rollBack();
    EXPECT_FALSE(channels.isOpen(Channel::Work));
    EXPECT_FALSE(channels.isOpen(Channel::Catalog));
  }
  EXPECT_FALSE(folder.exists("mysys.txt"));
  EXPECT_EQ(folder.read("home.ssc"), catalog);
  {
    DiskFiles channels(folder.path());
    channels.openAppend(Channel::Work, "old.txt");
    channels.write(Channel::Work, "kept in the buffer");
    channels.rollBack();
  }
  EXPECT_EQ(folder.read("old.txt"), "old line\r\n");
}

// A file the run made is removed only while its name still leads to it:
// should another run have given the name to a file of its own meanwhile,
// that file stays.
TEST(DiskFiles, RollBackRemovesOnlyTheFileTheRunMade) {
  const TemporaryFolder folder;
  DiskFiles channels(folder.path());
  channels.openAppend(Channel::Work, "mysys.txt");
  channels.write(Channel::Work, "ours");
  channels.close(Channel::Work);
  // Our file, still held open by the run, loses its name to another one.
  folder.remove("mysys.txt");
  folder.put("mysys.txt", "another run's\r\n");
  channels.rollBack();
  EXPECT_EQ(folder.read("mysys.txt"), "another run's\r\n");
}

// Between the open and the lock another run may finish with the file and
// remove it, and a third make a new one under the name: the lock taken is
// then on a file no name leads to, and the run opens the named one again,
// so its bytes are not lost.
TEST(DiskFiles, AFileReplacedBeforeItsLockIsOpenedAgain) {
  const TemporaryFolder folder;
  folder.put("home.ssc", "old\r\n");
  int opens = 0;
  DiskFiles channels(folder.path(), [&](int descriptor) {
    EXPECT_EQ(identityOf(descriptor), FilePlace::of(folder.file("home.ssc"))->identity());
    if (++opens == 1) {
      folder.remove("home.ssc");
      folder.put("home.ssc", "made meanwhile\r\n");
    }
    return lockExclusively(descriptor);
  });
  channels.openAppend(Channel::Catalog, "home.ssc");
  channels.write(Channel::Catalog, "ours\r\n");
  channels.close(Channel::Catalog);
  EXPECT_EQ(opens, 2);
  EXPECT_EQ(folder.read("home.ssc"), "made meanwhile\r\nours\r\n");
}

TEST(DiskFiles, KeptFilesAreNotTakenBack) {
  const TemporaryFolder folder;
  {
    DiskFiles channels(folder.path());
    channels.openAppend(Channel::Catalog, "home.ssc");
    channels.write(Channel::Catalog, "complete");
    channels.close(Channel::Catalog);
    channels.keepFiles(Channel::Work);
    channels.rollBack();
  }
  EXPECT_EQ(folder.read("home.ssc"), "complete");
}

// Two runs never append to one file at once: the second finds it locked and
// changes nothing. The lock outlives the channel, up to the end of the run.
TEST(DiskFiles, AFileHeldByAnotherRunIsPermissionDenied) {
  const TemporaryFolder folder;
  folder.put("home.ssc", "old\r\n");
  DiskFiles first(folder.path());
  first.openAppend(Channel::Catalog, "home.ssc");
  first.write(Channel::Catalog, "first");
  first.close(Channel::Catalog);
  DiskFiles second(folder.path());
  EXPECT_EQ(base::codeRaisedBy([&] { second.openAppend(Channel::Catalog, "home.ssc"); }),
            ErrorCode::PermissionDenied);
  EXPECT_FALSE(second.isOpen(Channel::Catalog));
  second.rollBack();
  EXPECT_EQ(folder.read("home.ssc"), "old\r\nfirst");
  first.rollBack();
  // Released: a third run may append.
  EXPECT_EQ(appendTo(folder, "home.ssc", "third"), "old\r\nthird");
}

// The catalog reached through a link to the work file being read back would
// be read and written at once for ever.
TEST(DiskFiles, AppendingToTheFileAChannelReadsIsRefused) {
  const TemporaryFolder folder;
  folder.put("mysys.txt", "work\r\n");
  std::filesystem::create_symlink(folder.file("mysys.txt"), folder.file("sym.ssc"));
  std::filesystem::create_hard_link(folder.file("mysys.txt"), folder.file("hard.ssc"));
  DiskFiles channels(folder.path());
  channels.openInput(Channel::Work, "mysys.txt");
  for (const char* name : {"sym.ssc", "hard.ssc"}) {
    EXPECT_EQ(base::codeRaisedBy([&] { channels.openAppend(Channel::Catalog, name); }),
              ErrorCode::PathFileAccessError)
        << name;
    EXPECT_FALSE(channels.isOpen(Channel::Catalog));
  }
  channels.rollBack();
  EXPECT_EQ(folder.read("mysys.txt"), "work\r\n");
}

TEST(DiskFiles, AppendedSaysThePathAndTheGrowth) {
  const TemporaryFolder folder;
  folder.put("home.ssc",
             "0123456789\x1a"
             "abc");
  DiskFiles channels(folder.path());
  channels.openAppend(Channel::Catalog, "home.ssc");
  channels.write(Channel::Catalog, std::string(1000, 'x'));
  const Appended appended = channels.appended(Channel::Catalog);
  channels.close(Channel::Catalog);
  EXPECT_EQ(appended.path, folder.file("home.ssc"));
  // Appending began at the Ctrl-Z: four bytes were written over.
  EXPECT_EQ(appended.grewBy, 1000U - 4U);
  EXPECT_EQ(folder.read("home.ssc").size(), 14U + appended.grewBy);
}

// Whatever the pieces and however many blocks they fill (a few, or so many
// that a thread writes them), the file holds exactly them once closed.
TEST(DiskFiles, EveryByteArrivesInOrderByTheClose) {
  for (const std::size_t lines : {std::size_t{3}, std::size_t{3000}}) {
    const TemporaryFolder folder;
    DiskFiles channels(folder.path());
    channels.openAppend(Channel::Work, "mysys.txt");
    std::string expected;
    for (std::size_t i = 0; i < lines; ++i) {
      const std::string line(i % 700, static_cast<char>('a' + i % 26));
      channels.printLine(Channel::Work, line);
      channels.write(Channel::Work, 'b');
      expected += line + "\r\nb";
    }
    channels.close(Channel::Work);
    EXPECT_EQ(folder.read("mysys.txt"), expected) << lines << " lines";
    channels.close(Channel::Work);  // a closed channel stays closed
  }
}

TEST(DiskFiles, PiecesOfEveryShortLengthArriveWhole) {
  const TemporaryFolder folder;
  DiskFiles channels(folder.path());
  channels.openAppend(Channel::Work, "mysys.txt");
  std::string expected;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t length = 0; length <= 40; ++length) {
      std::string piece;
      for (std::size_t i = 0; i < length; ++i) {
        piece.push_back(static_cast<char>('A' + (length + i) % 26));
      }
      channels.write(Channel::Work, piece);
      expected += piece;
    }
  }
  channels.close(Channel::Work);
  EXPECT_EQ(folder.read("mysys.txt"), expected);
}

TEST(DiskFiles, CloseAllWritesOutEveryOpenChannel) {
  const TemporaryFolder folder;
  folder.put("mysys.txt", "one\r\n");
  {
    DiskFiles channels(folder.path());
    channels.openInput(Channel::Work, "mysys.txt");
    channels.openAppend(Channel::Catalog, "home.ssc");
    channels.printLine(Channel::Catalog, "kept");
    channels.closeAll();
    EXPECT_FALSE(channels.isOpen(Channel::Work));
    EXPECT_FALSE(channels.isOpen(Channel::Catalog));
  }
  EXPECT_EQ(folder.read("home.ssc"), "kept\r\n");
}

TEST(DiskFiles, FullDiskIsDiskFullAndClosesTheChannel) {
  if (!std::filesystem::exists("/dev/full")) {
    VORNHELM_SKIP_UNLESS_CI("no /dev/full on this machine");
  }
  const TemporaryFolder folder;
  std::filesystem::create_symlink("/dev/full", folder.file("home.ssc"));
  DiskFiles channels(folder.path());
  // A short file fails at its close, a long one (whose blocks a thread
  // writes) at a later block or at its close: "Disk full" either way, and
  // the channel is closed.
  for (const std::size_t bytes : {std::size_t{5}, std::size_t{200000}}) {
    channels.openAppend(Channel::Catalog, "home.ssc");
    const auto code = base::codeRaisedBy([&] {
      channels.write(Channel::Catalog, std::string(bytes, 'x'));
      channels.close(Channel::Catalog);
    });
    EXPECT_EQ(code, ErrorCode::DiskFull) << bytes << " bytes";
    EXPECT_FALSE(channels.isOpen(Channel::Catalog));
  }
}

// A name that is a symbolic link to nothing is the error its missing
// target gives, at once: no file is made through it, the link stays, and
// a run that finds it as its catalog takes its work file back.
TEST(DiskFiles, ALinkToNothingIsPathNotFound) {
  for (const char* target : {"/nonexistent-folder/home.ssc", "missing.ssc"}) {
    const TemporaryFolder folder;
    std::filesystem::create_symlink(target, folder.file("home.ssc"));
    std::filesystem::create_symlink(target, folder.file("mysys.txt"));
    for (const Channel channel : {Channel::Work, Channel::Catalog}) {
      DiskFiles channels(folder.path());
      const char* name = channel == Channel::Work ? "mysys.txt" : "home.ssc";
      EXPECT_EQ(base::codeRaisedBy([&] { channels.openAppend(channel, name); }),
                ErrorCode::PathNotFound)
          << target;
      EXPECT_FALSE(channels.isOpen(channel));
      channels.rollBack();
      EXPECT_EQ(std::filesystem::read_symlink(folder.file(name)), target);
      EXPECT_FALSE(folder.exists("missing.ssc"));
      EXPECT_FALSE(folder.exists(std::string(name) + "-journal"));
    }
  }
}

// Files are taken back through the folder they were opened in: renaming it
// while the run goes on changes nothing.
TEST(DiskFiles, RollBackReachesAFolderRenamedMeanwhile) {
  const TemporaryFolder folder;
  std::filesystem::create_directory(folder.file("run"));
  folder.put("run/home.ssc", "old\r\n");
  DiskFiles channels(folder.file("run"));
  channels.openAppend(Channel::Work, "mysys.txt");
  channels.write(Channel::Work, std::string(3000, 'w'));
  channels.close(Channel::Work);
  channels.openAppend(Channel::Catalog, "home.ssc");
  channels.write(Channel::Catalog, "new\r\n");
  channels.close(Channel::Catalog);
  std::filesystem::rename(folder.file("run"), folder.file("moved"));
  channels.rollBack();
  EXPECT_FALSE(folder.exists("moved/mysys.txt"));
  EXPECT_EQ(folder.read("moved/home.ssc"), "old\r\n");
  EXPECT_EQ(std::filesystem::directory_iterator(folder.file("moved"))->path().filename(),
            "home.ssc");
}

// A complete run keeps its catalog and takes its spent work file away,
// whether or not the interpreter did; its journals go with it.
TEST(DiskFiles, TheSpentWorkFileGoesWhenTheRunEnds) {
  for (const bool deletedAlready : {false, true}) {
    const TemporaryFolder folder;
    {
      DiskFiles channels(folder.path());
      channels.openAppend(Channel::Work, "mysys.txt");
      channels.write(Channel::Work, "lines\r\n");
      channels.close(Channel::Work);
      channels.openInput(Channel::Work, "mysys.txt");
      channels.openAppend(Channel::Catalog, "home.ssc");
      channels.write(Channel::Catalog, "lines\r\n");
      channels.close(Channel::Catalog);
      channels.close(Channel::Work);
      channels.keepFiles(Channel::Work);
      if (deletedAlready) {
        folder.remove("mysys.txt");
      }
      EXPECT_TRUE(folder.exists("home.ssc-journal"));
    }
    EXPECT_FALSE(folder.exists("mysys.txt"));
    EXPECT_EQ(folder.read("home.ssc"), "lines\r\n");
    EXPECT_FALSE(folder.exists("mysys.txt-journal"));
    EXPECT_FALSE(folder.exists("home.ssc-journal"));
  }
}

// A run that is killed leaves its journals; the next run that opens one of
// its files first puts it back, and says so. Each journal takes back the
// file beside it alone.
TEST(DiskFiles, TheNextRunPutsBackWhatAKilledRunBegan) {
  const TemporaryFolder folder;
  const std::string old =
      "old\r\n\x1a"
      "after the mark";
  folder.put("home.ssc", old);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DiskFiles channels(folder.path());
    channels.openAppend(Channel::Work, "mysys.txt");
    channels.write(Channel::Work, "lines\r\n");
    channels.close(Channel::Work);
    channels.openInput(Channel::Work, "mysys.txt");
    channels.openAppend(Channel::Catalog, "home.ssc");
    channels.write(Channel::Catalog, std::string(2000, 'n'));
    channels.close(Channel::Catalog);
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::string torn = folder.read("home.ssc");
  ASSERT_EQ(torn.size(), 5U + 2000U);
  ASSERT_TRUE(folder.exists("mysys.txt-journal"));

  DiskFiles channels(folder.path());
  channels.openAppend(Channel::Work, "mysys.txt");
  EXPECT_EQ(folder.read("mysys.txt"), "");
  EXPECT_EQ(folder.read("home.ssc"), torn);
  channels.openAppend(Channel::Catalog, "home.ssc");
  EXPECT_EQ(folder.read("home.ssc"), old);
  ASSERT_EQ(channels.mended().size(), 2U);
  const std::optional<DeadRun>& work = channels.mended()[0].deadRun;
  const std::optional<DeadRun>& catalog = channels.mended()[1].deadRun;
  ASSERT_TRUE(work && catalog);
  EXPECT_FALSE(work->complete || catalog->complete);
  EXPECT_EQ(work->removed, std::vector<std::string>{folder.file("mysys.txt")});
  EXPECT_EQ(catalog->putBack, std::vector<std::string>{folder.file("home.ssc")});
}

// A leftover the check turns down stays in the file, but reading back
// begins after it, and the channels say so.
// A killed run's journal beside a file removed since: the file this run
// makes in its place is its own, and a failed run removes it again.
TEST(DiskFiles, AFileMadeWhereAKilledRunsFileWasGoesWithTheRun) {
  const TemporaryFolder folder;
  folder.put("home.ssc", "old\r\n");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DiskFiles channels(folder.path());
    channels.openAppend(Channel::Catalog, "home.ssc");
    channels.write(Channel::Catalog, std::string(2000, 'n'));
    channels.close(Channel::Catalog);
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(folder.exists("home.ssc-journal"));
  folder.remove("home.ssc");
  {
    DiskFiles channels(folder.path());
    channels.openAppend(Channel::Catalog, "home.ssc");
    ASSERT_EQ(channels.mended().size(), 1U);
    EXPECT_EQ(channels.mended()[0].deadRun->leftAlone,
              std::vector<std::string>{folder.file("home.ssc")});
    channels.write(Channel::Catalog, "new");
    channels.rollBack();
  }
  EXPECT_FALSE(folder.exists("home.ssc"));
  EXPECT_FALSE(folder.exists("home.ssc-journal"));
}

TEST(DiskFiles, ALeftoverTurnedDownIsPassedOver) {
  const TemporaryFolder folder;
  folder.put("mysys.txt", "cut sh");
  DiskFiles channels(folder.path());
  channels.openAppend(Channel::Work, "mysys.txt", [](std::string_view last) {
    EXPECT_EQ(last, "cut sh");
    return false;
  });
  EXPECT_EQ(channels.appended(Channel::Work).from, 6U);
  channels.write(Channel::Work, "new");
  channels.close(Channel::Work);
  EXPECT_EQ(folder.read("mysys.txt"), "cut shnew");
  ASSERT_EQ(channels.mended().size(), 1U);
  EXPECT_EQ(channels.mended()[0].notCopied, folder.file("mysys.txt"));
  EXPECT_EQ(channels.mended()[0].notCopiedBytes, 6U);
  channels.openInput(Channel::Work, "mysys.txt", nullptr, 6);
  EXPECT_EQ(channels.readBlock(Channel::Work), "new");
}

// An input that cannot start where the run asks (a pipe cannot seek) is no
// channel: it stays closed, its descriptor gone, and opens on another file.
TEST(DiskFiles, AnInputThatCannotStartWhereAskedStaysClosed) {
  const TemporaryFolder folder;
  std::array<int, 2> ends{};
  ASSERT_EQ(::pipe(ends.data()), 0);
  const Descriptor readEnd(ends[0]);
  const Descriptor writeEnd(ends[1]);
  std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(readEnd.get()),
                                  folder.file("pipe.txt"));
  folder.put("mysys.txt", "line\r\n");
  DiskFiles channels(folder.path());
  EXPECT_EQ(base::codeRaisedBy([&] { channels.openInput(Channel::Work, "pipe.txt", nullptr, 6); }),
            ErrorCode::PathFileAccessError);
  EXPECT_FALSE(channels.isOpen(Channel::Work));
  channels.openInput(Channel::Work, "mysys.txt");
  EXPECT_EQ(channels.readBlock(Channel::Work), "line\r\n");
}

// A leftover with a hole (a run killed after its catalog took the text
// punched it out) is passed over however whole its end looks: the hole
// reads as zeros. The same text without one is copied. Either way the run
// appends at the leftover's end.
TEST(DiskFiles, ALeftoverWithAHoleIsPassedOver) {
  const TemporaryFolder folder;
  const std::string leftover = std::string(std::size_t{3} * 4096, 'x') + "whole\r\n";
  for (const bool holed : {false, true}) {
    folder.put("mysys.txt", leftover);
    if (holed) {
      const int descriptor = ::open(folder.file("mysys.txt").c_str(), O_RDWR | O_CLOEXEC);
      ASSERT_GE(descriptor, 0);
      const int punched =
          ::fallocate(descriptor, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 4096, 4096);
      ::close(descriptor);
      if (punched != 0) {
        VORNHELM_SKIP_UNLESS_CI("the temporary folder's file system punches no holes");
      }
    }
    DiskFiles channels(folder.path());
    channels.openAppend(Channel::Work, "mysys.txt",
                        [](std::string_view last) { return last.ends_with("whole\r\n"); });
    EXPECT_EQ(channels.appended(Channel::Work).from, holed ? leftover.size() : 0U);
    channels.write(Channel::Work, "new");
    channels.close(Channel::Work);
    EXPECT_EQ(folder.read("mysys.txt").substr(leftover.size()), "new");
    ASSERT_EQ(channels.mended().size(), holed ? 1U : 0U);
    if (holed) {
      EXPECT_TRUE(channels.mended()[0].holed);
      EXPECT_EQ(channels.mended()[0].notCopiedBytes, leftover.size());
    }
    folder.remove("mysys.txt");
  }
}

// Reading again from any place leaves the reading in order where it was.
TEST(DiskFiles, ReadingAgainLeavesTheReadingAsItIs) {
  const TemporaryFolder folder;
  std::string bytes;
  for (int i = 0; i < 20000; ++i) {
    bytes.push_back(static_cast<char>('a' + i % 26));
  }
  folder.put("in.txt", bytes);
  DiskFiles channels(folder.path());
  channels.openInput(Channel::Work, "in.txt");
  std::string read;
  std::string again(100, ' ');
  for (std::string_view block = channels.readBlock(Channel::Work); !block.empty();
       block = channels.readBlock(Channel::Work)) {
    read += block;
    const std::uint64_t at = read.size() / 3;
    ASSERT_EQ(channels.readAgain(Channel::Work, at, again.data(), again.size()),
              std::min<std::size_t>(100, bytes.size() - at));
    EXPECT_EQ(again.substr(0, std::min<std::size_t>(100, bytes.size() - at)),
              bytes.substr(at, 100));
  }
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(channels.readAgain(Channel::Work, bytes.size(), again.data(), again.size()), 0U);
}

}  // namespace
}  // namespace platform
