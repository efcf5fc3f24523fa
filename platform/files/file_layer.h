// The files a run writes and reads, as the floors above see them: two
// channels, each open on one file at a time, either for appending or for
// input. The run's real layer (disk_files.h) keeps them on the host's disk; a
// test can put an in-memory one in its place.
//
// Appending is buffered here, in the interface itself, so a piece costs a
// copy and no call through the interface: each channel collects its bytes in
// a 512-byte buffer and hands the layer a full block (writeBlock) only when
// the next byte would not fit. The layer makes one host write per full block
// and one shorter write of the rest when the channel closes, never one per
// line. Reading gives the file's bytes in blocks of up to 512 bytes, as the
// file holds them.
//
// Failures: every failing step raises its message code (base/error_code.h).
// A write the host refuses, or stores only in part (a full disk: "Disk
// full"), closes the channel at once with what the host stored; no further
// byte goes to that file. A call that hands a block over, or waits for one,
// can also end the run by a signal: it throws SignalEnding
// (platform/signals/signals.h) once a signal has been recorded.
//
// Threads: each channel is used by one thread at a time, and the two
// channels may be used by two threads at once (the run writes the work file
// while another thread writes the catalog), as long as neither thread opens
// a channel meanwhile. A layer that watches its waits for keys does so only
// on the thread that asked it to.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The size of the blocks every file is written and read in.
inline constexpr std::size_t kBlockSize = 512;

// The channels a run opens its files on: the work file, then the catalog.
enum class Channel : std::uint8_t { Work = 1, Catalog = 2 };
inline constexpr std::size_t kChannelCount = 2;

// Told after each block a channel open for input has read: how far into the
// file it is and how long the file was when it opened. It may end the run
// by throwing.
class ReadProgress {
 public:
  virtual ~ReadProgress() = default;
  virtual void blockRead(std::uint64_t bytesRead, std::uint64_t fileSize) = 0;
};

// Reads the file a channel is appending to, from its first byte, while the
// channel is still open: only what the channel has handed to the host, so
// the reader never meets a byte that is still to be written over (the old
// tail from a Ctrl-Z on). Used by one thread, which need not be the
// appending one; stop() may come from any.
class TailReader {
 public:
  virtual ~TailReader() = default;
  // The file's next bytes, lent until the next call. While fewer than a
  // good many are there to be read and the channel is still open, waits
  // (asleep, not spinning) for more. Empty once the channel has closed and
  // every byte it handed over has been read, when its appending failed or
  // was abandoned, and after stop(). Raises the code of a failed read.
  [[nodiscard]] virtual std::string_view next() = 0;
  // Once next() has given everything: whether the channel closed with all
  // its bytes stored, so that what was read is the whole file.
  [[nodiscard]] virtual bool complete() const = 0;
  // How many bytes of the file can be read so far: at the end, its length.
  [[nodiscard]] virtual std::uint64_t readable() const = 0;
  // Before the first next(): reading begins at byte `offset` of the file,
  // which must be on the disk already (the old text before appending
  // began), not byte 0.
  virtual void startAt(std::uint64_t offset) = 0;
  // Bytes next() has given, read again from byte `offset`: up to `size`
  // into `into`, their count; 0 past what it has given, and after stop().
  // Raises the code of a failed read.
  virtual std::size_t readAgain(std::uint64_t offset, char* into, std::size_t size) = 0;
  // A wait in next(), now or later, ends at once with nothing.
  virtual void stop() noexcept = 0;
  // The catalog holds the file's text before byte `offset`, which is never
  // read again (nor by readAgain): the host may give back the room of what
  // of it this run appended (never of what the file held before). Offsets
  // only grow; the reading thread tells.
  virtual void spentUpTo(std::uint64_t offset) noexcept = 0;
  // Once the catalog holds all it takes of the file: the room of what was
  // told spent is given back, up to its last byte, before this returns.
  virtual void allSpent() noexcept = 0;
};

// What a channel open for appending has done so far: the host path it was
// opened by, how much longer than before the file is once its buffer is
// out, and where the text to read back begins: 0, or where appending began
// when the file's old text is not to be read back (LeftoverCheck).
struct Appended {
  std::string path;
  std::uint64_t grewBy = 0;
  std::uint64_t from = 0;
};

// Says whether the text a file held when it was opened for appending is to
// be read back with what the run appends, from its last bytes before the
// point appending starts at: all of them, or the last kLeftoverTail when
// there are more. A text that is not stays in the file (a failed run puts
// the file back as it found it), but reading back begins after it
// (Appended::from).
using LeftoverCheck = bool (*)(std::string_view lastBytes);
// Enough for a header whose twenty answers are 255 bytes each and written
// escaped, some 16 KB, and a trailer.
inline constexpr std::size_t kLeftoverTail = std::size_t{32} * 1024;

class FileLayer {
 public:
  FileLayer() = default;
  virtual ~FileLayer() = default;
  FileLayer(const FileLayer&) = delete;
  FileLayer& operator=(const FileLayer&) = delete;

