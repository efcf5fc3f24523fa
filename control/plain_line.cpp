#include "control/plain_line.h"

#include "control/error_report.h"
#include "control/prompt_sequence.h"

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

}  // namespace control
