#include "platform/files/uring_writes.h"

#include <fcntl.h>
#include <liburing.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <utility>
#include <vector>

namespace platform {

struct UringWrites::Ring {
  Ring() = default;
  Ring(const Ring&) = delete;
  Ring& operator=(const Ring&) = delete;
  ~Ring() {
    if (made) {
      io_uring_queue_exit(&ring);
    }
  }

  io_uring ring{};
  bool made = false;
  std::size_t depth = 0;
  std::vector<int> results;  // of the batch in flight, by block
};

namespace {

// Whether the kernel knows the write operation (a kernel before 5.6 has the
// ring but not it).
bool writesSupported(io_uring& ring) {
  io_uring_probe* probe = io_uring_get_probe_ring(&ring);
  if (probe == nullptr) {
    return false;
  }
  const bool supported = io_uring_opcode_supported(probe, IORING_OP_WRITE) != 0;
  io_uring_free_probe(probe);
  return supported;
}

}  // namespace

std::unique_ptr<UringWrites> UringWrites::make(int descriptor, std::size_t depth,
                                               Submitted submitted) {
  assert(depth > 0);
  // A pipe or a device takes write(2), whose blocking abandon() can
  // interrupt; and a file open for appending would ignore the offsets.
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    return nullptr;
  }
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0 || (flags & O_APPEND) != 0) {
    return nullptr;
  }
  const off_t at = ::lseek(descriptor, 0, SEEK_CUR);
  if (at < 0) {
    return nullptr;
  }
  auto ring = std::make_unique<Ring>();
  ring->depth = depth;
  ring->results.resize(depth);
  // A plain ring: a ring that runs the completions' work only when its
  // thread waits (IORING_SETUP_DEFER_TASKRUN) makes each link of a chain
  // wait for such a wait, three to eight times slower here.
  if (io_uring_queue_init(static_cast<unsigned>(depth), &ring->ring, 0) != 0) {
    // ENOSYS, EPERM (kernel.io_uring_disabled, a seccomp filter), ENOMEM.
    return nullptr;
  }
  ring->made = true;
  if (!writesSupported(ring->ring)) {
    return nullptr;
  }
  // The file is not registered with the ring: the kernel tears a ring down
  // after the process has gone, and a file registered with it would stay
  // open, and locked against the next run, until then.
  return std::unique_ptr<UringWrites>(new UringWrites(descriptor, static_cast<std::uint64_t>(at),
                                                      std::move(ring), std::move(submitted)));
}

UringWrites::UringWrites(int descriptor, std::uint64_t offset, std::unique_ptr<Ring> ring,
                         Submitted submitted)
    : descriptor_(descriptor),
      offset_(offset),
      ring_(std::move(ring)),
      submitted_(std::move(submitted)) {}

UringWrites::~UringWrites() {
  static_cast<void>(::lseek(descriptor_, static_cast<off_t>(offset_), SEEK_SET));
}

UringWrites::Taken UringWrites::tryInline(Block block) {
  Taken taken;
  iovec bytes{const_cast<char*>(block.bytes), block.size};  // NOLINT: never written through
  for (;;) {
    const ssize_t written =
        ::pwritev2(descriptor_, &bytes, 1, static_cast<off_t>(offset_), RWF_NOWAIT);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written < 0 && errno == EOPNOTSUPP) {
      taken.retry = true;
      return taken;
    }
    taken.inline_ = true;
    if (written < 0 && errno == EAGAIN) {
      // It would have waited this once: the block goes with the first batch.
      taken.retry = true;
      return taken;
    }
    if (written < 0) {
      taken.written.error = errno;
    } else if (static_cast<std::size_t>(written) == block.size) {
      taken.written.stored = 1;
      offset_ += block.size;
    }
    return taken;
  }
}

UringWrites::Written UringWrites::write(std::span<const Block> blocks) {
  assert(!blocks.empty() && blocks.size() <= ring_->depth);
  io_uring& ring = ring_->ring;
  std::uint64_t offset = offset_;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    io_uring_sqe* sqe = io_uring_get_sqe(&ring);
    // The ring has room for a whole batch, and each is reaped before the next.
    assert(sqe != nullptr);
    io_uring_prep_write(sqe, descriptor_, blocks[i].bytes, static_cast<unsigned>(blocks[i].size),
                        offset);
    if (i + 1 < blocks.size()) {
      sqe->flags |= IOSQE_IO_LINK;
    }
    sqe->user_data = i;
    if (submitted_) {
      submitted_(offset, blocks[i].size);
    }
    offset += blocks[i].size;
  }
  // The kernel takes the whole chain in one call; an interrupted or
  // refused call is made again until it has it, as write(2) is.
  std::size_t taken = 0;
  while (taken < blocks.size()) {
    const int made = io_uring_submit_and_wait(&ring, static_cast<unsigned>(blocks.size() - taken));
    if (made > 0) {
      taken += static_cast<std::size_t>(made);
    } else if (made != -EINTR && made != -EAGAIN && made != -EBUSY && made != 0) {
      // Nothing left to try: what the kernel took is reaped below and the
      // rest fails with the call's error.
      for (std::size_t i = taken; i < blocks.size(); ++i) {
        ring_->results[i] = made;
      }
      break;
    }
  }
  std::size_t reaped = 0;
  while (reaped < taken) {
    io_uring_cqe* cqe = nullptr;
    const int waited = io_uring_wait_cqe(&ring, &cqe);
    if (waited != 0) {
      // Interrupted: the blocks in flight are waited for all the same.
      continue;
    }
    ring_->results[static_cast<std::size_t>(cqe->user_data)] = cqe->res;
    io_uring_cqe_seen(&ring, cqe);
    ++reaped;
  }
  Written written;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const int result = ring_->results[i];
    if (result < 0 || static_cast<std::size_t>(result) < blocks[i].size) {
      written.error = result < 0 ? -result : 0;
      break;
    }
    offset_ += blocks[i].size;
    ++written.stored;
  }
  return written;
}

}  // namespace platform
