/*
 * Checks WholeFile and the path helpers against real files, each test in a temporary folder of its
 * own. The tests judge by what is left on the disk: the bytes under the target name, its
 * permission bits and the names in the folder, where a leftover temporary file would show. The
 * ways out they take are keep(), keepNew(), leaving the scope and an exception. The signal test
 * forks, and its child reports through its exit status.
 */
#include "platform/files/whole_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "base/error_code.h"
#include "platform/files/file_failure.h"
#include "platform/files/temporary_folder_test_support.h"
#include "platform/signals/signals.h"

namespace platform {
namespace {

// Names that begin with a dot are listed too, so a temporary file counts. The order is readdir's,
// which is why the tests compare whole lists only where one name is left, and otherwise the count.
// A folder that cannot be opened gives an empty list.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") {
      names.push_back(name);
    }
  }
  ::closedir(dir);
  return names;
}

// The mask drops the file type: a regular file's 0100640 comes back as 0640.
mode_t modeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST(WholeFile, ThePathHoldsTheOldFileUntilTheNewOneIsWhole) {
  TemporaryFolder folder;
  folder.put("sol.svg", "old picture");
  ::chmod(folder.file("sol.svg").c_str(), 0640);
  {
    WholeFile file(folder.file("sol.svg"), "the picture");
    file.write("new ");
    file.write(std::string(100000, 'x'));
    EXPECT_EQ(folder.read("sol.svg"), "old picture");
    EXPECT_EQ(namesIn(folder.path()).size(), 2U);  // the old file and the temporary one
    // rfind with position 0 matches only at the start, so this asks for a prefix; the process id
    // and the attempt number after it vary.
    EXPECT_EQ(file.temporaryPath().rfind(folder.path() + "/.sol.svg.part-", 0), 0U);
    file.keep();
  }
  EXPECT_EQ(folder.read("sol.svg"), "new " + std::string(100000, 'x'));
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"sol.svg"});
  // Under a umask of 022 a new file would have 0644; 0640 shows that finishWriting() copied the
  // old file's mode.
  EXPECT_EQ(modeOf(folder.file("sol.svg")), 0640U);
}

// keepNew() never takes a name: one that appears while the file is
// written stays as it is, and the new file goes.
TEST(WholeFile, KeepNewLeavesANameThatIsTaken) {
  TemporaryFolder folder;
  {
    WholeFile file(folder.file("7.jpg"), "the texture");
    file.write("painted");
    // The name was free when the temporary file was made, so only the rename itself can find it
    // taken.
    folder.put("7.jpg", "an author's own");
    EXPECT_FALSE(file.keepNew());
  }
  EXPECT_EQ(folder.read("7.jpg"), "an author's own");
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"7.jpg"});
  {
    WholeFile file(folder.file("8.jpg"), "the texture");
    file.write("painted");
    EXPECT_TRUE(file.keepNew());
  }
  EXPECT_EQ(folder.read("8.jpg"), "painted");
  // The two are 7.jpg and 8.jpg; a third would be a temporary file left behind.
  EXPECT_EQ(namesIn(folder.path()).size(), 2U);
}

TEST(WholeFile, ANewFileTakesTheUsualPermissions) {
  TemporaryFolder folder;
  // The umask belongs to the whole process, so it is set to a known value here and put back after:
  // 0666 less 022 gives the 0644 expected below.
  const mode_t mask = ::umask(022);
  {
    WholeFile file(folder.file("new.svg"), "the picture");
    file.write("<svg/>");
    file.keep();
  }
  ::umask(mask);
  EXPECT_EQ(folder.read("new.svg"), "<svg/>");
  EXPECT_EQ(modeOf(folder.file("new.svg")), 0644U);
}

TEST(WholeFile, AFileNotKeptLeavesNothingBehind) {
  TemporaryFolder folder;
  folder.put("sol.svg", "old picture");
  {
    WholeFile file(folder.file("sol.svg"), "the picture");
    file.write("half a pict");
  }
  EXPECT_EQ(folder.read("sol.svg"), "old picture");
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"sol.svg"});
  // So also when the run ends by an error on the way.
  try {
    // The exception unwinds through the file, whose destructor removes the temporary one before
    // the handler runs.
    WholeFile file(folder.file("gone.svg"), "the picture");
    file.write("half");
    base::raise(base::ErrorCode::DiskFull);
  } catch (const base::RunTimeError&) {
  }
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"sol.svg"});
}

