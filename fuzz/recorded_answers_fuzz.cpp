// Fuzz target for reading a catalog's recorded answers: any bytes as the
// catalog. The first byte picks the system asked for (0: the last) and the
// size of the pieces the rest is fed in. Whatever the pieces, the reader
// finds the same. Answers it gives as replayable (complete, no fault) are
// lines line entry can have accepted: at most 255 bytes, no CR, LF or NUL,
// as many as the menu digit asks; their answers file has one line each, a
// terminal shows it without a control byte, and written back as a header
// they read back the same.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "control/answers_of.h"
#include "fuzz/fuzz_check.h"
#include "output/catalog_escape.h"
#include "output/recorded_answers.h"
#include "output/work_file_writer.h"

namespace {

using fuzzing::check;
using System = output::RecordedAnswersReader::System;

output::RecordedAnswersReader readIn(std::string_view text, std::optional<std::uint64_t> wanted,
                                     std::size_t piece) {
  output::RecordedAnswersReader reader(wanted);
  for (std::size_t at = 0; at < text.size(); at += piece) {
    reader.feed(text.substr(at, piece));
  }
  reader.finish();
  return reader;
}

bool sameSystem(const std::optional<System>& a, const std::optional<System>& b) {
  if (!a || !b) {
    return a.has_value() == b.has_value();
  }
  return a->number == b->number && a->seed == b->seed && a->answers == b->answers &&
         a->answerLines == b->answerLines && a->complete == b->complete &&
         a->faultyAnswer == b->faultyAnswer && a->fault == b->fault;
}

void checkReplayable(const System& system) {
  const output::RecordedAnswers& answers = *system.answers;
  const std::size_t asked = output::answersAsked(answers.menuDigit);
  check(asked != 0 && answers.lines.size() == asked, "as many answers as the menu asks");
  for (const std::string& line : answers.lines) {
    check(line.size() <= 255, "an answer of at most 255 bytes");
    check(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos,
          "no line end or NUL in an answer");
  }
  const std::string file = output::answersFile(answers);
  std::size_t lines = 0;
  for (const char c : file) {
    lines += c == '\n' ? 1 : 0;
  }
  check(lines == asked, "the answers file has a line an answer");
  const std::string shown = control::shownOnTerminal(file);
  for (std::size_t at = 0; at < shown.size();) {
    const std::size_t length = output::shownCharacterLength(shown, at);
    check(length != 0 || shown[at] == '\n', "a terminal is shown no control byte");
    at += length == 0 ? 1 : length;
  }
  // Written as a header, they read back the same.
  const std::uint16_t seed = system.seed.value_or(1);
  std::string header = "\r\n" + std::string(output::kRuleLine) + "\r\n" + output::creditLine(seed) +
                       "\r\n" + std::string(output::kRuleLine) + "\r\n";
  for (const std::string& line : output::answerCommentLines(answers, seed)) {
    header += line + "\r\n";
  }
  const output::RecordedAnswersReader again = readIn(header, std::nullopt, header.size());
  check(again.wanted() && again.wanted()->answers == answers && again.wanted()->complete &&
            again.wanted()->fault == output::AnswerFault::None,
        "a header of the answers reads back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::uint8_t choice = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::optional<std::uint64_t> wanted =
      (choice & 3U) == 0 ? std::nullopt : std::optional<std::uint64_t>(choice & 3U);
  const std::size_t piece = 1 + (choice >> 2U);
  const output::RecordedAnswersReader whole = readIn(text, wanted, text.size() + 1);
  const output::RecordedAnswersReader pieces = readIn(text, wanted, piece);
  check(whole.systems() == pieces.systems(), "the same systems, whatever the pieces");
  check(sameSystem(whole.wanted(), pieces.wanted()), "the same answers, whatever the pieces");
  const std::optional<System>& found = whole.wanted();
  check(!found || (found->number >= 1 && found->number <= whole.systems()),
        "the system found is one of the catalog's");
  if (found && found->answers && found->complete && found->fault == output::AnswerFault::None &&
      found->answerLines == output::answersAsked(found->answers->menuDigit)) {
    checkReplayable(*found);
  }
  return 0;
}
