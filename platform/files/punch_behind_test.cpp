#include "platform/files/punch_behind.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/skip_test_support.h"
#include "platform/files/temporary_folder_test_support.h"

namespace platform {
namespace {

using Range = std::pair<std::uint64_t, std::uint64_t>;  // offset, length
constexpr std::uint64_t kPage = PunchBehind::kPage;

// The punches asked for; each answered with `refusal` (0: done).
struct Punched {
  std::mutex mutex;
  std::vector<Range> ranges;
  int refusal = 0;

  PunchBehind::Punch recorder() {
    return [this](std::uint64_t offset, std::uint64_t length) {
      const std::lock_guard lock(mutex);
      ranges.emplace_back(offset, length);
      return refusal;
    };
  }
  std::vector<Range> seen() {
    const std::lock_guard lock(mutex);
    return ranges;
  }
  // Waits for the thread's next punch; the bound only catches a hang.
  std::vector<Range> waitFor(std::size_t count) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (seen().size() < count && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return seen();
  }
};

// The bytes before the page that holds the file's old end are never
// punched; on the way only whole pages a step at a time, the last punch
// to the last byte told, each byte once, in order.
TEST(PunchBehind, PunchesWholePagesAStepBehindAndTheRestLast) {
  Punched punched;
  constexpr std::uint64_t kKept = 5000;  // its page ends at 8192
  PunchBehind punch(-1, kKept, 2 * kPage, punched.recorder());
  punch.spentUpTo(3000);
  punch.spentUpTo(12000);  // less than a step past 8192
  punch.spentUpTo(20000);
  EXPECT_EQ(punched.waitFor(1), (std::vector<Range>{{8192, 16384 - 8192}}));
  punch.spentUpTo(19000);  // offsets only grow: this says nothing new
  punch.finish();
  EXPECT_EQ(punched.seen(), (std::vector<Range>{{8192, 16384 - 8192}, {16384, 20000 - 16384}}));
}

// A file system that punches no holes is told once; nothing more is asked
// of it. A file of which nothing is spent past its old text is not touched.
TEST(PunchBehind, StopsAtTheFirstRefusalAndTouchesNoOldText) {
  Punched refused;
  refused.refusal = EOPNOTSUPP;
  {
    PunchBehind punch(-1, 0, kPage, refused.recorder());
    punch.spentUpTo(kPage);
    refused.waitFor(1);
    punch.spentUpTo(10 * kPage);
    punch.finish();
  }
  EXPECT_EQ(refused.seen(), (std::vector<Range>{{0, kPage}}));

  Punched untouched;
  {
    PunchBehind punch(-1, 3 * kPage, kPage, untouched.recorder());
    punch.spentUpTo(3 * kPage);
    punch.finish();
  }
  EXPECT_TRUE(untouched.seen().empty());
}

// Stopped before it finishes (the run is ending), it asks for nothing more.
TEST(PunchBehind, StoppedItPunchesNoMore) {
  Punched punched;
  {
    PunchBehind punch(-1, 0, 4 * kPage, punched.recorder());
    punch.spentUpTo(kPage);
  }
  EXPECT_TRUE(punched.seen().empty());
}

// On the host's disk: the spent text reads as zero bytes and the file
// keeps its length; the old text and the bytes of its last page stay. A
// file with a second name, or on a file system that punches no holes, is
// left as it was.
TEST(PunchBehind, TheHostGivesBackTheRoomOfTheSpentTextAlone) {
  TemporaryFolder folder;
  std::string text;
  for (int i = 0; text.size() < 200000; ++i) {
    text += "line " + std::to_string(i) + "\r\n";
  }
  constexpr std::size_t kKept = 6000;
  const auto punchedCopy = [&](const std::string& name) {
    const int descriptor = ::open(folder.file(name).c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_GE(descriptor, 0);
    {
      PunchBehind punch(descriptor, kKept, kPage);
      punch.spentUpTo(100000);
      punch.spentUpTo(150001);
      punch.finish();
    }
    ::close(descriptor);
    return folder.read(name);
  };

  folder.put("two.txt", text);
  ASSERT_EQ(::link(folder.file("two.txt").c_str(), folder.file("other.txt").c_str()), 0);
  EXPECT_EQ(punchedCopy("two.txt"), text);

  folder.put("one.txt", text);
  const std::string one = punchedCopy("one.txt");
  ASSERT_EQ(one.size(), text.size());
  EXPECT_EQ(one.substr(0, 8192), text.substr(0, 8192));
  EXPECT_EQ(one.substr(150001), text.substr(150001));
  const std::string spent = one.substr(8192, 150001 - 8192);
  if (spent == text.substr(8192, spent.size())) {
    VORNHELM_SKIP_UNLESS_CI("the temporary folder's file system punches no holes");
  }
  EXPECT_EQ(spent, std::string(spent.size(), '\0'));
  const int descriptor = ::open(folder.file("one.txt").c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_EQ(::lseek(descriptor, 0, SEEK_HOLE), 8192);
  ::close(descriptor);
}

}  // namespace
}  // namespace platform
