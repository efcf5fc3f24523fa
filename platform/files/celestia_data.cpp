/*
 * Finds the star name list and the .stc catalogs of a Celestia install by looking through its
 * folders at each call. The data folder is settled first; without one the search ends with
 * nothing, even if the user's own folder holds catalogs. One set of visited folders then serves
 * three walks in turn, over data, the install's extras and the user's extras, so a folder
 * reachable from two of them is listed under the first only.
 */
#include "platform/files/celestia_data.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>

namespace platform {
namespace {

namespace fs = std::filesystem;

bool isFolder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool isStarCatalog(const std::string& name) {
  // The length test keeps out a file named just ".stc". Case counts: "near.STC" is not taken.
  return name.size() > 4 && name.ends_with(".stc");
}

// The .stc files in `folder` and every folder below it, links followed
// (add-ons are often linked into an extras folder) but each folder read
// once, so a link back up ends no walk in a loop.
void collectCatalogs(const std::string& folder, std::set<std::pair<dev_t, ino_t>>& seen,
                     std::vector<std::string>& catalogs) {
  struct stat status {};
  // stat follows links, so a link and its target give the same device and inode, and the second
  // insertion fails. The insertion comes last, so that only folders enter the set.
  if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
      !seen.emplace(status.st_dev, status.st_ino).second) {
    return;
  }
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::error_code error;
  // With the error code given, a folder that cannot be listed ends the loop without throwing, and
  // the entries gathered before the error are still used.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string path = it->path().string();
    if (isFolder(path)) {
      folders.push_back(path);
    } else if (isStarCatalog(it->path().filename().string()) && isFile(path)) {
      files.push_back(path);
    }
  }
  // A directory is listed in no set order; sorting makes the result repeatable, and also settles
  // which path is kept when two links lead to one folder.
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  catalogs.insert(catalogs.end(), files.begin(), files.end());
  for (const std::string& below : folders) {
    collectCatalogs(below, seen, catalogs);
  }
}

std::optional<std::string> dataFolder(const char* dataVariable,
                                      std::span<const char* const> installFolders) {
  // Set, it alone says where the data is.
  if (dataVariable != nullptr && *dataVariable != '\0') {
    const std::string folder(dataVariable);
    if (isFolder(folder + "/data")) {
      return folder;
    }
    return std::nullopt;
  }
  for (const char* folder : installFolders) {
    if (isFolder(std::string(folder) + "/data")) {
      return std::string(folder);
    }
  }
  return std::nullopt;
}

std::optional<std::string> userFolder(const char* xdgDataHome, const char* home) {
  // A relative or empty value counts as unset, so the search falls through to HOME under the same
  // condition.
  if (xdgDataHome != nullptr && *xdgDataHome == '/') {
    return std::string(xdgDataHome) + "/Celestia";
  }
  if (home != nullptr && *home == '/') {
    return std::string(home) + "/.local/share/Celestia";
  }
  return std::nullopt;
}

}  // namespace

std::optional<StarFiles> celestiaStarFiles(const char* dataVariable, const char* xdgDataHome,
                                           const char* home,
                                           std::span<const char* const> installFolders) {
  const std::optional<std::string> data = dataFolder(dataVariable, installFolders);
  if (!data) {
    return std::nullopt;
  }
  StarFiles files;
  if (const std::string names = *data + "/data/starnames.dat"; isFile(names)) {
    files.nameLists.push_back(names);
  }
  std::set<std::pair<dev_t, ino_t>> seen;
  collectCatalogs(*data + "/data", seen, files.catalogs);
  collectCatalogs(*data + "/extras", seen, files.catalogs);
  if (const std::optional<std::string> user = userFolder(xdgDataHome, home)) {
    collectCatalogs(*user + "/extras", seen, files.catalogs);
  }
  return files;
}

std::optional<StarFiles> celestiaStarFilesHere() {
  return celestiaStarFiles(std::getenv("CELESTIA_DATA"), std::getenv("XDG_DATA_HOME"),
                           std::getenv("HOME"), kCelestiaInstallFolders);
}

}  // namespace platform
