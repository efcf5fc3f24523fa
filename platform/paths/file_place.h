// Where a file lies: the folder it is named in, held open by a descriptor,
// and its name there. A run opens, takes back and journals its files through
// their places rather than their paths, so renaming the folder while the run
// goes on, or changing a symbolic link on the way to it, changes nothing: the
// folder held is the one the file was opened in. And the lock a run holds a
// file by against other runs.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/paths/descriptor.h"

namespace platform {

// Which file a name or a descriptor leads to, whatever name reached it.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

class FilePlace {
 public:
  FilePlace() = default;

  // The place of `hostPath` (absolute, without "." or ".." parts): its
  // folder opened, its last part the name. Nothing, with errno set, when the
  // folder cannot be opened (ENOENT or ENOTDIR for a folder on the way that
  // is missing or no folder, EISDIR for a path without a last part).
  static std::optional<FilePlace> of(std::string_view hostPath);
  // Another name in the same folder, which the new place holds as well.
  [[nodiscard]] std::optional<FilePlace> beside(std::string name) const;
  // The place `target` (a symbolic link's text) names from this folder:
  // absolute, or relative to the folder this place's name is in.
  [[nodiscard]] std::optional<FilePlace> reached(std::string_view target) const;

  [[nodiscard]] bool valid() const { return folder_.valid(); }
  [[nodiscard]] int folder() const { return folder_.get(); }
  [[nodiscard]] const std::string& name() const { return name_; }
  // The host path the place was reached by, as a message names the file.
  [[nodiscard]] const std::string& path() const { return path_; }

  // open(2) of the name in the folder: the descriptor, or -1 with errno set.
  [[nodiscard]] int open(int flags, mode_t mode = 0) const;
  // The file the name itself is, a symbolic link not followed; nothing
  // when there is none.
  [[nodiscard]] std::optional<FileIdentity> identity() const;
  // lstat(2) of the name, and fstat(2) of the folder; false with errno set.
  bool status(struct stat& name) const;
  bool folderStatus(struct stat& folder) const;
  // The text of the symbolic link the name is; empty when it is none.
  [[nodiscard]] std::string linkText() const;
  // Whether the name itself is a symbolic link.
  [[nodiscard]] bool isLink() const;
  // Removes the name if it is still the file `identity` names (and not a
  // file put there since); whether it did.
  bool removeIf(const FileIdentity& identity) const noexcept;
  // Makes the folder's entries (a name made or removed) durable; false with
  // errno set when the host refuses. A folder the run may pass through but
  // not read cannot be synced: its entries are as durable as the host makes
  // them.
  [[nodiscard]] bool syncFolder() const noexcept;

 private:
  FilePlace(Descriptor folder, bool syncable, std::string name, std::string path)
      : folder_(std::move(folder)),
        syncable_(syncable),
        name_(std::move(name)),
        path_(std::move(path)) {}

  Descriptor folder_;
  bool syncable_ = false;
  std::string name_;
  std::string path_;
};

// The identity of an open descriptor; nothing when it cannot be asked.
std::optional<FileIdentity> identityOf(int descriptor);

// When the file was made, in nanoseconds since the epoch, as the host keeps
// it (the birth time); 0 where it keeps none. With its inode number it tells
// a file from one made later in its place and given the same number, as a
// journal must after the run that wrote it is gone.
std::uint64_t bornOf(int descriptor);
// Whether two birth times may be of one file: equal, or one of them unknown.
constexpr bool mayBeBornAlike(std::uint64_t a, std::uint64_t b) {
  return a == 0 || b == 0 || a == b;
}

// An exclusive lock that goes with the open file (flock), so a killed run
// leaves none; false only when another open file holds one. Where the file
// system has no locks the run goes on without.
bool lockExclusively(int descriptor);

// fsync(2), tried again when interrupted; false with errno set when the host
// refuses.
bool syncFile(int descriptor) noexcept;

// The folder part of a host path: "/a/b" for "/a/b/c.ssc", "/" for "/c".
std::string_view folderOf(std::string_view path);

}  // namespace platform
