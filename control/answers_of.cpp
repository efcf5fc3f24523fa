/*
 * Feeds a catalog piece by piece to a RecordedAnswersReader, picks one of the systems it found and
 * writes that system's answers to `out`. Each refusal is told on `err` and returns before `out` is
 * touched, so a program reading from a pipe gets no error text mixed into its answers.
 */
#include "control/answers_of.h"

#include "control/exit_status.h"
#include "output/recorded_answers.h"
#include "platform/files/file_survey.h"

namespace control {

int printAnswersOf(const std::string& catalogPath, std::optional<std::uint64_t> system,
                   std::ostream& out, std::ostream& err) {
  output::RecordedAnswersReader reader;
  int error = 0;
  const bool read = platform::readFile(
      catalogPath, [&reader](std::string_view bytes) { reader.feed(bytes); }, error);
  if (!read) {
    err << "vornhelm: cannot read " << catalogPath << ": " << platform::hostWordsOf(error) << '\n';
    return kExitError;
  }
  reader.finish();
  const auto& systems = reader.systems();
  if (systems.empty()) {
    err << "vornhelm: " << catalogPath << " holds no system made by Vornhelm\n";
    return kExitError;
  }
  // Without a number the last system is taken: of 3 systems, number 3.
  const std::uint64_t number = system.value_or(systems.size());
  if (number > systems.size()) {
    err << "vornhelm: " << catalogPath << " holds " << systems.size()
        << (systems.size() == 1 ? " system" : " systems") << ", so there is no system " << number
        << '\n';
    return kExitError;
  }
  // Numbers start at 1 and indexes at 0, so `system` must not be 0; the command line's parser
  // refuses that value.
  const output::RecordedAnswersReader::System& chosen = systems[number - 1];
  if (!chosen.answers) {
    err << "vornhelm: system " << number << " of " << catalogPath
        << " has no recorded answers: it was made before catalogs kept them, or by hand; its "
           "credit line names its seed, but its answers must be typed again\n";
    return kExitError;
  }
  if (!chosen.complete) {
    err << "vornhelm: the recorded answers of system " << number << " of " << catalogPath
        << " are incomplete: the header was cut or edited\n";
    return kExitError;
  }
  out << output::answersFile(*chosen.answers);
  // Flushing first lets a failed write, such as a full disk, show in the status returned.
  out.flush();
  return out ? kExitSuccess : kExitError;
}

}  // namespace control
