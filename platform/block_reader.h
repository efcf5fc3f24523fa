// Reads a file ahead, block by block, on a thread of its own, so a run
// converts one block while the system reads the next. The blocks come out
// in order, each as one read(2) of up to 512 bytes gave it; a read that
// fails surfaces, as the code the channel raises for it, once the blocks
// read before it are taken. The thread takes no signal; a take that waits
// ends as soon as a signal is recorded (SignalEnding).
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>

#include "base/error_code.h"
#include "platform/io_thread.h"

namespace platform {

class BlockReader {
 public:
  static constexpr std::size_t kBlockSize = 512;

  // Starts reading from the descriptor's position; throws std::system_error
  // when no thread can be started.
  explicit BlockReader(int descriptor);
  // abandon()
  ~BlockReader();
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  // The next block into `into` (512 bytes of room); its size, 0 at the end
  // of the file. Raises the code of a read that failed.
  std::size_t take(char* into);
  // Stops reading; the thread is gone when this returns.
  void abandon() noexcept;

 private:
  static constexpr std::size_t kBlocks = 128;
  static constexpr std::size_t kBatch = 16;

  struct Block {
    std::array<char, kBlockSize> bytes;
    std::size_t size;
  };

  void run();

  int descriptor_;
  Wakeup wakeup_;

  std::mutex mutex_;
  std::condition_variable room_;
  std::array<Block, kBlocks> ring_{};
  std::size_t head_ = 0;   // the next block to take
  std::size_t count_ = 0;  // blocks read and not yet taken
  bool waiting_ = false;   // the run's thread waits for a block
  bool ended_ = false;     // the file's end was read, or a read failed
  std::atomic<bool> stopping_ = false;
  std::optional<base::ErrorCode> failure_;
  std::thread thread_;
};

}  // namespace platform
