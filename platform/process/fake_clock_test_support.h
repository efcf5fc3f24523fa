// For tests: a clock that shows what the test sets. The monotonic clock
// moves only when the test (or a pause that waits on it) moves it.
#pragma once

#include <chrono>

#include "platform/process/clock.h"

namespace platform {

class FakeClock final : public Clock {
 public:
  explicit FakeClock(TimeOfDay time = {0, 0, 0, 0}) : time_(time) {}

  TimeOfDay timeOfDay() override { return time_; }
  std::chrono::nanoseconds monotonic() override { return now_; }

  void set(TimeOfDay time) { time_ = time; }
  void advance(std::chrono::nanoseconds by) { now_ += by; }

 private:
  TimeOfDay time_;
  std::chrono::nanoseconds now_{0};
};

}  // namespace platform
