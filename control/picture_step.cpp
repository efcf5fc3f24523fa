/*
 * Gives a run its picture file and the shell command that would make it again. The command pipes
 * the recorded answers, one per line, into a run with the same seed, each word passing through
 * shellWord so that the shell hands it on unchanged.
 */
#include "control/picture_step.h"

#include "base/error_code.h"
#include "platform/files/whole_file.h"
#include "platform/screen/cp437.h"

namespace control {
namespace {

// One word for a POSIX shell: as it is when nothing in it is special, else
// in single quotes.
std::string shellWord(const std::string& word) {
  // An empty word is not plain: it has to become '' or the shell would drop it, and the replay
  // would be one answer short.
  bool plain = !word.empty();
  for (const char c : word) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '/' || c == '_' || c == '-' || c == '+' || c == '=' ||
                      c == ':' || c == ',';
    plain = plain && safe;
  }
  if (plain) {
    return word;
  }
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped
      // quote added and the quoting opened again: O'Neil becomes 'O'\''Neil'.
      quoted.append("'\\''");
    } else {
      quoted += c;
    }
  }
  return quoted.append("'");
}

}  // namespace

std::string remakeCommand(const output::RecordedAnswers& answers, std::uint16_t seed,
                          const std::string& picture) {
  // The menu digit goes straight before the first answer.
  std::string command = "printf '%s\\n'";
  for (std::size_t k = 0; k < answers.lines.size(); ++k) {
    std::string answer = k == 0 ? std::to_string(answers.menuDigit) : std::string();
    answer.append(answers.lines[k]);
    command.append(" ").append(shellWord(answer));
  }
  command.append(" | vornhelm --seed ").append(std::to_string(seed));
  return command.append(" --plot ").append(shellWord(picture));
}

void writePicture(const std::string& path, const plot::PlottedSystem& system,
                  const plot::PictureCaption& caption, const std::string& catalogPath) {
  // This has to come before the WholeFile is made on the path.
  if (platform::sameFile(path, catalogPath)) {
    base::raise(base::ErrorCode::PathFileAccessError);
  }
  const std::string picture = plot::systemPicture(system, caption, platform::cp437CodePoint);
  platform::WholeFile file(path);
  file.write(picture);
  file.keep();
}

}  // namespace control
