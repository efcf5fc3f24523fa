// Asks the host to start writing a file's blocks to the disk a few
// megabytes behind the thread that appends them (block_writer.h), for a
// file the run makes durable at its end. Without it the kernel keeps the
// whole catalog in memory until that fsync, which then waits for all of it
// at once: 0.35 s for a 540 MB catalog here, a sixth of the run. Written
// back on the way, the blocks reach the disk while the run still works, and
// the fsync waits for the last few alone.
//
// Only the start of the writing is asked for (sync_file_range(2) with
// SYNC_FILE_RANGE_WRITE): nothing waits for the disk here, and a write that
// fails is left for the fsync to report, as it would be without this. The
// thread takes no signal; it ends with the appending (once it has asked for
// the last blocks of a file the appender completed), or when stopped.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "platform/files/handed_bytes.h"

namespace platform {

class WriteBehind {
 public:
  // Starts writing back `length` bytes at `offset` of the file.
  using WriteBack = std::function<void(std::uint64_t offset, std::uint64_t length)>;

  // For the file open as `descriptor`, whose appender counts into `handed`
  // from `firstByteAt` on; the host's sync_file_range(2) unless
  // `writeBack` is given. `handed` has no other reader. Throws
  // std::system_error when no thread can be started.
  WriteBehind(int descriptor, std::uint64_t firstByteAt, std::shared_ptr<HandedBytes> handed,
              WriteBack writeBack = nullptr);
  // Stops the thread and waits for it.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // What is asked for at a time: large enough that the calls are few (some
  // seventy for a 540 MB catalog), small enough that the disk starts early.
  static constexpr std::uint64_t kStep = std::uint64_t{8} << 20U;

 private:
  void run();

  std::uint64_t firstByteAt_;
  std::shared_ptr<HandedBytes> handed_;
  WriteBack writeBack_;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

}  // namespace platform
