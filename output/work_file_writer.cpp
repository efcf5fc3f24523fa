/*
 * Turns one system into text on the work channel, piece by piece. openWorkFile comes first: it
 * fixes the credit line that writeTrailer repeats, resets the record counts and notes where
 * reading back begins. The print and write calls then add the body, and closeWorkFile ends it.
 */
#include "output/work_file_writer.h"

#include "output/leftover_check.h"
#include "output/number_text.h"

namespace output {

namespace {

constexpr platform::Channel kWork = platform::Channel::Work;

}  // namespace

std::string creditLine(std::uint16_t seedWord) {
  const std::string seed = std::to_string(seedWord);
  std::string line(kCreditStart);
  line.append(" from seed ").append(seed).append(" + its answers (--answers-of)");
  // Pads to 82 so that " #" ends the line at 84. Seed 65535 gives 81 characters and gets one blank
  // here; longer wording would be cut off without notice.
  line.resize(kRuleLine.size() - 2, ' ');
  line.append(" #");
  return line;
}

void WorkFileWriter::openWorkFile(std::uint16_t seedWord, const RecordedAnswers& answers) {
  credit_ = creditLine(seedWord);
  bodies_ = {};
  // A leftover that ends in a system cut short is not copied along.
  files_.openAppend(kWork, kWorkFileName, endsWithWholeSystem);
  readFrom_ = files_.appended(kWork).from;
  files_.printLine(kWork, {});
  files_.printLine(kWork, kRuleLine);
  files_.printLine(kWork, credit_);
  files_.printLine(kWork, kRuleLine);
  for (const std::string& line : answerCommentLines(answers, seedWord)) {
    files_.printLine(kWork, line);
  }
  files_.printLine(kWork, {});
}

void WorkFileWriter::printLine(std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) {
    files_.write(kWork, piece);
  }
  files_.write(kWork, std::string_view("\r\n", 2));
}

void WorkFileWriter::printLine(std::initializer_list<std::string_view> pieces, float number) {
  for (std::string_view piece : pieces) {
    files_.write(kWork, piece);
  }
  // The number brings its own leading blank or minus, so nothing is put between: "Radius" and
  // 1234.5 give "Radius 1234.5 ", while "Inclination" and -0.5 give "Inclination-.5 ".
  NumberBuffer form{};
  formatStr(number, form);
  files_.write(kWork, std::string_view(form.text, form.length));
  // The print form is the STR form and one blank.
  files_.write(kWork, std::string_view(" \r\n", 3));
}

void WorkFileWriter::writeLine(std::string_view first, std::string_view second) {
  writeQuotedName(first);
  files_.write(kWork, ',');
  writeQuotedName(second);
  files_.write(kWork, std::string_view("\r\n", 2));
}

void WorkFileWriter::writeQuotedName(std::string_view name) {
  files_.write(kWork, '"');
  writeEscapedName(name, glyph_, [this](std::string_view piece) { files_.write(kWork, piece); });
  files_.write(kWork, '"');
}

void WorkFileWriter::writeTrailer() {
  files_.printLine(kWork, kRuleLine);
  files_.printLine(kWork, credit_);
  files_.printLine(kWork, kRuleLine);
}

void WorkFileWriter::closeWorkFile() {
  files_.close(kWork);
}

}  // namespace output
