/*
 * Reads the host's two clocks; the local conversion stands apart, so tests can give it fixed
 * moments.
 */
#include "platform/process/clock.h"

#include <time.h>

namespace platform {

TimeOfDay timeOfDayAt(const std::timespec& moment) {
  tm local{};
  localtime_r(&moment.tv_sec, &local);
  // Integer division cuts down: 999,999,999 ns gives 99, so hundredths never reach 100.
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(moment.tv_nsec / 10'000'000)};
}

TimeOfDay SystemClock::timeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return timeOfDayAt(now);
}

std::chrono::nanoseconds SystemClock::monotonic() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace platform
