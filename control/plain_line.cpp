#include "control/plain_line.h"

#include "control/error_report.h"
#include "control/prompt_sequence.h"
#include "platform/paths/file_names.h"

namespace control {

using base::ErrorCode;

std::string plainLine(const base::RunTimeError& error) {
  std::string line = "vornhelm: ";
  line.append(messageText(static_cast<int>(error.code())));
  if (error.detail().empty()) {
    return line;
  }
  line.append(": ").append(error.detail());
  // The only name a run is typed is the catalog's, so a refused name is
  // always that answer.
  if (error.code() == ErrorCode::BadFileName || error.code() == ErrorCode::DeviceUnavailable) {
    line.append(" (the answer to \"")
        .append(promptOf(&generation::SystemSettings::catalogName))
        .append("\", which gets .ssc added)");
  }
  return line;
}

namespace {

// The first folder part of the typed name that the name rules count down
// to another name, said in a few words; empty when there is none.
std::string countedFolderPart(std::string_view typedCatalogName) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = typedCatalogName.find_first_of("/\\", start);
    if (end == std::string_view::npos) {
      return {};  // the last part is the catalog's own name
    }
    const std::string_view part = typedCatalogName.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == "." || part == ".." || part.find(':') != std::string_view::npos) {
      continue;
    }
    const std::optional<std::string> counted = platform::acceptedHostPathOf(part, "/");
    if (counted && counted->substr(1) != part) {
      return "; the answer's folder part \"" + std::string(part) + "\" counts as \"" +
             counted->substr(1) + "\" by the name rules";
    }
  }
}

}  // namespace

std::string catalogFolderNote(const base::RunTimeError& error, std::string_view typedCatalogName,
                              std::string_view catalogPath) {
  if (error.code() != ErrorCode::PathNotFound || catalogPath.empty()) {
    return {};
  }
  const std::string& detail = error.detail();
  const bool ofTheCatalog = detail.find(std::string(catalogPath) + ": ") != std::string::npos;
  const bool ofAFolder = detail.find(" does not exist") != std::string::npos ||
                         detail.find(" is a file, not a folder") != std::string::npos;
  if (!ofTheCatalog || !ofAFolder) {
    return {};
  }
  return countedFolderPart(typedCatalogName) +
         "; -C DIR takes any folder, so the answer names just the catalog";
}

}  // namespace control
