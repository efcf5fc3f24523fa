/*
 * Finds one system's recorded answers in a catalog and either hands them to the caller or prints
 * them. The catalog's bytes stream through a RecordedAnswersReader, whose findings are then tested
 * from the broadest failure (no readable file) to the narrowest (answers incomplete). The first
 * test that fails writes its line on the error stream and ends the search. Printing builds on the
 * same search, so it refuses for the same reasons, and escapes bytes only when a terminal is to
 * show them.
 */
#include "control/answers_of.h"

#include "control/exit_status.h"
#include "output/catalog_escape.h"
#include "platform/files/file_failure.h"
#include "platform/files/file_reading.h"

namespace control {
namespace {

// Why an answer cannot be replayed, in words.
const char* faultWords(output::AnswerFault fault) {
  switch (fault) {
    case output::AnswerFault::LineEnd:
      return "holds a line end (%0A or %0D), which would end it early and shift every answer "
             "after it";
    case output::AnswerFault::Nul:
      return "holds a NUL byte (%00), which no typed answer holds";
    case output::AnswerFault::TooLong:
      return "is longer than the 255 bytes an answer holds";
    case output::AnswerFault::None:
      break;
  }
  return "";
}

}  // namespace

std::optional<SystemAnswers> readAnswersOf(const std::string& catalogPath,
                                           std::optional<std::uint64_t> system, std::ostream& err) {
  output::RecordedAnswersReader reader(system);
  int error = 0;
  const bool read = platform::readFile(
      catalogPath, [&reader](std::string_view bytes) { reader.feed(bytes); }, error);
  if (!read) {
    err << "vornhelm: cannot read " << catalogPath << ": " << platform::hostWords(error) << '\n';
    return std::nullopt;
  }
  // The findings are asked for only after finish(), and a failed read has returned by now, so a
  // catalog read halfway is never judged.
  reader.finish();
  const std::uint64_t systems = reader.systems();
  if (systems == 0) {
    err << "vornhelm: " << catalogPath << " holds no system made by Vornhelm\n";
    return std::nullopt;
  }
  // Dereferencing `system` in this message relies on the reader having a wanted system whenever
  // none was asked for and the count is above zero.
  if (!reader.wanted()) {
    err << "vornhelm: " << catalogPath << " holds " << systems
        << (systems == 1 ? " system" : " systems") << ", so there is no system " << *system << '\n';
    return std::nullopt;
  }
  const output::RecordedAnswersReader::System& chosen = *reader.wanted();
  const std::uint64_t number = chosen.number;
  if (!chosen.answers) {
    err << "vornhelm: system " << number << " of " << catalogPath
        << " has no recorded answers: it was made before catalogs kept them, or by hand; its "
           "credit line names its seed, but its answers must be typed again\n";
    return std::nullopt;
  }
  const std::size_t asked = output::answersAsked(chosen.answers->menuDigit);
  // Only a surplus is refused here; a menu digit for which answersAsked gives 0 has no count to
  // compare with.
  if (asked != 0 && chosen.answerLines > asked) {
    err << "vornhelm: the recorded answers of system " << number << " of " << catalogPath << " are "
        << chosen.answerLines << ", but menu " << chosen.answers->menuDigit << " asks " << asked
        << ": the header was edited\n";
    return std::nullopt;
  }
  if (chosen.fault != output::AnswerFault::None) {
    err << "vornhelm: the recorded answers of system " << number << " of " << catalogPath
        << " cannot be replayed: answer " << chosen.faultyAnswer << ' ' << faultWords(chosen.fault)
        << "; the header was damaged or edited\n";
    return std::nullopt;
  }
  if (!chosen.complete) {
    err << "vornhelm: the recorded answers of system " << number << " of " << catalogPath
        << " are incomplete: the header was cut or edited\n";
    return std::nullopt;
  }
  // The seed is passed on as found and may be empty, since no test above refuses a system without
  // one.
  return SystemAnswers{number, chosen.seed, *chosen.answers};
}

std::string shownOnTerminal(std::string_view answersFile) {
  constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(answersFile.size());
  std::size_t at = 0;
  while (at < answersFile.size()) {
    const std::size_t length = output::shownCharacterLength(answersFile, at);
    // A line end is let through although it has no shown length, as one byte, because it separates
    // the answers.
    if (length != 0 || answersFile[at] == '\n') {
      const std::size_t taken = length == 0 ? 1 : length;
      shown.append(answersFile.substr(at, taken));
      at += taken;
      continue;
    }
    // Unsigned first: a plain char holding 0x9B may be negative and would index outside the
    // digits. Here it gives 9 and B, so "%9B".
    const auto byte = static_cast<unsigned char>(answersFile[at]);
    shown.push_back('%');
    shown.push_back(kHexDigits[byte >> 4U]);
    shown.push_back(kHexDigits[byte & 0xFU]);
    ++at;
  }
  return shown;
}

int printAnswersOf(const std::string& catalogPath, std::optional<std::uint64_t> system,
                   std::ostream& out, bool toTerminal, std::ostream& err) {
  const std::optional<SystemAnswers> found = readAnswersOf(catalogPath, system, err);
  if (!found) {
    return kExitError;
  }
  const std::string file = output::answersFile(found->answers);
  if (toTerminal) {
    const std::string shown = shownOnTerminal(file);
    out << shown;
    out.flush();
    // An escaped byte grows from one character to three, so the texts are equal exactly when
    // nothing was escaped.
    if (shown != file) {
      err << "vornhelm: bytes a terminal would act on or cannot show are shown as %XX, as the "
             "catalog records them; into a file or a pipe the answers go as they are\n";
    }
  } else {
    out << file;
    out.flush();
  }
  // The flush has already pushed the bytes out, so a failed write shows in the stream's state
  // here.
  return out ? kExitSuccess : kExitError;
}

}  // namespace control
