// Reads a file ahead on a thread of its own, so a run converts one block
// while the system reads the next. The file comes out in order in blocks of
// up to 512 bytes; the thread reads many blocks in one read(2), since
// nothing about reading asks for a call per block. A read that fails
// surfaces, as the code the channel raises for it, once the blocks read
// before it are taken. The thread takes no signal and allocates nothing.
//
// next() can end the run while it waits for a block: it throws SignalEnding
// as soon as a signal is recorded, and lets through what the watch's check
// throws (descriptor_watch.h) when a watched key comes.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <thread>

#include "base/error_code.h"
#include "platform/files/io_thread.h"

namespace platform {

class BlockReader {
 public:
  // Starts reading from the descriptor's position; throws std::system_error
  // when no thread can be started.
  explicit BlockReader(int descriptor);
  // abandon()
  ~BlockReader();
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  // The next block's bytes, lent until the next call, and their count in
  // `size` (0 at the end of the file). Raises the code of a read that failed.
  const char* next(std::size_t& size, DescriptorWatch* watch = nullptr);
  // Stops reading; the thread is gone when this returns.
  void abandon() noexcept;

 private:
  static constexpr std::size_t kBlocks = 512;
  static constexpr std::size_t kBatch = 128;
  // 64 KiB a read.
  static constexpr std::size_t kBlocksPerRead = 128;
  using Ring = BlockRing<kBlocks>;

  void run();

  Ring ring_;  // first: aligned to cache lines, it would leave a gap after a member before it
  int descriptor_;
  ThreadSleep sleep_;
  RunWait runWait_;
  std::atomic<bool> stopping_ = false;
  std::atomic<bool> ended_ = false;         // the end was read, or a read failed
  bool lent_ = false;                       // next() lent the oldest full block
  std::optional<base::ErrorCode> failure_;  // set before ended_
  std::thread thread_;
};

}  // namespace platform
