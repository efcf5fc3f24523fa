// The run's file layer (file_layer.h) on the host's disk. Typed names go
// through the file-name rules against the folder the channels were made for.
// A long file's blocks are written, and a long input read ahead, on threads
// of their own (block_writer.h, block_reader.h), so the run goes on while the
// host takes or gives the blocks; the host sees the same writes either way.
//
// Every file opened for appending is held (held_files.h): locked against
// other runs, and able to go back to what it held when it was first opened,
// which rollBack() does for them all. closeAll() and rollBack() never throw,
// so the run's last step can always put its files in order.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/files/block_reader.h"
#include "platform/files/block_writer.h"
#include "platform/files/file_layer.h"
#include "platform/files/held_files.h"
#include "platform/files/wait_watch.h"

namespace platform {

class Channels final : public FileLayer {
 public:
  // Names are resolved against `folder` (absolute, as the host gives it);
  // without one, against the process's current directory when a file opens.
  explicit Channels(std::string folder = {});
  ~Channels() override;

  // Appending to a file another process holds is "Permission denied", and
  // so is one whose lock it takes while this run waits.
  void openAppend(Channel channel, std::string_view typedName) override;
  void openInput(Channel channel, std::string_view typedName,
                 ReadProgress* progress = nullptr) override;
  [[nodiscard]] std::string_view readBlock(Channel channel) override;
  void close(Channel channel) override;
  [[nodiscard]] Appended appended(Channel channel) const override;
  [[nodiscard]] bool isOpen(Channel channel) const override;
  // A regular file only; its reader has a descriptor of its own.
  [[nodiscard]] std::unique_ptr<Follower> follow(Channel channel) override;

  // Every open channel written out and closed; errors and signals are
  // passed over.
  void closeAll() noexcept;
  // Every channel closed without writing out its buffer, and every file
  // opened for appending put back as it was when first opened (or removed,
  // when it was made then).
  void rollBack() noexcept;
  // From now on nothing is taken back; the files stay locked until the
  // channels go.
  void keepFiles() noexcept { held_.keep(); }

  // From now on every wait for a block thread on the calling thread also
  // watches `watch` (none: nullptr), whose check can end the run from
  // within write(), printLine(), readBlock() and close(); a wait on another
  // thread watches no keys. The watch must outlive its use here.
  void watchWaits(WaitWatch* watch) {
    watch_ = watch;
    watchingThread_ = std::this_thread::get_id();
  }

  // A test's seam: called with the host path of a file opened for
  // appending, after it is opened and before it is locked, the moment
  // another run may give its name to another file.
  void setBeforeLock(std::function<void(const std::string& path)> hook) {
    beforeLock_ = std::move(hook);
  }

 private:
  enum class Mode : unsigned char { Closed, Append, Input };
  struct Slot {
    int descriptor = -1;
    Mode mode = Mode::Closed;
    bool atTextEnd = false;    // input: Ctrl-Z met or no byte left
    std::size_t used = 0;      // input: bytes read in
    std::size_t next = 0;      // input: the next unread byte of them
    FileIdentity identity;     // the file the channel is open on
    std::string path;          // the host path it was opened by
    std::size_t held = 0;      // append: its entry in held_
    std::uint64_t handed = 0;  // append: bytes the host has taken
    std::uint64_t start = 0;   // append: where writing began
    std::uint64_t sizeAtOpen = 0;
    std::uint64_t read = 0;  // input: bytes read from the file so far
    ReadProgress* progress = nullptr;
    std::uint64_t blocksWritten = 0;  // append: full blocks so far
    std::uint64_t writerFrom = 0;     // append: bytes handed before the writer began
    // append: the thread that writes the blocks once there are more than a
    // few, so the run goes on while the host writes.
    std::unique_ptr<BlockWriter> writer;
    // input: the thread that reads a long file ahead.
    std::unique_ptr<BlockReader> reader;
    std::array<char, kBlockSize> inBuffer{};
    // input: the block being read: inBuffer, or one the slot's reader lent
    // it, so a long file's bytes are not copied once more.
    const char* in = inBuffer.data();
  };

  Slot& slotOf(Channel channel) { return slots_[indexOf(channel)]; }
  [[nodiscard]] const Slot& slotOf(Channel channel) const { return slots_[indexOf(channel)]; }
  void writeBlock(Channel channel) override;
  static void startWriter(Slot& slot) noexcept;
  // What a wait on the calling thread watches.
  [[nodiscard]] WaitWatch* watchHere() const {
    return std::this_thread::get_id() == watchingThread_ ? watch_ : nullptr;
  }
  // The buffer to the channel's block thread; a failure of an earlier block
  // closes the channel and raises its code.
  void queueForWriter(Channel channel);
  // The buffer to the host in one write of its own; false (with errno, or 0
  // for a short write) when it was not all stored. An interrupted write is
  // tried again, unless a signal is to end the run and `stopOnSignal` is set.
  bool writeDirectly(Channel channel, bool stopOnSignal);
  [[noreturn]] void failWrite(Channel channel, int error);
  // What a failed write, or a block thread's failure, says of the file.
  static std::string writeFailure(const Slot& slot, int error);
  // Input: makes a byte available; false at the end of the file.
  bool fill(Slot& slot) const;
  void release(Channel channel) noexcept;
  // Opens the file for reading and writing, creating it when missing;
  // raises the opening's message when neither works.
  static int openReadWrite(const std::string& path, bool& created);
  // Holds a file just opened for appending: locks it, finds where appending
  // starts and what it overwrites. False when the name no longer leads to
  // the file locked (it was replaced meanwhile) and the open must be tried
  // again; raises "Permission denied" when another process holds it.
  bool holdOpened(Slot& slot, int descriptor, const std::string& path, bool created);

  std::string folder_;
  std::array<Slot, kChannelCount> slots_;
  HeldFiles held_;
  std::function<void(const std::string&)> beforeLock_;
  WaitWatch* watch_ = nullptr;
  std::thread::id watchingThread_;
};

}  // namespace platform
