// The room left on the file system a folder is on, as a run reckons it
// before it writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The file system a folder is on, and the bytes this process may still put
// there (the blocks kept for root count for root alone).
struct FolderSpace {
  std::uint64_t device = 0;
  std::uint64_t freeBytes = 0;
};
// Nothing when the host cannot say.
std::optional<FolderSpace> spaceOf(const std::string& folder);

}  // namespace platform
