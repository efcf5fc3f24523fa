// The run's file layer (file_layer.h) on the host's disk. Typed names go
// through the file-name rules against the folder the channels were made for.
// A long file's blocks are written, and a long input read ahead, on threads
// of their own (block_writer.h, block_reader.h), so the run goes on while the
// host takes or gives the blocks; the host sees the same writes either way.
//
// Every file opened for appending is held (held_files.h): locked against
// other runs, journaled before its first byte is written (run_journal.h),
// and able to go back to what it held when it was first opened, which
// rollBack() does for them all. Before a file is held, what a dead run left
// beside it is put in order (mended()). closeAll() and rollBack() never
// throw, so the run's last step can always put its files in order.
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
#include <vector>

#include "platform/files/block_reader.h"
#include "platform/files/block_writer.h"
#include "platform/files/descriptor_watch.h"
#include "platform/files/file_layer.h"
#include "platform/files/held_files.h"
#include "platform/files/write_behind.h"
#include "platform/paths/descriptor.h"
#include "platform/paths/file_place.h"

namespace platform {

// What a run found in a file and put in order before it appended to it: the
// files of a run that died, or a leftover text not to be read back.
struct Mended {
  std::optional<DeadRun> deadRun;
  std::string notCopied;  // the path of a file whose old text is passed over
  std::uint64_t notCopiedBytes = 0;
  bool holed = false;  // passed over for its holes, not for how it ends
};

class DiskFiles final : public FileLayer {
 public:
  // How a regular file opened for appending is locked against other runs:
  // false when another holds it (lockExclusively). A run may give the
  // file's name to another file between the open and the lock; a test
  // hands in a lock that does so.
  using FileLock = std::function<bool(int descriptor)>;

  // Names are resolved against `folder` (absolute, as the host gives it);
  // without one, against the process's current directory when a file opens.
  explicit DiskFiles(std::string folder = {}, FileLock lock = lockExclusively);
  ~DiskFiles() override;

  // Appending to a file another process holds is "Permission denied", and
  // so is one whose lock it takes while this run waits. A name that is a
  // symbolic link to nothing is the error its missing target gives ("Path
  // not found"); no file is made through it.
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
  // A regular file only; its reader has a descriptor of its own.
  [[nodiscard]] std::unique_ptr<TailReader> follow(Channel channel) override;

  // Every open channel written out and closed; errors and signals are
  // passed over.
  void closeAll() noexcept;
  // Every channel closed without writing out its buffer, and every file
  // opened for appending put back as it was when first opened (or removed,
  // when it was made then).
  void rollBack() noexcept;
  // The run is complete: every file but the one last opened for appending
  // on `spent` (the work file, whose lines the catalog now holds) is synced,
  // and from then on nothing is taken back; the files stay locked until the
  // channels go, and the spent file is removed then if it is still there.
  // A signal recorded before ends the run instead, and a file that cannot
  // be synced raises its code: either way nothing is kept.
  void keepFiles(Channel spent);
  // The regular file first opened for appending on `channel` as this run
  // found it, after what a dead run left was put back: which file, how
  // long, and where this run's appending began. Nothing when none is held.
  struct FoundText {
    FileIdentity file;
    std::uint64_t length = 0;
    std::uint64_t start = 0;
  };
  [[nodiscard]] std::optional<FoundText> foundText(Channel channel) const;
  // Hands `take` that file's bytes before where this run's appending began;
  // false when they cannot all be read.
  bool readFoundText(Channel channel, const std::function<void(std::string_view)>& take) const;
  // What the run put in order before it appended, in the order it came.
  [[nodiscard]] const std::vector<Mended>& mended() const { return mended_; }

  // From now on every wait for a block thread on the calling thread also
  // watches `watch` (none: nullptr), whose check can end the run from
  // within write(), printLine(), readBlock() and close(); a wait on another
  // thread watches no keys. The watch must outlive its use here.
  void watchWaits(DescriptorWatch* watch) {
    watch_ = watch;
    watchingThread_ = std::this_thread::get_id();
  }

  // How much a followed file's punch frees at a time (0: nothing is
  // punched), VORNHELM_PUNCH_STEP's or the default otherwise.
  void setPunchStep(std::uint64_t step) { punchStep_ = step; }

