#include "platform/files/side_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

#include "base/error_code.h"
#include "base/raised_error_test_support.h"
#include "platform/signals/signals.h"

namespace platform {
namespace {

std::atomic<int> caught = 0;
void noteSignal(int signal) {
  caught = signal;
}

// The run's thread hears of the work's progress, and at join() meets what
// the work threw: its error with its code and place, and first the signal
// a failed call raised at the work's thread, which takes none.
TEST(SideThread, TheWorksFailureComesAtJoinOnTheRunsThread) {
  std::atomic<bool> go = false;
  const auto raised = base::raisedBy([&] {
    SideThread side("test-side", [&](SideThread& self) {
      self.progress(5);
      while (!go) {
      }
      ::raise(SIGXFSZ);
      base::raise(base::ErrorCode::DiskFull);
    });
    side.waitForProgress(0, nullptr);
    EXPECT_EQ(side.progressed(), 5U);
    installRecorder(SIGXFSZ, noteSignal);
    go = true;
    while (!side.ended()) {
      side.waitForProgress(side.progressed(), nullptr);
    }
    EXPECT_EQ(caught.load(), 0) << "the signal reached a thread before join()";
    side.join();
  });
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(caught.load(), SIGXFSZ);
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->code(), base::ErrorCode::DiskFull);
}

TEST(SideThread, WorkThatEndsWellJoinsQuietly) {
  SideThread side("test-side", [](SideThread& self) { self.progress(1); });
  while (!side.ended()) {
    side.waitForProgress(side.progressed(), nullptr);
  }
  side.join();
  EXPECT_EQ(side.progressed(), 1U);
}

}  // namespace
}  // namespace platform
