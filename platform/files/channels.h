// The numbered channels files are addressed by. A channel opened for
// appending collects its bytes in a 512-byte buffer and hands the system one
// write per full block and one shorter write at closing, never one per line;
// a channel opened for input reads the file in 512-byte blocks and gives
// lines by the text-file rules (CR or CR LF ends a line, a lone LF stays in
// it, NUL is dropped, Ctrl-Z ends the text), or the blocks as they are.
// Typed names go through the file-name rules against the directory the
// channels were made for. Every failure raises its message code; closeAll()
// never throws, so the run's last step can always write out what is open.
//
// Every file opened for appending is held (held_files.h): locked against
// other runs, and able to go back to what it held when it was first opened,
// which rollBack() does for them all.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "base/text_bytes.h"
#include "platform/files/block_reader.h"
#include "platform/files/block_writer.h"
#include "platform/files/held_files.h"

namespace platform {

// Told after each block a channel open for input has read: how far into the
// file it is and how long the file was when it opened.
class ReadProgress {
 public:
  virtual ~ReadProgress() = default;
  virtual void blockRead(std::uint64_t bytesRead, std::uint64_t fileSize) = 0;
};

class Channels {
 public:
  static constexpr int kChannelCount = 2;
  static constexpr std::size_t kBlockSize = 512;
  // Ends the text of a file being read, and marks where appending starts.
  static constexpr char kCtrlZ = base::kCtrlZ;

  // Names are resolved against `directory` (absolute, as the host gives it);
  // without one, against the process's current directory when a file opens.
  explicit Channels(std::string directory = {});
  ~Channels();
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  // Creates the file when missing; otherwise writing starts at the first
  // Ctrl-Z of the last 128 bytes, or at the end. Nothing is cut off.
  // A file another process holds is "Permission denied", and so is one
  // whose lock it takes while this run waits; a file a channel already has
  // open (the work file named as the catalog) is "Path/File access error".
  void openAppend(int channel, std::string_view typedName);
  // `progress`, when given, hears of every block read until the channel
  // closes.
  void openInput(int channel, std::string_view typedName, ReadProgress* progress = nullptr);

  // Bytes into the channel's buffer; a full block goes out first.
  void write(int channel, std::string_view bytes) {
    Slot& slot = slotOf(channel);
    if (bytes.size() <= kBlockSize - slot.used) {
      copyInto(slot.buffer.data() + slot.used, bytes);
      slot.used += bytes.size();
    } else {
      writeSlow(slot, bytes);
    }
  }
  void write(int channel, char byte) {
    Slot& slot = slotOf(channel);
    if (slot.used == kBlockSize) {
      writeBlock(slot);
    }
    slot.buffer[slot.used++] = byte;
  }
  // The text, then CR LF.
  void printLine(int channel, std::string_view text) {
    write(channel, text);
    write(channel, std::string_view("\r\n", 2));
  }

  // True when no further line can be read: no byte left, or Ctrl-Z next.
  [[nodiscard]] bool endOfFile(int channel) {
    Slot& slot = slotOf(channel);
    assert(slot.mode == Mode::Input);
    if (!slot.atTextEnd && slot.next < slot.used && slot.in[slot.next] != kCtrlZ) {
      return false;
    }
    return endOfFileSlow(slot);
  }
  // The next line without its line end, into `line` (its old text is
  // replaced). At end of file: "Input past end of file".
  void readLine(int channel, std::string& line);
  // The bytes read in and not yet taken, or the file's next block when none
  // are; empty at the end of the file. They come as the file holds them, for
  // a reader that applies the text rules itself, and hold until the channel
  // is used again. The channel's own line reading does not see them.
  [[nodiscard]] std::string_view readBlock(int channel);

  // Writes out the buffer and releases the channel; a closed channel is
  // left as it is.
  void close(int channel);
  // Every open channel written out and closed; errors are passed over.
  void closeAll() noexcept;
  // Every channel closed without writing out its buffer, and every file
  // opened for appending put back as it was when first opened (or removed,
  // when it was made then).
  void rollBack() noexcept;
  // From now on nothing is taken back; the files stay locked until the
  // channels go.
  void keepFiles() noexcept { held_.keep(); }

