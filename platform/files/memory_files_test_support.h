// For tests: the file layer (file_layer.h) in memory, so the work file
// writer and the rewrite pass run without a disk. It keeps what the floors
// above may rely on: names go through the file-name rules against its
// folder, appending starts where the real layer starts it, each full block
// is one write and the rest one more at closing, and a write fails as on a
// disk: past the room left, the bytes that fit are stored and the write is
// "Disk full"; a refused write stores nothing. Either closes the channel.
// Opening fails as the real layer's does for what a test sets up: a missing
// folder ("Path not found"), a missing file for input ("File not found"),
// the file the other channel has open ("Path/File access error"), or a
// refusal the test names. Nothing waits and no signal is looked at, no
// file can be followed while it is written (the rewrite reads it once it
// is closed), and nothing is journaled: a run in memory cannot be killed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/error_code.h"
#include "platform/files/file_layer.h"

namespace platform {

class MemoryFiles final : public FileLayer {
 public:
  // Names are taken against `folder`, which exists, as folders made by
  // makeFolder() do.
  explicit MemoryFiles(std::string folder = "/memory");

  // The files as a test sees them, by name as typed. put() makes a new file
  // under the name.
  void put(std::string_view name, std::string_view bytes);
  [[nodiscard]] std::string read(std::string_view name) const;
  [[nodiscard]] bool exists(std::string_view name) const;
  // The name leads nowhere from now on; a channel open on the file keeps it.
  void remove(std::string_view name);
  void makeFolder(std::string_view name);
  [[nodiscard]] std::string pathOf(std::string_view name) const;
  // The size of every write the file was handed, in order.
  [[nodiscard]] std::vector<std::size_t> writesTo(std::string_view name) const;

  // From now on the disk takes this many more bytes, in all files.
  void leaveRoom(std::uint64_t bytes) { room_ = bytes; }
  // Every write to the file is refused with `code`.
  void refuseWrites(std::string_view name, base::ErrorCode code);
  // Opening the file, either way, raises `code`.
  void refuseOpening(std::string_view name, base::ErrorCode code);

  void openAppend(Channel channel, std::string_view typedName,
                  LeftoverCheck keepsLeftover = nullptr) override;
  void openInput(Channel channel, std::string_view typedName, ReadProgress* progress = nullptr,
                 std::uint64_t from = 0) override;
  [[nodiscard]] std::string_view readBlock(Channel channel) override;
  std::size_t readAgain(Channel channel, std::uint64_t offset, char* into,
                        std::size_t size) override;
  void close(Channel channel) override;
  [[nodiscard]] Appended appended(Channel channel) const override;
  [[nodiscard]] bool isOpen(Channel channel) const override;
  [[nodiscard]] std::unique_ptr<TailReader> follow(Channel /*channel*/) override { return nullptr; }

 private:
  struct File {
    std::string bytes;
    std::vector<std::size_t> writes;
  };
  enum class Mode : unsigned char { Closed, Append, Input };
  struct Open {
    Mode mode = Mode::Closed;
    std::string path;
    // The file itself, which a name may stop leading to while it is open.
    std::shared_ptr<File> file;
    std::uint64_t at = 0;  // append: where the next write goes; input: the next byte
    std::uint64_t sizeAtOpen = 0;
    ReadProgress* progress = nullptr;
    std::uint64_t from = 0;  // append: where the text to read back begins
  };

  void writeBlock(Channel channel) override;
  // The channel's buffer to its file as one write.
  void writeOut(Channel channel);
  // The path a channel may open: refused by the rules or by the test, or in
  // a folder that is missing, it raises.
  [[nodiscard]] std::string openable(std::string_view typedName) const;
  void release(Channel channel);

  std::string folder_;
  std::map<std::string, std::shared_ptr<File>> files_;
  std::set<std::string> folders_;
  std::map<std::string, base::ErrorCode> refusedWrites_;
  std::map<std::string, base::ErrorCode> refusedOpenings_;
  std::optional<std::uint64_t> room_;
  std::array<Open, kChannelCount> open_;
};

}  // namespace platform
