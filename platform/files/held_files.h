// The files a run appends to, held from the moment each opens until the run
// ends. Each regular file is locked against other runs (an exclusive flock,
// which goes with the process, so a killed run leaves no stale lock), and
// each remembers what it held when the run first opened it: its length, and
// the bytes appending overwrote from a Ctrl-Z on. The same goes into the
// run's journal (run_journal.h) before the file's first byte is written, so
// a run that is killed is put back by the next. A run that ends before its
// catalog is complete rolls every file back to that; a run that completes
// keeps its catalog and removes its spent work file if it is still there.
// Files are put back and removed through their places (file_place.h), so
// renaming their folders meanwhile changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_layer.h"
#include "platform/files/run_journal.h"
#include "platform/paths/descriptor.h"
#include "platform/paths/file_place.h"

namespace platform {

// What a run found in a file it appends to.
struct HeldFile {
  FilePlace place;  // its path() is the host path it was opened by
  FileIdentity identity;
  Descriptor descriptor;  // the run's own, which keeps the lock
  bool created = false;   // the run made the file: rolling back removes it
  bool regular = true;    // only a regular file can be cut back
  std::uint64_t sizeAtOpen = 0;
  std::uint64_t start = 0;          // where appending began
  std::string overwritten;          // the bytes from start to sizeAtOpen
  Channel channel = Channel::Work;  // the channel it was first opened on
};

class HeldFiles {
 public:
  HeldFiles() = default;
  ~HeldFiles() { release(); }
  HeldFiles(const HeldFiles&) = delete;
  HeldFiles& operator=(const HeldFiles&) = delete;

  [[nodiscard]] std::optional<std::size_t> find(const FileIdentity& identity) const;
  // The file first opened on `channel`.
  [[nodiscard]] std::optional<std::size_t> firstOn(Channel channel) const;
  // Takes the file into the list; its descriptor is the list's from now on.
  // A regular file is journaled first, durably; when that fails it raises
  // and `file` is left as it was, the caller's.
  std::size_t hold(HeldFile&& file);
  [[nodiscard]] const HeldFile& operator[](std::size_t index) const { return files_[index]; }

  // Every file back to what it held when the run first opened it: cut back
  // to its length, the overwritten bytes put back, or removed when the run
  // made it (and its name still leads to it); synced, then the journal goes
  // and so do the locks. What cannot be put back durably leaves the journal
  // for the next run.
  void rollBack() noexcept;
  // The run is complete: the files but the one first opened on
  // `spentChannel` (the work file, whose lines the kept files now hold) are
  // synced, and the journal says so. From then on nothing is taken back,
  // and the spent file is removed at release() if it is still there. The
  // locks stay until release(), so no other run appends to a file that is
  // still in use. Raises when a file cannot be synced: then nothing is kept.
  void keep(Channel spentChannel);
  [[nodiscard]] bool kept() const { return keep_; }
  // Removes the spent file of a complete run, then the journal, and closes
  // the descriptors, and with them the locks.
  void release() noexcept;

 private:
  std::vector<HeldFile> files_;
  RunJournal journal_;
  bool keep_ = false;
  std::optional<std::size_t> spent_;
};

}  // namespace platform
