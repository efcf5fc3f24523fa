#include "output/work_file_writer.h"

#include "output/number_text.h"

namespace output {

std::string creditLine(std::uint16_t seedWord) {
  const std::string seed = std::to_string(seedWord);
  std::string line = "# This was created by VornhelmVer1.2 from seed ";
  line.append(seed).append(" (vornhelm --seed ").append(seed).append(")");
  line.resize(kRuleLine.size() - 2, ' ');
  line.append(" #");
  return line;
}

void WorkFileWriter::openWorkFile(std::uint16_t seedWord) {
  credit_ = creditLine(seedWord);
  bodies_ = {};
  channels_.openAppend(kWorkChannel, kWorkFileName);
  channels_.printLine(kWorkChannel, {});
  channels_.printLine(kWorkChannel, kRuleLine);
  channels_.printLine(kWorkChannel, credit_);
  channels_.printLine(kWorkChannel, kRuleLine);
  channels_.printLine(kWorkChannel, {});
}

void WorkFileWriter::printLine(std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) {
    channels_.write(kWorkChannel, piece);
  }
  channels_.write(kWorkChannel, std::string_view("\r\n", 2));
}

void WorkFileWriter::printLine(std::initializer_list<std::string_view> pieces, float number) {
  for (std::string_view piece : pieces) {
    channels_.write(kWorkChannel, piece);
  }
  NumberBuffer form{};
  formatStr(number, form);
  channels_.write(kWorkChannel, std::string_view(form.text, form.length));
  // The print form is the STR form and one blank.
  channels_.write(kWorkChannel, std::string_view(" \r\n", 3));
}

void WorkFileWriter::writeLine(std::string_view first, std::string_view second) {
  writeQuotedName(first);
  channels_.write(kWorkChannel, ',');
  writeQuotedName(second);
  channels_.write(kWorkChannel, std::string_view("\r\n", 2));
}

void WorkFileWriter::writeQuotedName(std::string_view name) {
  channels_.write(kWorkChannel, '"');
  writeEscapedName(name, glyph_,
                   [this](std::string_view piece) { channels_.write(kWorkChannel, piece); });
  channels_.write(kWorkChannel, '"');
}

void WorkFileWriter::writeTrailer() {
  channels_.printLine(kWorkChannel, kRuleLine);
  channels_.printLine(kWorkChannel, credit_);
  channels_.printLine(kWorkChannel, kRuleLine);
}

void WorkFileWriter::closeWorkFile() {
  channels_.close(kWorkChannel);
}

}  // namespace output
