#include "platform/block_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "base/raised_error_test_support.h"
#include "base/skip_test_support.h"
#include "platform/temporary_folder_test_support.h"

namespace platform {
namespace {

// The blocks of a long file in order, every byte where it belongs: blocks of
// every size, more of them than the queue holds.
TEST(BlockWriter, WritesEveryBlockInOrder) {
  const TemporaryFolder folder;
  const int fd = ::open(folder.file("out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  std::string expected;
  {
    BlockWriter writer(fd);
    for (int i = 0; i < 1000; ++i) {
      std::string block(1 + (i * 37) % 512, static_cast<char>('a' + i % 26));
      writer.push(block.data(), block.size());
      expected += block;
    }
    writer.finish();
  }
  ::close(fd);
  EXPECT_EQ(folder.read("out"), expected);
}

// A full disk stops the thread; the failure comes back as "Disk full" at a
// later hand-over or at the end, and nothing after it is written.
TEST(BlockWriter, AFailedWriteSurfacesWithItsCode) {
  const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    VORNHELM_SKIP_UNLESS_CI("no /dev/full on this machine");
  }
  BlockWriter writer(fd);
  const std::string block(512, 'x');
  const auto code = base::codeRaisedBy([&] {
    for (int i = 0; i < 10000; ++i) {
      writer.push(block.data(), block.size());
    }
    writer.finish();
  });
  EXPECT_EQ(code, base::ErrorCode::DiskFull);
  ::close(fd);
}

// A write into a pipe nobody reads blocks for ever; abandoning the writer
// must not wait for it.
TEST(BlockWriter, AbandonEndsABlockedWrite) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  const auto start = std::chrono::steady_clock::now();
  {
    BlockWriter writer(fds[1]);
    const std::string block(512, 'p');
    // Enough to fill the pipe and then the queue.
    for (int i = 0; i < 100; ++i) {
      writer.push(block.data(), block.size());
    }
    writer.abandon();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace platform
