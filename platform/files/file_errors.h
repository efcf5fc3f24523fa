// The one table that turns a host error (errno) into the message a file step
// ends the run with. The same errno means different things in different
// places, so the table has a row per operation and error.
#pragma once

#include "base/error_code.h"

namespace platform {

enum class FileOperation : unsigned char {
  // Opening an existing file for appending, or for writing alone.
  OpenAppend,
  // Creating the missing file that is to be appended to, or the temporary
  // file of one written whole.
  CreateAppend,
  // Reopening the work file for input.
  OpenInput,
  // Reading an open file (the Ctrl-Z search, line reading).
  Read,
  // Handing a block to the system.
  Write,
  // Locking a file opened for appending against other runs.
  Lock,
  // Putting a file written whole in the place of its name: syncing it and
  // its folder, renaming it.
  Replace,
};

// The code for errno value `error` met during `operation`.
base::ErrorCode errorCodeFor(FileOperation operation, int error);

// A write that stored fewer bytes than it was handed: the disk is full.
inline constexpr base::ErrorCode kShortWrite = base::ErrorCode::DiskFull;

}  // namespace platform
