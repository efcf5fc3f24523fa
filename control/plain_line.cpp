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

std::string countedFolderNote(const base::RunTimeError& error, std::string_view typedCatalogName) {
  if (error.code() != ErrorCode::PathNotFound) {
    return {};
  }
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
    if (!counted || counted->substr(1) == part) {
      continue;
    }
    const std::string becomes = counted->substr(1);
    if (error.detail().find("/" + becomes) == std::string::npos) {
      return {};
    }
    return "; the answer's folder part \"" + std::string(part) + "\" counts as \"" + becomes +
           "\" by the name rules";
  }
}

}  // namespace control
