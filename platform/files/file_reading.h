// A file's bytes read from its start in large blocks: at once, on a thread
// of its own beside the run, or up to a point of an open file. None of
// these raises or changes a file; a file that cannot be read reads as
// nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/paths/descriptor.h"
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
  // The file scanned, let go by the scan's thread once it is read.
  Descriptor descriptor_;
  FileIdentity file_;
  std::uint64_t length_ = 0;
  std::uint64_t end_ = 0;
  std::atomic<bool> stop_ = false;
  bool whole_ = false;
  std::thread thread_;
};

}  // namespace platform
