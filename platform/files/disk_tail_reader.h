// The host's TailReader (file_layer.h): reads a file that a BlockWriter
// (block_writer.h) appends to, through a descriptor of its own, at
// positions of its own (pread), so the writer's file position is never
// touched. The bytes before the writer's first block are on the disk
// already; of those after, it reads only what the writer has stored, and
// sleeps until a good many more are, or the writer is done. What the
// catalog holds is punched out behind the reading (punch_behind.h).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_layer.h"
#include "platform/files/handed_bytes.h"
#include "platform/files/punch_behind.h"
#include "platform/paths/descriptor.h"

namespace platform {

class DiskTailReader final : public TailReader {
 public:
  // Reads through `descriptor`, open on the file at host path `path`. The
  // file holds its final bytes up to `firstBlockAt`, where the writer that
  // counts into `handed` began. The spent bytes past the first `keptBefore`
  // are punched out `punchStep` at a time (0: none are).
  DiskTailReader(Descriptor descriptor, std::string path, std::uint64_t firstBlockAt,
                 std::shared_ptr<HandedBytes> handed, std::uint64_t keptBefore = 0,
                 std::uint64_t punchStep = 0);
  ~DiskTailReader() override = default;
  DiskTailReader(const DiskTailReader&) = delete;
  DiskTailReader& operator=(const DiskTailReader&) = delete;

  [[nodiscard]] std::string_view next() override;
  [[nodiscard]] bool complete() const override { return handed_->ended() && handed_->complete(); }
  [[nodiscard]] std::uint64_t readable() const override {
    return firstBlockAt_ + handed_->stored();
  }
  void stop() noexcept override {
    stopped_ = true;
    handed_->wake();
  }
  void startAt(std::uint64_t offset) override { at_ = offset; }
  std::size_t readAgain(std::uint64_t offset, char* into, std::size_t size) override;
  void spentUpTo(std::uint64_t offset) noexcept override {
    if (punching_) {
      punching_->spentUpTo(offset);
    }
  }
  void allSpent() noexcept override {
    if (punching_) {
      punching_->finish();
    }
  }

  // What one read takes at most, and what a wait waits for.
  static constexpr std::size_t kReadSize = 128 * kBlockSize;

 private:
  Descriptor descriptor_;
  std::string path_;
  std::uint64_t firstBlockAt_;
  std::shared_ptr<HandedBytes> handed_;
  std::uint64_t at_ = 0;  // the next byte to read
  std::atomic<bool> stopped_ = false;
  std::vector<char> buffer_;
  // Gone before the descriptor it punches through closes.
  std::unique_ptr<PunchBehind> punching_;
};

}  // namespace platform
