// What a run may learn of files without opening a channel: a file read from
// start to end in large blocks (on a thread of its own, beside the run, or
// at once), the free space of a folder's file system, and whether appending
// to a file would get as far as its first write. None of these raises or
// changes a file; a file that cannot be read reads as nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/paths/file_place.h"

namespace platform {

// Hands `take` the bytes of the regular file at `path` in order, in blocks
// of about a megabyte, up to the length it had when opened. False (with
// `error` set to errno) when it cannot be opened or read; `take` may have
// had some blocks by then.
bool readFile(const std::string& path, const std::function<void(std::string_view)>& take,
              int& error);

// Where appending to the regular file open on `descriptor`, `length` bytes
// long, would start: its first Ctrl-Z in the last 128 bytes, or its end.
// Nothing when they cannot be read.
std::optional<std::uint64_t> textEndOf(int descriptor, std::uint64_t length);

// Hands `take` the first `end` bytes of the file open on `descriptor`, read
// where they are (its offset is left alone); false when one cannot be read.
bool readFileUpTo(int descriptor, std::uint64_t end,
                  const std::function<void(std::string_view)>& take);

// readFile on a thread that takes no signal, started at once, of the text
// the file holds when the scan is made, up to where appending to it would
// start (a Ctrl-Z in its last 128 bytes): what is appended afterwards is
// not read. `take` runs on that thread. The scan stops early when the
// object goes.
class FileScan {
 public:
  FileScan(const std::string& path, std::function<void(std::string_view)> take);
  ~FileScan();
  FileScan(const FileScan&) = delete;
  FileScan& operator=(const FileScan&) = delete;

  // Waits for the end of the scan; true when the whole text was read.
  bool finish();
  // Whether the scan read the text of the file a run appends to as it was
  // then: the same file, as long, appended to from where the text read
  // ends. Otherwise it was changed meanwhile (a dead run's bytes put back)
  // and its text is to be read again.
  [[nodiscard]] bool readTextOf(const FileIdentity& file, std::uint64_t length,
                                std::uint64_t start) const;

 private:
  std::function<void(std::string_view)> take_;
  FileIdentity file_;
  std::uint64_t length_ = 0;
  std::uint64_t end_ = 0;
  std::atomic<bool> stop_ = false;
  bool whole_ = false;
  std::thread thread_;
};

// The file system a folder is on, and the bytes this process may still put
// there (the blocks kept for root count for root alone).
struct FolderSpace {
  std::uint64_t device = 0;
  std::uint64_t freeBytes = 0;
};
std::optional<FolderSpace> spaceOf(const std::string& folder);

// Whether opening `path` for appending would succeed as far as this run can
// tell without taking it: an existing regular file that opens for reading
// and writing and that no other run holds, or a missing one whose folder
// exists and takes a new file. Anything else (a device, a folder, a file
// locked or read-only) is false.
bool wouldAppend(const std::string& path);

// The host's words for errno value `error` ("No such file or directory").
std::string hostWordsOf(int error);

// The length of a regular file; nothing when there is none.
std::optional<std::uint64_t> lengthOf(const std::string& path);

}  // namespace platform
