/*
 * Splits one reading of the system's real-time clock into local time.
 */
#include "platform/clock.h"

#include <time.h>

namespace platform {

TimeOfDay readClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // 999,999,999 ns gives 99, never 100.
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 10'000'000)};
}

}  // namespace platform
