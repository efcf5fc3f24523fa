#include "control/star_step.h"

#include <system_error>
#include <utility>

#include "base/text_bytes.h"
#include "control/mended_report.h"
#include "control/star_entry.h"
#include "control/stellar_class.h"
#include "output/catalog_definitions.h"
#include "platform/files/celestia_data.h"
#include "platform/files/disk_files.h"
#include "platform/files/file_reading.h"
#include "platform/screen/cp437.h"

namespace control {
namespace {

// The name as the catalog holds it, so the star's entry names the parent
// the catalog's bodies name.
std::string catalogFormOf(const std::string& name) {
  return output::catalogNameOf(name, platform::cp437CodePoint);
}

// The file's text, or empty when it cannot be read.
std::string textOf(const std::string& path) {
  std::string text;
  int error = 0;
  if (!platform::readFile(
          path, [&text](std::string_view bytes) { text.append(bytes); }, error)) {
    text.clear();
  }
  return text;
}

// What Celestia reads of a text appended to as the catalog is: up to a
// Ctrl-Z in its last 128 bytes, where appending begins.
std::string_view beforeAppending(std::string_view text) {
  const std::size_t tail = text.size() > 128 ? text.size() - 128 : 0;
  const std::size_t stop = text.find(base::kCtrlZ, tail);
  return stop == std::string_view::npos ? text : text.substr(0, stop);
}

}  // namespace

std::optional<std::string> starNameInCelestia(const std::string& typedStarName) {
  if (typedStarName.empty() || typedStarName.find('/') != std::string::npos) {
    return std::nullopt;
  }
  return unescapedString(catalogFormOf(typedStarName));
}

std::string starCatalogPathFor(const std::string& catalogPath) {
  std::string path = catalogPath;
  if (path.ends_with(".ssc")) {
    path.resize(path.size() - 4);
  }
  return path.append(".stc");
}

KnownStarsReading::KnownStarsReading(const std::string& starName)
    : starName_(starName), name_(starNameInCelestia(starName)) {
  if (!name_) {
    return;
  }
  // Finding the files takes a few looks at folders; only reading them is
  // worth a thread, and a run without Celestia's data starts none.
  std::optional<platform::StarFiles> found = platform::celestiaStarFilesHere();
  if (!found) {
    return;
  }
  try {
    thread_ = std::make_unique<platform::SideThread>(
        "vh-stars", [this, files = std::move(*found)](platform::SideThread&) {
          StarNameSearch search(*name_);
          for (const std::string& path : files.nameLists) {
            if (stop_ || search.found()) {
              break;
            }
            search.searchNameList(textOf(path));
          }
          for (const std::string& path : files.catalogs) {
            if (stop_ || search.found()) {
              break;
            }
            search.searchStarCatalog(textOf(path));
          }
          known_ = search.found();
        });
  } catch (const std::system_error&) {
    // No thread to be had: the run goes on without the warning.
  }
}

KnownStarsReading::~KnownStarsReading() {
  stop_ = true;
}

std::optional<std::string> KnownStarsReading::warning(const std::string& catalogPath) {
  if (!thread_) {
    return std::nullopt;
  }
  while (!thread_->ended()) {
    thread_->waitForProgress(thread_->progressed(), nullptr);
  }
  try {
    thread_->join();
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  if (known_) {
    return std::nullopt;
  }
  const std::string beside = starCatalogPathFor(catalogPath);
  StarNameSearch besideCatalog(*name_);
  besideCatalog.searchStarCatalog(textOf(beside));
  if (besideCatalog.found()) {
    return std::nullopt;
  }
  return "vornhelm: warning: Celestia knows no star named \"" + starName_ +
         "\", so it will show none of this system; --new-star writes one to " + beside;
}

void writeNewStar(const std::string& folder, const std::string& catalogName,
                  const std::string& starName, std::uint16_t seed, const std::string& typeText,
                  std::vector<std::string>& notes) {
  const std::optional<std::string> name = starNameInCelestia(starName);
  const std::optional<SpectralType> type = readSpectralType(typeText);
  if (!name || !type) {
    return;
  }
  platform::DiskFiles channels(folder);
  try {
    channels.openAppend(platform::Channel::Catalog, catalogName + ".stc");
    const std::string path = channels.appended(platform::Channel::Catalog).path;
    const std::string text = textOf(path);
    const std::string_view kept = beforeAppending(text);
    // What a run killed while it wrote this file had begun is undone by now.
    for (std::string& line : mendedLines(channels.mended())) {
      notes.push_back(std::move(line));
    }
    StarNameSearch defined(*name);
    defined.searchStarCatalog(kept);
    if (defined.found()) {
      channels.rollBack();
      notes.push_back("vornhelm: " + path + " defines the star \"" + starName +
                      "\" already, so it is left as it is");
      return;
    }
    // The old text's last line ends before the star's first.
    if (!kept.empty() && kept.back() != '\n') {
      channels.write(platform::Channel::Catalog, std::string_view("\r\n", 2));
    }
    const StarPlace place = starPlaceOf(seed, *name);
    channels.write(platform::Channel::Catalog,
                   starEntry(catalogFormOf(starName), catalogName, seed, typeText, place,
                             absoluteMagnitudeOf(*type)));
    channels.close(platform::Channel::Catalog);
    channels.keepFiles(platform::Channel::Work);
  } catch (...) {
    channels.rollBack();
    throw;
  }
}

}  // namespace control
