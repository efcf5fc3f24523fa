// The star a run's system goes round, as Celestia will see it: whether
// Celestia knows it (its data read beside the run), and, with --new-star,
// the star written to NAME.stc beside the catalog once the catalog is
// complete. Celestia drops every body around a star it does not know, so a
// run that would be shown nothing says so.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/star_names.h"
#include "platform/files/side_thread.h"

namespace control {

// The star's name as Celestia reads it from the catalog: the name written
// with the catalog's escapes, read back. Nothing for a name that is no
// star: empty, or holding "/" (a belt around a planet).
std::optional<std::string> starNameInCelestia(const std::string& typedStarName);

// NAME.stc beside the catalog at `catalogPath` (its host path).
std::string starCatalogPathFor(const std::string& catalogPath);

// Looks for the run's star in the files of Celestia's data on a thread
// beside the run, from the moment it is made; finds the files first, and
// starts no thread when no data of Celestia's is found or the name is no
// star's.
class KnownStarsReading {
 public:
  explicit KnownStarsReading(const std::string& starName);
  // Stops the reading between two files.
  ~KnownStarsReading();
  KnownStarsReading(const KnownStarsReading&) = delete;
  KnownStarsReading& operator=(const KnownStarsReading&) = delete;

  // Once the catalog is complete: the warning for a star Celestia does not
  // know (nor the NAME.stc beside the catalog), or nothing, also when no
  // data of Celestia's is found or the reading could not be done.
  std::optional<std::string> warning(const std::string& catalogPath);

 private:
  std::string starName_;
  std::optional<std::string> name_;  // as Celestia reads it
  std::atomic<bool> stop_ = false;
  bool known_ = false;  // set by the thread before it ends
  std::unique_ptr<platform::SideThread> thread_;
};

// Appends the star to NAME.stc in `folder` (the run's; empty: the current
// directory) unless that file defines it already, as the catalog is
// appended to: locked, journaled, and put back as it was when any step
// fails or a signal ends the run first, which is then raised. The lines
// for standard error go to `notes`: what a killed run had left in the file
// and was put back, and that the star was there already.
void writeNewStar(const std::string& folder, const std::string& catalogName,
                  const std::string& starName, std::uint16_t seed, const std::string& typeText,
                  std::vector<std::string>& notes);

}  // namespace control
