#include "control/picture_step.h"

#include "base/error_code.h"
#include "output/catalog_escape.h"
#include "platform/files/whole_file.h"
#include "platform/screen/cp437.h"

namespace control {
namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

// One word for the shell: as it is when nothing in it is special, else in
// single quotes. Bytes a terminal or the picture would not show as they are
// (control bytes, bytes outside UTF-8) go in $'\xHH' quotes instead, which
// bash, zsh and ksh turn back into the very bytes: a name is typed again
// byte for byte, so the command makes the same catalog.
std::string shellWord(std::string_view word) {
  bool plain = !word.empty();
  for (const char c : word) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '/' || c == '_' || c == '-' || c == '+' || c == '=' ||
                      c == ':' || c == ',';
    plain = plain && safe;
  }
  if (plain) {
    return std::string(word);
  }
  enum class Quotes { None, Single, Escapes };
  Quotes open = Quotes::None;
  std::string quoted;
  const auto openAs = [&quoted, &open](Quotes wanted) {
    if (open != wanted) {
      if (open != Quotes::None) {
        quoted += '\'';
      }
      quoted.append(wanted == Quotes::Single ? "'" : "$'");
      open = wanted;
    }
  };
  std::size_t at = 0;
  while (at < word.size()) {
    const std::size_t length = output::shownCharacterLength(word, at);
    if (length == 0) {
      openAs(Quotes::Escapes);
      const auto byte = static_cast<unsigned char>(word[at]);
      quoted.append("\\x").push_back(kHexDigits[byte >> 4U]);
      quoted.push_back(kHexDigits[byte & 0xFU]);
      ++at;
      continue;
    }
    openAs(Quotes::Single);
    if (word[at] == '\'') {
      quoted.append("'\\''");
    } else {
      quoted.append(word.substr(at, length));
    }
    at += length;
  }
  if (open == Quotes::None) {
    return "''";
  }
  return quoted += '\'';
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
  if (platform::sameFile(path, catalogPath)) {
    base::raise(base::ErrorCode::PathFileAccessError,
                "the picture " + path + " (--plot) is the catalog " + catalogPath +
                    " itself, which the picture would overwrite; the catalog is kept, so name "
                    "another file for --plot");
  }
  const std::string picture = plot::systemPicture(system, caption, platform::cp437CodePoint);
  platform::WholeFile file(path, "the picture");
  file.write(picture);
  file.keep();
}

}  // namespace control