  // Opens a closed channel on the typed name (taken by the file-name rules,
  // file_names.h), creating the file when missing; otherwise writing starts
  // at the first Ctrl-Z of its last 128 bytes, or at its end, and nothing is
  // cut off. A file the other channel has open is "Path/File access error".
  // `keepsLeftover`, when given, judges the text the file holds.
  virtual void openAppend(Channel channel, std::string_view typedName,
                          LeftoverCheck keepsLeftover = nullptr) = 0;
  // Opens a closed channel for reading the file from byte `from` on;
  // `progress`, when given, hears of every block read until the channel
  // closes.
  virtual void openInput(Channel channel, std::string_view typedName,
                         ReadProgress* progress = nullptr, std::uint64_t from = 0) = 0;

  // Bytes to a channel open for appending, into its buffer; a full block
  // goes out first. Can end the run as writeBlock says.
  void write(Channel channel, std::string_view bytes) {
    AppendBuffer& buffer = bufferOf(channel);
    if (bytes.size() <= kBlockSize - buffer.used) {
      copyInto(buffer.bytes.data() + buffer.used, bytes);
      buffer.used += bytes.size();
    } else {
      writeAcrossBlocks(channel, bytes);
    }
  }
  void write(Channel channel, char byte) {
    AppendBuffer& buffer = bufferOf(channel);
    if (buffer.used == kBlockSize) {
      writeBlock(channel);
    }
    buffer.bytes[buffer.used++] = byte;
  }
  // The text, then CR LF.
  void printLine(Channel channel, std::string_view text) {
    write(channel, text);
    write(channel, std::string_view("\r\n", 2));
  }

  // From a channel open for input: the bytes read in and not yet taken, or
  // the file's next block when none are; empty at the end of the file. They
  // hold until the channel is used again. Can end the run by a signal while
  // it waits for the block, and by what `progress` throws.
  [[nodiscard]] virtual std::string_view readBlock(Channel channel) = 0;
  // The file of a channel open for input read again from byte `offset`,
  // beside the reading in order, which it leaves as it is: up to `size`
  // bytes into `into`, their count (0 at the end of the file). It ends the
  // run for a recorded signal, and tells the channel's progress, as
  // readBlock does.
  virtual std::size_t readAgain(Channel channel, std::uint64_t offset, char* into,
                                std::size_t size) = 0;

  // A reader of the file the channel (open for appending) writes, as
  // TailReader says; nothing when this layer or this file cannot be followed
  // (a device or a pipe): the file is then read once it is closed. From now
  // on the channel hands its blocks over from a thread of its own, however
  // few.
  [[nodiscard]] virtual std::unique_ptr<TailReader> follow(Channel channel) = 0;

  // Writes out the buffer and closes the channel; a closed channel is left
  // as it is. Raises the code of a failed write, the channel closed.
  virtual void close(Channel channel) = 0;

  // While a channel is open for appending.
  [[nodiscard]] virtual Appended appended(Channel channel) const = 0;
  [[nodiscard]] virtual bool isOpen(Channel channel) const = 0;

 protected:
  // A channel's appending buffer: what the next block holds so far.
  struct AppendBuffer {
    std::size_t used = 0;
    std::array<char, kBlockSize> bytes{};
  };

  [[nodiscard]] AppendBuffer& bufferOf(Channel channel) { return buffers_[indexOf(channel)]; }
  [[nodiscard]] const AppendBuffer& bufferOf(Channel channel) const {
    return buffers_[indexOf(channel)];
  }
  static constexpr std::size_t indexOf(Channel channel) {
    return static_cast<std::size_t>(channel) - 1;
  }

  // The channel's buffer is full: its block goes to the file (one host
  // write) and the buffer is emptied, or the failure is raised with the
  // channel closed. Called once per block; may end the run by a signal.
  virtual void writeBlock(Channel channel) = 0;

 private:
  void writeAcrossBlocks(Channel channel, std::string_view bytes);

  // Most pieces are a few bytes: copied here with at most two moves each,
  // the longer ones by the library.
  static void copyInto(char* to, std::string_view bytes) {
    const char* const from = bytes.data();
    const std::size_t size = bytes.size();
    if (size > 16) {
      std::memcpy(to, from, size);
    } else if (size >= 8) {
      std::uint64_t head = 0;
      std::uint64_t tail = 0;
      std::memcpy(&head, from, 8);
      std::memcpy(&tail, from + size - 8, 8);
      std::memcpy(to, &head, 8);
      std::memcpy(to + size - 8, &tail, 8);
    } else if (size >= 4) {
      std::uint32_t head = 0;
      std::uint32_t tail = 0;
      std::memcpy(&head, from, 4);
      std::memcpy(&tail, from + size - 4, 4);
      std::memcpy(to, &head, 4);
      std::memcpy(to + size - 4, &tail, 4);
    } else {
      for (std::size_t i = 0; i < size; ++i) {
        to[i] = from[i];
      }
    }
  }

  std::array<AppendBuffer, kChannelCount> buffers_{};
};

}  // namespace platform