  // While a channel is open for appending: the host path it was opened by,
  // and how much longer than before the file is once its buffer is out.
  struct Appended {
    std::string path;
    std::uint64_t grewBy = 0;
  };
  [[nodiscard]] Appended appended(int channel) const;

  [[nodiscard]] bool isOpen(int channel) const;
  // The directory names are taken against; empty for the process's own.
  [[nodiscard]] const std::string& directory() const { return directory_; }

 private:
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
  // A byte up to Ctrl-Z that is just text in a line.
  static constexpr bool isPlainLowByte(char c) {
    return c != '\r' && c != '\n' && c != '\0' && c != kCtrlZ;
  }

  enum class Mode : unsigned char { Closed, Append, Input };
  struct Slot {
    int descriptor = -1;
    Mode mode = Mode::Closed;
    bool atTextEnd = false;    // input: Ctrl-Z met or no byte left
    std::size_t used = 0;      // append: bytes in the buffer; input: bytes read in
    std::size_t next = 0;      // input: the next unread byte of the buffer
    FileIdentity identity;     // the file the channel is open on
    std::size_t held = 0;      // append: its entry in held_
    std::uint64_t handed = 0;  // append: bytes the system has taken
    std::uint64_t start = 0;   // append: where writing began
    std::uint64_t sizeAtOpen = 0;
    std::uint64_t read = 0;  // input: bytes read from the file so far
    ReadProgress* progress = nullptr;
    std::uint64_t blocksHandedOver = 0;  // append: full blocks so far
    // append: the thread that writes the blocks once there are more than a
    // few, so the run goes on while the system writes.
    std::unique_ptr<BlockWriter> writer;
    // input: the thread that reads a long file ahead.
    std::unique_ptr<BlockReader> reader;
    std::array<char, kBlockSize> buffer{};
    // input: the block being read: the buffer above, or one the slot's
    // reader lent it, so a long file's bytes are not copied once more.
    const char* in = buffer.data();
  };

  [[nodiscard]] std::string hostPath(std::string_view typedName) const;
  Slot& slotOf(int channel) {
    assert(channel >= 1 && channel <= kChannelCount);
    return slots_[static_cast<std::size_t>(channel - 1)];
  }
  [[nodiscard]] const Slot& slotOf(int channel) const {
    assert(channel >= 1 && channel <= kChannelCount);
    return slots_[static_cast<std::size_t>(channel - 1)];
  }
  void writeSlow(Slot& slot, std::string_view bytes);
  void writeBlock(Slot& slot);
  static void startWriter(Slot& slot) noexcept;
  // The full block to the slot's writer; a failure of an earlier block
  // closes the channel and raises its code.
  static void passToWriter(Slot& slot);
  // What the slot holds, to its writer.
  static void handToWriter(Slot& slot);
  // Hands the buffer to the system; false (with errno, or 0 for a short
  // write) when it was not all stored. An interrupted write is retried,
  // unless a signal is to end the run and `stopOnSignal` is set.
  static bool handOver(Slot& slot, bool stopOnSignal);
  [[noreturn]] static void failWrite(Slot& slot, int error);
  // Input: makes a byte available; false at the end of the file.
  bool fill(Slot& slot);
  bool endOfFileSlow(Slot& slot);
  static void release(Slot& slot) noexcept;
  // Opens the file for reading and writing, creating it when missing;
  // raises the opening's message when neither works.
  static int openReadWrite(const std::string& path, bool& created);
  // Holds a file just opened for appending: locks it, finds where appending
  // starts and what it overwrites. False when the name no longer leads to
  // the file locked (it was replaced meanwhile) and the open must be tried
  // again; raises "Permission denied" when another process holds it.
  bool holdOpened(Slot& slot, int descriptor, const std::string& path, bool created);

  std::string directory_;
  std::array<Slot, kChannelCount> slots_;
  HeldFiles held_;
};

}  // namespace platform