 private:
  enum class Mode : unsigned char { Closed, Append, Input };
  struct Slot {
    Descriptor descriptor;
    Mode mode = Mode::Closed;
    bool atTextEnd = false;      // input: Ctrl-Z met or no byte left
    std::size_t used = 0;        // input: bytes read in
    std::size_t next = 0;        // input: the next unread byte of them
    FileIdentity identity;       // the file the channel is open on
    std::string path;            // the host path it was opened by
    std::size_t held = 0;        // append: its entry in held_
    std::uint64_t handed = 0;    // append: bytes the host has taken
    std::uint64_t start = 0;     // append: where writing began
    std::uint64_t readFrom = 0;  // append: where the text to read back begins
    std::uint64_t sizeAtOpen = 0;
    std::uint64_t read = 0;  // input: bytes read from the file so far
    ReadProgress* progress = nullptr;
    std::uint64_t blocksWritten = 0;  // append: full blocks so far
    std::uint64_t writerFrom = 0;     // append: bytes handed before the writer began
    // append: the thread that writes the blocks once there are more than a
    // few, so the run goes on while the host writes.
    std::unique_ptr<BlockWriter> writer;
    // append, the catalog: the thread that has the writer's blocks start
    // for the disk on the way, for the fsync at the end (write_behind.h).
    std::unique_ptr<WriteBehind> writeBehind;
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
  void startWriter(Channel channel) noexcept;
  // What a wait on the calling thread watches.
  [[nodiscard]] DescriptorWatch* watchHere() const {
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
  // Opens the file for reading and writing, creating it when missing
  // (unless it was reached through the link `linkTarget`, not empty); none
  // when the name has become a link meanwhile; raises the opening's
  // message when neither works.
  static Descriptor openReadWrite(const FilePlace& place, const std::string& linkTarget,
                                  bool& created);
  // The place the symbolic links `place` is lead to (followLinks), and the
  // last link's text (empty when it is no link); raises when a link is
  // refused or leads nowhere.
  struct Reached {
    FilePlace place;
    std::string linkTarget;
  };
  static Reached placeAtLinksEnd(const FilePlace& place);
  // Holds a file just opened for appending at `place` (made now, when
  // `created`) and opens the channel on it: locks it, puts in order what a
  // dead run left beside it, judges its text, finds where appending starts
  // and what it overwrites, journals it. False when the name no longer
  // leads to the file locked (it was replaced meanwhile, or a dead run's
  // files were put back) and the open must be tried again; raises
  // "Permission denied" when another process holds it. A file it made and
  // does not hold is removed again, on every way out.
  bool holdOpened(Channel channel, Descriptor descriptor, FilePlace place, bool created,
                  LeftoverCheck keepsLeftover);
  // Raises when the file `identity` is one a channel of this run reads.
  void refuseWhatIsRead(const FileIdentity& identity, const std::string& path) const;
  // Locks the file open on `descriptor`, found at `place` as `identity`;
  // false when the name leads to another file by then. Raises "Permission
  // denied" when another run holds it.
  bool lockAsNamed(int descriptor, const FilePlace& place, const FileIdentity& identity) const;
  // Puts in order what a dead run left beside the file just locked, and
  // notes it (mended()); whether there was any, in which case the file may
  // be cut back or gone and is to be opened again.
  bool mendDeadRun(const FilePlace& place, int descriptor, bool created);
  // Where the text read back from a file found, whose appending starts at
  // `end`, begins: after a leftover `keepsLeftover` would not copy (noted
  // in mended()), else at 0.
  std::uint64_t textReadFrom(int descriptor, std::uint64_t end, const std::string& path,
                             LeftoverCheck keepsLeftover);
  // Journals the file found, open on `descriptor`, and takes it into the
  // list with a descriptor of its own; its index there. Raises, `found`
  // left as it was, when it cannot.
  std::size_t holdFound(HeldFile&& found, const Descriptor& descriptor);

  std::string folder_;
  std::array<Slot, kChannelCount> slots_;
  HeldFiles held_;
  std::vector<Mended> mended_;
  FileLock lock_;
  DescriptorWatch* watch_ = nullptr;
  std::thread::id watchingThread_;
  std::uint64_t punchStep_;
};

}  // namespace platform
