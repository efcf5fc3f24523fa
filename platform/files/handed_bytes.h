// How much of a file one thread appends the host has stored so far, told to
// a thread that reads the file behind it (disk_tail_reader.h). The appending
// side counts what each write stored and says when it is done, complete or
// not; the reading side waits, asleep on a futex, until enough more has
// been stored for it to read, or the appending is over, or it is told to
// stop. The appending side wakes it only when what it waits for is there,
// so neither side makes a call per block.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/files/io_thread.h"

namespace platform {

class HandedBytes {
 public:
  // The appending side: `bytes` more were stored.
  void add(std::uint64_t bytes) {
    const std::uint64_t stored = stored_.load(std::memory_order_relaxed) + bytes;
    stored_.store(stored, std::memory_order_seq_cst);
    if (sleep_.asleep() && stored >= wanted_.load(std::memory_order_seq_cst)) {
      sleep_.wake();
    }
  }
  // The appending side: nothing more comes; `complete` when every byte it
  // was given was stored, not when it failed or was abandoned.
  void end(bool complete) {
    complete_.store(complete, std::memory_order_seq_cst);
    ended_.store(true, std::memory_order_seq_cst);
    sleep_.wake();
  }

  // The reading side.
  [[nodiscard]] std::uint64_t stored() const { return stored_.load(std::memory_order_seq_cst); }
  [[nodiscard]] bool ended() const { return ended_.load(std::memory_order_seq_cst); }
  // Once ended().
  [[nodiscard]] bool complete() const { return complete_.load(std::memory_order_seq_cst); }
  // Waits until at least `bytes` are stored, the appending has ended or
  // `stop` is set (and wake() called). One reader waits at a time.
  void waitFor(std::uint64_t bytes, const std::atomic<bool>& stop) {
    wanted_.store(bytes, std::memory_order_seq_cst);
    sleep_.sleepUnless(
        [this, bytes, &stop] { return stored() >= bytes || ended() || stop.load(); });
  }
  // From any thread: the reader's wait looks again at once.
  void wake() { sleep_.wake(); }

 private:
  // Each side's words on a cache line of their own.
  alignas(64) std::atomic<std::uint64_t> stored_ = 0;
  std::atomic<bool> ended_ = false;
  std::atomic<bool> complete_ = false;
  alignas(64) std::atomic<std::uint64_t> wanted_ = 0;
  ThreadSleep sleep_;
};

}  // namespace platform
