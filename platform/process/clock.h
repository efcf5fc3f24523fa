// The two clocks a run reads: the local time of day, to the hundredth of a
// second (cut down, never rounded up into the next second), which seeds the
// run; and a monotonic clock, which only ever goes forward, for how long
// things take. Both behind one interface, so a test can fix them.
#pragma once

#include <chrono>
#include <ctime>

namespace platform {

struct TimeOfDay {
  int hours;
  int minutes;
  int seconds;
  int hundredths;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeOfDay timeOfDay() = 0;
  // Time since a start of the clock's own choosing; never goes back.
  virtual std::chrono::nanoseconds monotonic() = 0;
};

// The host's clocks: the real-time clock in the local time zone, and the
// monotonic clock.
class SystemClock final : public Clock {
 public:
  TimeOfDay timeOfDay() override;
  std::chrono::nanoseconds monotonic() override;
};

// The local time of day of a moment of the real-time clock.
TimeOfDay timeOfDayAt(const std::timespec& moment);

}  // namespace platform
