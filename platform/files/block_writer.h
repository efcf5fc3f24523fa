// Writes the blocks of one file on a thread of its own, so a run goes on
// making its next block while the system takes the last one. Every block is
// handed to the system as one write of its own, in the order given, so the
// file sees exactly the writes the channel would have made itself. A regular
// file gets them through io_uring, a batch of linked writes per system call
// (uring_writes.h); anything else, or a kernel that offers no io_uring, gets
// one write(2) per block, and the difference shows nowhere but in the speed.
//
// A write that fails (a full disk, a refused write) stops the thread: no
// further byte goes to the file, and the failure surfaces, as the code the
// channel raises for it, at the next hand-over or at finish(). The thread
// takes no signal and allocates nothing; the run's own thread does both.
//
// push() and finish() can end the run while they wait for the thread: they
// throw SignalEnding as soon as a signal is recorded, and let through what
// the watch's check throws (descriptor_watch.h) when a watched key comes.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <thread>

#include "base/error_code.h"
#include "platform/files/handed_bytes.h"
#include "platform/files/io_thread.h"
#include "platform/files/uring_writes.h"

namespace platform {

// How a BlockWriter hands its blocks over; the defaults are the run's.
struct BlockWrites {
  // The most blocks in one batch to io_uring: as many as the thread is
  // woken for (kBatch below), so a wake costs one system call. Measured
  // (block_writer_bench, ext4 through the kernel's workers): batches of 16
  // to 128 write within the noise of each other, 128 a little ahead, and
  // below 16 the calls and the trips between them cost more.
  static constexpr std::size_t kDepth = 128;

  enum class Path : unsigned char {
    Best,        // io_uring where the file system takes its writes inline
    WriteCalls,  // one write(2) per block even where io_uring could be had
    Uring,       // io_uring wherever it can be had
  };
  // The run's choice: Best, unless VORNHELM_BLOCK_WRITES says "write" or
  // "io_uring" (for measuring and testing one path on any file system).
  static BlockWrites fromEnvironment();

  Path path = Path::Best;
  std::size_t depth = kDepth;  // 1 to 512
  // Told of every write submitted through io_uring (a test's seam).
  UringWrites::Submitted submitted;
};

class BlockWriter {
 public:
  // Starts the thread; throws std::system_error when none can be started.
  explicit BlockWriter(int descriptor, BlockWrites writes = {});
  // abandon()
  ~BlockWriter();
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // Queues a block of 1 to 512 bytes, waiting while the queue is full.
  // Raises the code of a write that failed before.
  void push(const char* bytes, std::size_t size, DescriptorWatch* watch = nullptr);
  // Waits until every queued block is written and the thread has ended;
  // raises the code of a write that failed.
  void finish(DescriptorWatch* watch = nullptr);
  // Stops at once: the blocks not yet written are dropped, a write that
  // blocks (a pipe nobody reads) is interrupted, and the thread is gone
  // when this returns.
  void abandon() noexcept;
  // Once a push or finish raised: the errno of the write that failed, 0
  // for one that stored fewer bytes than it was handed.
  [[nodiscard]] int failedWith() const { return failedWith_; }
  // Whether the blocks go through io_uring (else through write(2)); known
  // for certain once finish() has returned.
  [[nodiscard]] bool throughUring() const { return throughUring_; }

  // What the host has stored of the blocks so far, for a reader that
  // follows the file (disk_tail_reader.h); it ends complete once finish() has
  // seen every block stored.
  [[nodiscard]] const std::shared_ptr<HandedBytes>& handed() const { return handed_; }

 private:
  // 256 KiB in flight at most. The thread is woken once a batch is queued,
  // and the run's thread once a batch is free again, so neither wakes for
  // every block.
  static constexpr std::size_t kBlocks = 512;
  static constexpr std::size_t kBatch = 128;
  using Ring = BlockRing<kBlocks>;

  void run();
  // The oldest block to the system through write(2), or as many of the
  // oldest as a batch takes through io_uring; the failure's code if the
  // system refused one or stored less. Every block stored is handed on
  // and released.
  std::optional<base::ErrorCode> writeOne();
  std::optional<base::ErrorCode> writeBatch();
  // The first block through UringWrites::tryInline(), which tells whether
  // io_uring is kept.
  std::optional<base::ErrorCode> writeProbe();
  [[noreturn]] void raiseFailure() const;

  Ring ring_;  // first: aligned to cache lines, it would leave a gap after a member before it
  int descriptor_;
  ThreadSleep sleep_;
  RunWait runWait_;
  std::atomic<bool> finishing_ = false;
  std::atomic<bool> stopping_ = false;
  std::atomic<bool> done_ = false;          // the thread has ended
  std::optional<base::ErrorCode> failure_;  // set before done_
  int failedWith_ = 0;                      // the errno of a refused write
  std::shared_ptr<HandedBytes> handed_ = std::make_shared<HandedBytes>();
  std::unique_ptr<UringWrites> uring_;  // none: write(2)
  bool probing_;                        // whether the first block tells if uring_ pays
  std::atomic<bool> throughUring_ = false;
  std::size_t depth_;
  std::array<UringWrites::Block, kBlocks> batch_{};
  std::thread thread_;
};

}  // namespace platform
