#include "control/belt_placer_thread.h"

#include <utility>

namespace control {

BeltPlacerThread::BeltPlacerThread()
    : side_("vornhelm-belt", [this](platform::SideThread& side) { placeAll(side); }) {}

BeltPlacerThread::~BeltPlacerThread() {
  // The run ends before the belt was taken (an error, a signal): the side
  // thread places what it has and ends, and side_ waits for it.
  stop();
}

void BeltPlacerThread::placeAll(platform::SideThread& side) {
  std::uint64_t placed = 0;
  for (;;) {
    const std::uint64_t state = handed_.load(std::memory_order_acquire);
    const std::uint64_t handed = state & ~kNoMore;
    if (placed == handed) {
      if ((state & kNoMore) != 0) {
        return;
      }
      handed_.wait(state, std::memory_order_acquire);
      continue;
    }
    std::vector<plot::NotedValues>& batch = slots_[placed % kSlots];
    belt_.place(batch);
    batch.clear();
    ++placed;
    side.progress(1);
  }
}

void BeltPlacerThread::hand(std::vector<plot::NotedValues>& batch) {
  const std::uint64_t handed = handed_.load(std::memory_order_relaxed) & ~kNoMore;
  // Every slot in use: wait for the side thread to free the oldest.
  while (handed - side_.progressed() >= kSlots && !side_.ended()) {
    side_.waitForProgress(side_.progressed(), nullptr);
  }
  if (side_.ended()) {
    side_.join();  // it failed: its failure is the run's
  }
  // The slot's batch was placed and cleared; it comes back to be filled.
  std::swap(batch, slots_[handed % kSlots]);
  handed_.fetch_add(1, std::memory_order_release);
  handed_.notify_one();
}

void BeltPlacerThread::stop() noexcept {
  if ((handed_.load() & kNoMore) == 0) {
    handed_.fetch_or(kNoMore, std::memory_order_release);
    handed_.notify_one();
  }
}

plot::PlacedBelt BeltPlacerThread::finish() {
  stop();
  while (!side_.ended()) {
    side_.waitForProgress(side_.progressed(), nullptr);
  }
  side_.join();
  finished_ = true;
  return std::move(belt_);
}

}  // namespace control