TEST(WholeFile, AFolderThatCannotTakeItIsRefused) {
  TemporaryFolder folder;
  folder.put("plain", "x");
  ::mkdir(folder.file("sub").c_str(), 0755);
  EXPECT_EQ(whyNoFileAt(folder.file("sol.svg")), std::nullopt);
  EXPECT_EQ(whyNoFileAt(folder.file("sub/sol.svg")), std::nullopt);
  EXPECT_EQ(whyNoFileAt(folder.file("missing/sol.svg")),
            "there is no folder " + folder.file("missing"));
  EXPECT_EQ(whyNoFileAt(folder.file("plain/sol.svg")), folder.file("plain") + " is no folder");
  EXPECT_EQ(whyNoFileAt(folder.file("sub")), folder.file("sub") + " is a folder");
  // The trailing slash alone decides this one, before the path itself is looked up.
  EXPECT_EQ(whyNoFileAt(folder.file("sub/")), folder.file("sub/") + " is a folder");
  EXPECT_EQ(whyNoFileAt(""), "the name is empty");
  ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0644), 0);
  EXPECT_EQ(whyNoFileAt(folder.file("pipe")), folder.file("pipe") + " is no plain file");
  // The kind of file is checked before write access to the folder, so the answer is the same for a
  // user who may not write to /dev.
  EXPECT_EQ(whyNoFileAt("/dev/null"), "/dev/null is no plain file");
  EXPECT_EQ(whyNoFileAt("sol.svg"), std::nullopt);  // the process's own folder
  // (A folder the user may not write to is tried end to end, as a user
  // other than root: root writes anywhere.)
  try {
    // The constructor already throws, since it opens the temporary file in the missing folder; the
    // message names the target path, not the temporary one.
    WholeFile missing(folder.file("missing/sol.svg"), "the picture");
    ADD_FAILURE() << "a picture made in a folder that is missing";
  } catch (const base::RunTimeError& error) {
    EXPECT_EQ(error.detail(), "cannot create the picture " + folder.file("missing/sol.svg") +
                                  ": the folder " + folder.file("missing") + " does not exist");
  }
}

TEST(WholeFile, AFailureSaysWhichFileAndWhy) {
  TemporaryFolder folder;
  WholeFile file(folder.file("sol.svg"), "the picture");
  file.write("<svg/>");
  // A folder that came to stand at the name since: it is not replaced.
  ASSERT_EQ(::mkdir(folder.file("sol.svg").c_str(), 0755), 0);
  folder.put("sol.svg/kept", "x");
  try {
    file.keep();
    ADD_FAILURE() << "a picture put in place over a folder";
  } catch (const base::RunTimeError& error) {
    // rename() refuses to put a file over a folder with EISDIR, and keep() saves that errno before
    // it checks for signals.
    EXPECT_EQ(error.code(), base::ErrorCode::PathFileAccessError);
    EXPECT_EQ(error.detail(), "cannot put the picture in place as " + folder.file("sol.svg") +
                                  ": " + hostWords(EISDIR));
  }
}

// A signal that comes once every byte is written, before the new picture
// takes the name, still ends the run with the old picture in place. In a
// child: a recorded signal stays recorded.
TEST(WholeFile, ASignalBeforeTheRenameKeepsTheOldFile) {
  TemporaryFolder folder;
  folder.put("sol.svg", "old picture");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Without the recorders SIGTERM would kill the child outright, and WIFEXITED below would be
    // false.
    installSignalRecorders();
    int status = 0;
    try {
      WholeFile file(folder.file("sol.svg"), "the picture");
      file.write("<svg/>");
      ::raise(SIGTERM);
      // write() has made its own signal check by now, so the signal is left for finishWriting() to
      // find, just before the rename.
      file.keep();
      status = 1;
    } catch (const SignalEnding& ending) {
      // Exit status 0 means ended by SIGTERM, 2 by another signal. The file is gone by unwinding
      // at this point, which matters because _exit() runs no destructors.
      status = ending.signal() == SIGTERM ? 0 : 2;
    }
    ::_exit(status);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the picture was put in place after the signal";
  EXPECT_EQ(folder.read("sol.svg"), "old picture");
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"sol.svg"});
}

// Sameness is device and inode, not content: a hard link shares the inode and stat() follows the
// symbolic link, while d.svg holds the same byte in a file of its own. A path that does not exist
// is the same as nothing.
TEST(WholeFile, SameFileFollowsEveryName) {
  TemporaryFolder folder;
  folder.put("a.ssc", "x");
  ::link(folder.file("a.ssc").c_str(), folder.file("b.ssc").c_str());
  ::symlink("a.ssc", folder.file("c.svg").c_str());
  folder.put("d.svg", "x");
  EXPECT_TRUE(sameFile(folder.file("a.ssc"), folder.file("b.ssc")));
  EXPECT_TRUE(sameFile(folder.file("a.ssc"), folder.file("c.svg")));
  EXPECT_FALSE(sameFile(folder.file("a.ssc"), folder.file("d.svg")));
  EXPECT_FALSE(sameFile(folder.file("a.ssc"), folder.file("none.svg")));
}

}  // namespace
}  // namespace platform
