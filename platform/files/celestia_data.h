// Where Celestia keeps the stars it knows on this host: its data folder
// (CELESTIA_DATA, else the first of the usual install folders that holds
// a data folder), whose data/starnames.dat lists the names of its own
// stars, and the star catalogs (.stc) in its data folder, its extras
// folder and the extras folder of the user's own Celestia folder
// ($XDG_DATA_HOME/Celestia, else ~/.local/share/Celestia), with every
// folder below them. Nothing raises: a folder or file that cannot be read
// is passed over.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct StarFiles {
  std::vector<std::string> nameLists;  // starnames.dat, when there is one
  std::vector<std::string> catalogs;   // .stc files, by folder, then by name
};

// The usual install folders, in the order they are looked at.
inline constexpr const char* kCelestiaInstallFolders[] = {"/usr/share/celestia",
                                                          "/usr/local/share/celestia"};

// Nothing when no data folder is found. The arguments are the environment's
// CELESTIA_DATA, XDG_DATA_HOME and HOME (null when unset) and the install
// folders to look at.
std::optional<StarFiles> celestiaStarFiles(const char* dataVariable, const char* xdgDataHome,
                                           const char* home,
                                           std::span<const char* const> installFolders);

// The same, from this process's environment.
std::optional<StarFiles> celestiaStarFilesHere();

}  // namespace platform
