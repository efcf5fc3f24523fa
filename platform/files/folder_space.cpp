/*
 * Combines two host queries on one folder, free blocks and device number, and answers only when
 * both succeed.
 */
#include "platform/files/folder_space.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

std::optional<FolderSpace> spaceOf(const std::string& folder) {
  struct statvfs space {};
  struct stat status {};
  if (::statvfs(folder.c_str(), &space) != 0 || ::stat(folder.c_str(), &status) != 0) {
    return std::nullopt;
  }
  const std::uint64_t blocks = ::geteuid() == 0 ? space.f_bfree : space.f_bavail;
  // statvfs counts blocks in units of f_frsize, not f_bsize: 1000 blocks of 4096 bytes give
  // 4096000.
  return FolderSpace{static_cast<std::uint64_t>(status.st_dev),
                     blocks * static_cast<std::uint64_t>(space.f_frsize)};
}

}  // namespace platform
