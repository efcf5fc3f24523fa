// While the run writes its system, a key typed at the terminal must be seen
// even while the run's thread waits for a slow disk. The run makes a
// DescriptorWatch and hands it to the file layer it owns (DiskFiles::watchWaits),
// which hands it to every wait of its block threads' hand-overs: such a
// wait also wakes when the watched descriptor can be read, and calls the
// watch's check, which may throw to end the run (the run's check throws
// BreakRequest when Ctrl+C was typed). Only the run's thread uses it.
#pragma once

#include <functional>
#include <utility>

namespace platform {

class DescriptorWatch {
 public:
  DescriptorWatch(int descriptor, std::function<void()> check)
      : descriptor_(descriptor), check_(std::move(check)) {}

  // What a wait polls beside its own descriptors: -1 once it has hung up,
  // since it would wake every wait from then on; the next wait for a key
  // finds the hang-up.
  [[nodiscard]] int descriptor() const { return descriptor_; }
  // A wait saw `events` (poll(2)'s revents) on the descriptor: a hang-up
  // ends the watch, readable bytes are looked at by the check, which may
  // throw.
  void seen(short events);

 private:
  int descriptor_;
  std::function<void()> check_;
};

}  // namespace platform
