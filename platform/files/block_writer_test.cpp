#include "platform/files/block_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/raised_error_test_support.h"
#include "base/skip_test_support.h"
#include "platform/files/temporary_folder_test_support.h"

namespace platform {
namespace {

constexpr std::array kPaths = {BlockWrites::Path::Best, BlockWrites::Path::WriteCalls,
                               BlockWrites::Path::Uring};

BlockWrites through(BlockWrites::Path path) {
  BlockWrites writes;
  writes.path = path;
  return writes;
}

// The blocks of a long file in order, every byte where it belongs, however
// they go: blocks of every size, more of them than the queue holds, after
// bytes the file already had.
TEST(BlockWriter, WritesEveryBlockInOrder) {
  for (const BlockWrites::Path path : kPaths) {
    SCOPED_TRACE(static_cast<int>(path));
    const TemporaryFolder folder;
    const int fd = ::open(folder.file("out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    std::string expected = "before";
    ASSERT_EQ(::write(fd, expected.data(), expected.size()), 6);
    {
      BlockWriter writer(fd, through(path));
      for (int i = 0; i < 1000; ++i) {
        std::string block(1 + (i * 37) % 512, static_cast<char>('a' + i % 26));
        writer.push(block.data(), block.size());
        expected += block;
      }
      writer.finish();
    }
    // The file position follows the last block, as write(2) leaves it.
    ASSERT_EQ(::write(fd, "after", 5), 5);
    expected += "after";
    ::close(fd);
    EXPECT_EQ(folder.read("out"), expected);
  }
}

// Through io_uring each block is still one write of its own: every one of
// 512 bytes but the last, at the offset that follows the one before, from
// where the file stood, submitted in the file's order.
TEST(BlockWriter, SubmitsEachBlockAsOneWriteAtItsOffset) {
  const TemporaryFolder folder;
  const int fd = ::open(folder.file("out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "0123456789", 10), 10);
  std::vector<std::pair<std::uint64_t, std::size_t>> submitted;
  BlockWrites writes = through(BlockWrites::Path::Uring);
  writes.submitted = [&](std::uint64_t offset, std::size_t length) {
    submitted.emplace_back(offset, length);
  };
  bool throughUring = false;
  const std::string block(512, 'u');
  {
    BlockWriter writer(fd, writes);
    for (int i = 0; i < 700; ++i) {
      writer.push(block.data(), block.size());
    }
    writer.push(block.data(), 77);
    writer.finish();
    throughUring = writer.throughUring();
  }
  ::close(fd);
  if (!throughUring) {
    VORNHELM_SKIP_UNLESS_CI("io_uring cannot be used here");
  }
  ASSERT_EQ(submitted.size(), 701U);
  for (std::size_t i = 0; i < submitted.size(); ++i) {
    ASSERT_EQ(submitted[i].first, 10 + 512 * i) << "block " << i;
    ASSERT_EQ(submitted[i].second, i < 700 ? 512U : 77U) << "block " << i;
  }
  EXPECT_EQ(folder.read("out").size(), 10U + 700 * 512 + 77);
}

// Past the file size limit, either way: a block that meets the limit at
// its start fails with EFBIG, one that crosses it stores less than it was
// handed (a short write); both are "Disk full", nothing after them is
// written, and what came before is all there.
TEST(BlockWriter, TheFileSizeLimitStopsAtTheSameBlock) {
  struct Case {
    rlim_t limit;
    int failedWith;
  };
  const Case cases[] = {{rlim_t{512} * 600, EFBIG}, {rlim_t{512} * 600 + 100, 0}};
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  // The signal the limit raises is the run's business, not this test's.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
  for (const BlockWrites::Path path : kPaths) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(path) << " " << c.limit);
      const TemporaryFolder folder;
      const int fd = ::open(folder.file("out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      ASSERT_GE(fd, 0);
      const std::string block(512, 'x');
      int failedWith = -1;
      rlimit limited = before;
      limited.rlim_cur = c.limit;
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
      const auto code = base::codeRaisedBy([&] {
        BlockWriter writer(fd, through(path));
        try {
          for (int i = 0; i < 2000; ++i) {
            writer.push(block.data(), block.size());
          }
          writer.finish();
        } catch (...) {
          failedWith = writer.failedWith();
          throw;
        }
      });
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
      ::close(fd);
      EXPECT_EQ(code, base::ErrorCode::DiskFull);
      EXPECT_EQ(failedWith, c.failedWith);
      EXPECT_EQ(folder.read("out").size(), c.limit);
    }
  }
  ::sigaction(SIGXFSZ, &previous, nullptr);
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

// While the run's thread waits for room (a pipe nobody reads), a byte on a
// watched descriptor wakes the wait: a key that is not the break lets it go
// on waiting, the break's throw ends it.
TEST(BlockWriter, AWatchedKeyIsLookedAtWhileTheRunWaitsForRoom) {
  int data[2];
  int keys[2];
  ASSERT_EQ(::pipe2(data, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(keys, O_CLOEXEC), 0);
  struct Break {};
  std::string looked;
  DescriptorWatch watch(keys[0], [&] {
    char key = 0;
    ASSERT_EQ(::read(keys[0], &key, 1), 1);
    looked += key;
    if (key == '!') {
      throw Break();
    }
  });
  std::atomic<bool> ended = false;
  std::thread typist([&] {
    for (const char key : {'a', '!'}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ASSERT_EQ(::write(keys[1], &key, 1), 1);
    }
    // Should the watch fail, the pushes are let through, so that the test
    // fails rather than hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::array<char, 65536> drained{};
    pollfd readable{data[0], POLLIN, 0};
    while (!ended) {
      if (::poll(&readable, 1, 10) > 0) {
        ASSERT_GT(::read(data[0], drained.data(), drained.size()), 0);
      }
    }
  });
  {
    BlockWriter writer(data[1]);
    const std::string block(512, 'p');
    // More than the pipe and the queue hold: the pushes wait.
    EXPECT_THROW(
        for (int i = 0; i < 2000; ++i) { writer.push(block.data(), block.size(), &watch); }, Break);
  }
  ended = true;
  typist.join();
  EXPECT_EQ(looked, "a!");
  for (const int fd : {data[0], data[1], keys[0], keys[1]}) {
    ::close(fd);
  }
}

}  // namespace
}  // namespace platform
