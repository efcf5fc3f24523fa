#include "control/again.h"

#include "control/answer_conversion.h"
#include "control/answers_of.h"
#include "control/exit_status.h"
#include "platform/files/whole_file.h"
#include "platform/paths/file_names.h"

namespace control {

std::variant<AgainRun, int> planAgain(const std::string& catalogPath,
                                      std::optional<std::uint64_t> system,
                                      const std::string& folder, std::ostream& err) {
  const std::optional<SystemAnswers> chosen = readAnswersOf(catalogPath, system, err);
  if (!chosen) {
    return kExitError;
  }
  if (!chosen->seed) {
    err << "vornhelm: system " << chosen->number << " of " << catalogPath
        << " names no seed in its credit line, so it cannot be made again\n";
    return kExitError;
  }
  // The first answer is the catalog's name in every mode. One the name
  // rules refuse cannot lead to this file: the run reports it as it would
  // for a typed answer.
  const TextAnswer name = convertTextAnswer(chosen->answers.lines.front());
  const std::optional<std::string> target = platform::acceptedHostPathOf(
      name.text + ".ssc", folder.empty() ? platform::currentDirectory() : folder);
  if (target && platform::sameFile(catalogPath, *target)) {
    err << "vornhelm: --again " << catalogPath << ": system " << chosen->number
        << " would be appended to the catalog it came from (" << *target
        << "), where every name of it would stand twice; run it in another folder\n";
    return kExitUsage;
  }
  return AgainRun{*chosen->seed, output::answersFile(chosen->answers)};
}

}  // namespace control
