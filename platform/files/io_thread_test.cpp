#include "platform/files/io_thread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/files/descriptor_watch.h"

namespace platform {
namespace {

// A watched descriptor that hangs up wakes the wait that sees it, and is
// watched no more: it would wake every later wait at once, and the run's
// thread would spin while it waits for a slow disk. The next wait sleeps
// until it is woken. (Load can only make that sleep longer.)
TEST(RunWait, AHungUpWatchIsWatchedNoMore) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[1]);  // the terminal hangs up
  int checks = 0;
  DescriptorWatch watch(fds[0], [&checks] { ++checks; });
  RunWait wait;
  wait.waitUnless([] { return false; }, &watch);
  EXPECT_EQ(watch.descriptor(), -1);

  const auto start = std::chrono::steady_clock::now();
  std::thread waker([&wait] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    wait.wake();
  });
  wait.waitUnless([] { return false; }, &watch);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  waker.join();
  EXPECT_EQ(checks, 0);
  ::close(fds[0]);
}

}  // namespace
}  // namespace platform
