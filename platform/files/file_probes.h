// What a run may learn of a file by looking at it, without taking it or
// reading its text: whether it is a regular file, how long it is, and
// whether appending to it would get as far as its first write. None of
// these changes a file or opens one that is no regular file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Whether `path` leads to a regular file, looked at without opening it;
// false with `error` set when it leads to nothing (errno's value), to a
// folder (EISDIR) or to something else (ENODEV).
bool isRegularFile(const std::string& path, int& error);

// Whether opening `path` for appending would succeed as far as this run can
// tell without taking it: an existing regular file that opens for reading
// and writing and that no other run holds, or a missing one whose folder
// exists and takes a new file. Anything else (a device, a folder, a file
// locked or read-only) is false.
bool wouldAppend(const std::string& path);

// The length of a regular file; nothing when there is none.
std::optional<std::uint64_t> lengthOf(const std::string& path);

}  // namespace platform
