#include "platform/files/write_behind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/file_layer.h"

namespace platform {
namespace {

using Range = std::pair<std::uint64_t, std::uint64_t>;  // offset, length

// What the write-behind asked the host for, and how much was stored then.
struct Asked {
  std::mutex mutex;
  std::vector<Range> ranges;
  std::vector<std::uint64_t> storedThen;
};

WriteBehind::WriteBack recorder(Asked& asked, const HandedBytes& handed) {
  return [&asked, &handed](std::uint64_t offset, std::uint64_t length) {
    const std::lock_guard lock(asked.mutex);
    asked.ranges.emplace_back(offset, length);
    asked.storedThen.push_back(handed.stored());
  };
}

// Blocks stored one by one, the file then complete: every byte from the
// writer's first on is asked for once, in order, nothing before the writer
// stored it, a step at a time as the writer goes on (it waits here for each
// step to be asked for), and the rest once the writer has ended.
TEST(WriteBehind, FollowsTheWriterAStepAtATime) {
  constexpr std::uint64_t kFirst = 3 * kBlockSize;
  constexpr std::uint64_t kSteps = 3;
  constexpr std::uint64_t kTotal = kSteps * WriteBehind::kStep + 1000;
  auto handed = std::make_shared<HandedBytes>();
  Asked asked;
  const auto askedSoFar = [&asked] {
    const std::lock_guard lock(asked.mutex);
    return asked.ranges.size();
  };
  {
    const WriteBehind behind(-1, kFirst, handed, recorder(asked, *handed));
    for (std::uint64_t stored = 0; stored < kTotal; stored += kBlockSize) {
      handed->add(std::min<std::uint64_t>(kBlockSize, kTotal - stored));
      if ((stored + kBlockSize) % WriteBehind::kStep == 0) {
        const std::size_t step = (stored + kBlockSize) / WriteBehind::kStep;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (askedSoFar() < step && std::chrono::steady_clock::now() < deadline) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(askedSoFar(), step) << "no step asked for at " << stored + kBlockSize;
      }
    }
    handed->end(true);
  }
  ASSERT_EQ(asked.ranges.size(), kSteps + 1);
  std::uint64_t next = kFirst;
  for (std::size_t k = 0; k < asked.ranges.size(); ++k) {
    const auto [offset, length] = asked.ranges[k];
    EXPECT_EQ(offset, next) << k;
    EXPECT_LE(offset + length - kFirst, asked.storedThen[k]) << k;
    next = offset + length;
  }
  EXPECT_EQ(asked.ranges.back().second, 1000U);
  EXPECT_EQ(next, kFirst + kTotal);
}

// Stopped before the writer ends (a failed run, a signal): it ends at once
// and asks for nothing it has not been told of; a writer that stored
// nothing costs no call.
TEST(WriteBehind, EndsWhenStoppedAndAsksForNothingUnstored) {
  auto handed = std::make_shared<HandedBytes>();
  Asked asked;
  {
    const WriteBehind behind(-1, 0, handed, recorder(asked, *handed));
    handed->add(WriteBehind::kStep / 2);
  }
  EXPECT_TRUE(asked.ranges.empty());

  auto empty = std::make_shared<HandedBytes>();
  {
    const WriteBehind behind(-1, 0, empty, recorder(asked, *empty));
    empty->end(true);
  }
  EXPECT_TRUE(asked.ranges.empty());
}

}  // namespace
}  // namespace platform
