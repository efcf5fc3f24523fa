// The belt's asteroids placed beside the run, on a side thread of their
// own, so that the run's own thread, which writes every record, pays only
// for noting them. Batches go through a ring of a few; the run waits only
// when every one of them is still being placed (a batch of a thousand takes
// the side thread a fifth of a millisecond, the run a millisecond to fill).
// A failure of the side thread (memory running out) is thrown again on the
// run's thread at finish().
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/files/side_thread.h"
#include "plot/belt_placing.h"

namespace control {

class BeltPlacerThread final : public plot::BeltPlacer {
 public:
  // Starts the side thread; throws std::system_error when it cannot.
  BeltPlacerThread();
  // Tells the side thread to end, and waits for it.
  ~BeltPlacerThread() override;
  BeltPlacerThread(const BeltPlacerThread&) = delete;
  BeltPlacerThread& operator=(const BeltPlacerThread&) = delete;

  void hand(std::vector<plot::NotedValues>& batch) override;
  plot::PlacedBelt finish() override;

 private:
  static constexpr std::uint64_t kSlots = 8;
  // The batches handed so far, in the low bits; the top bit once no more
  // will come. One word, so that the side thread waits on it alone.
  static constexpr std::uint64_t kNoMore = std::uint64_t{1} << 63U;

  void placeAll(platform::SideThread& side);
  void stop() noexcept;

  std::array<std::vector<plot::NotedValues>, kSlots> slots_;
  std::atomic<std::uint64_t> handed_ = 0;
  plot::PlacedBelt belt_;  // the side thread's until it has ended
  bool finished_ = false;
  platform::SideThread side_;  // last: it starts once the rest is there
};

}  // namespace control
