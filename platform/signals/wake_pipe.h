// A pipe that a signal handler writes one byte to, so a poll(2) waiting for
// keys wakes up.
#pragma once

namespace platform {

class WakePipe {
 public:
  // Creates the pipe once (non-blocking, close-on-exec); without it the
  // recorders still record, they just cannot wake a poll.
  void open();
  // Async-signal-safe: writes one byte, keeping errno.
  void poke() const;
  // Reads away every byte written so far.
  void drain() const;
  [[nodiscard]] int readDescriptor() const { return ends_[0]; }

 private:
  int ends_[2] = {-1, -1};
};

}  // namespace platform
