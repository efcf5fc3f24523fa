// The one thing of the block threads the run itself sets up: while the
// system is written, a key typed at the terminal must be seen even while the
// run's thread waits for a slow disk.
#pragma once

#include <functional>

namespace platform {

// While one lives, a wait of the run's thread (RunWait) also wakes when
// `descriptor` can be read, and calls `check`, which may throw to end the
// run: so a key typed at the terminal is seen at once even while the run
// waits for a slow disk. A descriptor that hangs up is watched no more; the
// next wait for a key finds the hang-up. One at a time, on the run's thread.
class WaitWatch {
 public:
  WaitWatch(int descriptor, std::function<void()> check);
  ~WaitWatch();
  WaitWatch(const WaitWatch&) = delete;
  WaitWatch& operator=(const WaitWatch&) = delete;
};

}  // namespace platform
