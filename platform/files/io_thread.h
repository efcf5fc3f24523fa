// What the threads that write and read blocks share: a thread that takes no
// signal (a signal must reach the run's own thread, which ends the run) but
// the one that interrupts a system call it blocks in; a ring of blocks that
// one thread fills and the other empties without a lock; and the two ways
// to wait: the I/O thread on a futex, the run's thread in poll(2) beside the
// signal pipe, so a recorded signal ends its wait at once.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

#include "platform/files/descriptor_watch.h"
#include "platform/files/file_layer.h"
#include "platform/paths/descriptor.h"

namespace platform {

// Starts `body` on a new thread named `name` (at most 15 characters, as
// top -H and a debugger show it) whose signals are all blocked but the
// interrupting one; the caller's mask is as it was.
std::thread startSignalFreeThread(const char* name, std::function<void()> body);

// On such a thread: the signal a failed call raised at it (SIGPIPE for a
// pipe nobody reads, SIGXFSZ past the file size limit), which it does not
// take, taken off it so that the run's thread can raise it again; 0 when
// none is waiting.
int takeSignalRaisedHere() noexcept;

// Makes a system call that thread blocks in return with EINTR.
void interruptThread(std::thread& thread);

// A ring of 512-byte blocks between one thread that fills them and one that
// empties them, in order. Each side touches only its own end, so neither
// takes a lock; what one side publishes the other sees complete. The blocks
// lie end to end, so the filling side may fill several in one go.
template <std::size_t kBlocks>
class BlockRing {
 public:
  // The filling side: how many blocks from the next free one on are free,
  // up to the ring's end (0 when every block is full); their bytes; and
  // publish(), which hands `blocks` of them over, all full but the last,
  // which holds `lastSize` bytes.
  [[nodiscard]] std::size_t freeInARow() {
    const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t toEnd = kBlocks - static_cast<std::size_t>(tail % kBlocks);
    // The other end is looked at again only when what was last seen of it
    // holds the filling back, so the two threads do not pass its cache line
    // to and fro with every block.
    if (kBlocks - static_cast<std::size_t>(tail - headSeen_) < toEnd) {
      headSeen_ = head_.load(std::memory_order_seq_cst);
    }
    return std::min(kBlocks - static_cast<std::size_t>(tail - headSeen_), toEnd);
  }
  [[nodiscard]] char* freeBytes() {
    return bytes_[tail_.load(std::memory_order_relaxed) % kBlocks].data();
  }
  void publish(std::size_t blocks, std::size_t lastSize) {
    const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i + 1 < blocks; ++i) {
      sizes_[(tail + i) % kBlocks] = kBlockSize;
    }
    sizes_[(tail + blocks - 1) % kBlocks] = static_cast<std::uint16_t>(lastSize);
    tail_.store(tail + blocks, std::memory_order_seq_cst);
  }

  // The emptying side: whether a block is full, the oldest one's bytes and
  // size, and release(), which gives it back once used.
  [[nodiscard]] bool empty() {
    const std::uint64_t head = head_.load(std::memory_order_relaxed);
    if (tailSeen_ == head) {
      tailSeen_ = tail_.load(std::memory_order_seq_cst);
    }
    return tailSeen_ == head;
  }
  // `ahead` counts from the oldest on, for a side that takes several full
  // blocks (fewer than fullNow()) at once and releases them together.
  [[nodiscard]] const char* fullBytes(std::size_t ahead = 0) const {
    return bytes_[(head_.load(std::memory_order_relaxed) + ahead) % kBlocks].data();
  }
  [[nodiscard]] std::size_t fullSize(std::size_t ahead = 0) const {
    return sizes_[(head_.load(std::memory_order_relaxed) + ahead) % kBlocks];
  }
  // How many blocks are full from the oldest on, looking at the other end
  // now: for a side that takes several at once.
  [[nodiscard]] std::size_t fullNow() {
    const std::uint64_t head = head_.load(std::memory_order_relaxed);
    tailSeen_ = tail_.load(std::memory_order_seq_cst);
    return static_cast<std::size_t>(tailSeen_ - head);
  }
  void release(std::size_t blocks = 1) {
    head_.store(head_.load(std::memory_order_relaxed) + blocks, std::memory_order_seq_cst);
  }

