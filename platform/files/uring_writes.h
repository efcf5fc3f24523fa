// Hands a regular file's blocks to the kernel through io_uring, a batch in
// one system call, where write(2) costs a call's entry and exit per block.
// The blocks stay what the file would have got from write(2): each one
// write of its own, at the offset that follows the one before, and linked
// to the one before, so the kernel makes them in the file's order and
// makes none once one has failed or stored less than it was handed.
//
// Used by one thread at a time; where io_uring cannot be used (switched off by
// kernel.io_uring_disabled, refused by a seccomp filter, a kernel without it or without its write)
// make() gives nothing and the caller writes with write(2), as before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace platform {

class UringWrites {
 public:
  // A block to write: its bytes and their count.
  struct Block {
    const char* bytes;
    std::size_t size;
  };
  // What a batch came to: how many of its blocks were stored whole, in
  // order; and for the first that was not, the errno it failed with, or 0
  // when it stored fewer bytes than it was handed.
  struct Written {
    std::size_t stored = 0;
    int error = 0;
  };
  // Told of every write as it is submitted: its offset in the file and its
  // length (a test's seam, to see the blocks the kernel is handed).
  using Submitted = std::function<void(std::uint64_t offset, std::size_t length)>;

  // A ring for batches of up to `depth` blocks to `descriptor`, whose next
  // byte goes where its file position stands; nullptr when io_uring cannot
  // be used for it.
  static std::unique_ptr<UringWrites> make(int descriptor, std::size_t depth,
                                           Submitted submitted = nullptr);
  // Leaves the file position after the last byte stored, where write(2)
  // would have left it.
  ~UringWrites();
  UringWrites(const UringWrites&) = delete;
  UringWrites& operator=(const UringWrites&) = delete;

  // Whether the file system takes a buffered write without blocking, found
  // by writing the file's next block with RWF_NOWAIT. Only then does the
  // kernel make a batch's writes in the call that submits it; otherwise
  // (ext4, tmpfs) it hands every one to a worker thread of its own, which
  // costs more than twice what write(2) does, and write(2) is the better
  // way. Unless `retry`, the block went to the file as write(2) would have
  // sent it: `written` says how that went.
  struct Taken {
    bool inline_ = false;
    bool retry = false;  // nothing was written: the block is still to go
    Written written;
  };
  Taken tryInline(Block block);

  // Writes the blocks (at most `depth`) and waits for every one of them: a
  // block the kernel has is never left behind in it, even when a signal
  // interrupts the wait.
  Written write(std::span<const Block> blocks);

 private:
  struct Ring;
  UringWrites(int descriptor, std::uint64_t offset, std::unique_ptr<Ring> ring,
              Submitted submitted);

  int descriptor_;
  std::uint64_t offset_;  // where the next block goes
  std::unique_ptr<Ring> ring_;
  Submitted submitted_;
};

}  // namespace platform
