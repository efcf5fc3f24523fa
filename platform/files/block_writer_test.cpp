#include "platform/files/block_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "base/raised_error_test_support.h"
#include "base/skip_test_support.h"
#include "platform/files/temporary_folder_test_support.h"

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
  WaitWatch watch(keys[0], [&] {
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
