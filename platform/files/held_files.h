// The files a run appends to, held from the moment each opens until the run
// ends. Each regular file is locked against other runs (an exclusive flock,
// which goes with the process, so a killed run leaves no stale lock), and
// each remembers what it held when the run first opened it: its length, and
// the bytes appending overwrote from a Ctrl-Z on. A run that ends before its
// catalog is complete rolls every one back to that; a run that completes
// keeps them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_place.h"

namespace platform {

// What a run found in a file it appends to.
struct HeldFile {
  std::string path;  // the host path it was opened by
  FileIdentity identity;
  int descriptor = -1;   // the run's own, which keeps the lock
  bool created = false;  // the run made the file: rolling back removes it
  bool regular = true;   // only a regular file can be cut back
  std::uint64_t sizeAtOpen = 0;
  std::uint64_t start = 0;  // where appending began
  std::string overwritten;  // the bytes from start to sizeAtOpen
};

// Removes the file `path` names if it is still the file `identity` says
// (another run may have given the name to a file of its own meanwhile).
void removeIfStillNamed(const std::string& path, const FileIdentity& identity) noexcept;

class HeldFiles {
 public:
  HeldFiles() = default;
  ~HeldFiles() { release(); }
  HeldFiles(const HeldFiles&) = delete;
  HeldFiles& operator=(const HeldFiles&) = delete;

  [[nodiscard]] std::optional<std::size_t> find(const FileIdentity& identity) const;
  // Takes the file into the list; its descriptor is the list's from now on.
  std::size_t hold(HeldFile file);
  [[nodiscard]] const HeldFile& operator[](std::size_t index) const { return files_[index]; }

  // Every file back to what it held when the run first opened it: cut back
  // to its length, the overwritten bytes put back, or removed when the run
  // made it (and its name still leads to it). Then the locks go.
  void rollBack() noexcept;
  // The run is complete: nothing is taken back any more. The locks stay
  // until release(), so no other run appends to a file that is still in use.
  void keep() noexcept { keep_ = true; }
  [[nodiscard]] bool kept() const { return keep_; }
  // Closes the descriptors, and with them the locks.
  void release() noexcept;

 private:
  std::vector<HeldFile> files_;
  bool keep_ = false;
};

}  // namespace platform