  // Either side: how many blocks are full, looking at both ends now.
  [[nodiscard]] std::size_t full() const {
    return static_cast<std::size_t>(tail_.load(std::memory_order_seq_cst) -
                                    head_.load(std::memory_order_seq_cst));
  }

 private:
  std::array<std::array<char, kBlockSize>, kBlocks> bytes_{};
  std::array<std::uint16_t, kBlocks> sizes_{};
  // Each end on a cache line of its own, with what its side last saw of the
  // other end beside it.
  alignas(64) std::atomic<std::uint64_t> head_ = 0;  // blocks emptied so far
  std::uint64_t tailSeen_ = 0;                       // the emptying side's
  alignas(64) std::atomic<std::uint64_t> tail_ = 0;  // blocks filled so far
  std::uint64_t headSeen_ = 0;                       // the filling side's
};

// Where an I/O thread sleeps until the run's thread has given it something
// to do: a futex, woken once for a batch, not for every block.
class ThreadSleep {
 public:
  // Sleeps unless `ready()` holds once the sleep is announced; a wake()
  // after the announcement is never lost.
  template <class Ready>
  void sleepUnless(Ready ready) {
    const std::uint32_t seen = generation_.load(std::memory_order_seq_cst);
    asleep_.store(true, std::memory_order_seq_cst);
    if (!ready()) {
      generation_.wait(seen, std::memory_order_seq_cst);
    }
    asleep_.store(false, std::memory_order_seq_cst);
  }
  [[nodiscard]] bool asleep() const { return asleep_.load(std::memory_order_seq_cst); }
  void wake() {
    generation_.fetch_add(1, std::memory_order_seq_cst);
    generation_.notify_one();
  }

 private:
  std::atomic<std::uint32_t> generation_ = 0;
  std::atomic<bool> asleep_ = false;
};

// Where the run's thread waits for an I/O thread: an eventfd it polls beside
// the signal pipe and the watch's descriptor, so a recorded signal ends the
// wait (SignalEnding) and a watched key is looked at at once.
class RunWait {
 public:
  RunWait();
  RunWait(const RunWait&) = delete;
  RunWait& operator=(const RunWait&) = delete;

  // Waits unless `ready()` holds once the wait is announced. Ends the run:
  // throws SignalEnding for a recorded signal, and lets through what
  // `watch`'s check throws (when given) once its descriptor can be read.
  template <class Ready>
  void waitUnless(Ready ready, DescriptorWatch* watch) {
    waiting_.store(true, std::memory_order_seq_cst);
    // A throw from the wait (a signal, the watch's check) ends the wait too.
    const WaitEnd end{waiting_};
    if (!ready()) {
      block(watch);
    }
  }
  [[nodiscard]] bool waiting() const { return waiting_.load(std::memory_order_seq_cst); }
  void wake() const;

 private:
  struct WaitEnd {
    explicit WaitEnd(std::atomic<bool>& flag) : waiting(flag) {}
    WaitEnd(const WaitEnd&) = delete;
    WaitEnd& operator=(const WaitEnd&) = delete;
    ~WaitEnd() { waiting.store(false, std::memory_order_seq_cst); }
    std::atomic<bool>& waiting;
  };

  void block(DescriptorWatch* watch);

  Descriptor fd_;
  std::atomic<bool> waiting_ = false;
};

// Ends a thread the caller has told to stop: it is woken from its sleep and
// interrupted (a call into a pipe nobody serves would block for ever), again
// every millisecond, until it says it has ended; then joined.
void stopAndJoin(std::thread& thread, const std::atomic<bool>& ended, ThreadSleep& sleep) noexcept;

}  // namespace platform
