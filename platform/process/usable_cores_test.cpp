#include "platform/process/usable_cores.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

namespace platform {
namespace {

// The count follows the affinity mask of the calling thread, as taskset
// sets it for a whole run.
TEST(UsableCores, FollowsTheAffinityMask) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(usableCores(), static_cast<unsigned>(CPU_COUNT(&all)));
  EXPECT_LE(usableCores(), std::thread::hardware_concurrency());

  int first = 0;
  while (!CPU_ISSET(first, &all)) {
    ++first;
  }
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned kept = usableCores();
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(kept, 1U);
}

}  // namespace
}  // namespace platform
