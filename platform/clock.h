// The local time of day, read from the system clock to the hundredth of a
// second (cut down, never rounded up into the next second).
#pragma once

namespace platform {

struct TimeOfDay {
  int hours;
  int minutes;
  int seconds;
  int hundredths;
};

TimeOfDay readClock();

}  // namespace platform
