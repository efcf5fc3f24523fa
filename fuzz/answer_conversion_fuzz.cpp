// Fuzz target for the answer conversions: any bytes, cut to the longest line
// the editor hands over, must convert without a crash. A text answer is never
// longer than the line typed, is refused only as a plain refusal, and keeps
// what its form promises (no comma and no outer blanks unquoted, no double
// quote quoted); a number is finite, and 0 unless accepted.
//
// Built as a libFuzzer binary by the `fuzz` preset (fuzz/run), and run over
// its corpus by the smoke test of the normal test build.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "control/answer_conversion.h"
#include "control/line_editor.h"
#include "fuzz/fuzz_check.h"

namespace {

using fuzzing::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t length = size < control::kMaxLineLength ? size : control::kMaxLineLength;
  const std::string_view line(reinterpret_cast<const char*>(data), length);

  const control::TextAnswer text = control::convertTextAnswer(line);
  check(text.status == control::AnswerStatus::Accepted ||
            text.status == control::AnswerStatus::Refused,
        "a text answer refused otherwise than plainly");
  check(text.text.size() <= line.size(), "a text answer longer than its line");
  check(text.status == control::AnswerStatus::Accepted || text.text.empty(),
        "a refused text answer with a text");
  if (text.status == control::AnswerStatus::Accepted) {
    const std::size_t first = line.find_first_not_of(' ');
    const bool quoted = first != std::string_view::npos && line[first] == '"';
    if (quoted) {
      check(text.text.find('"') == std::string::npos, "a quoted answer holds a double quote");
    } else {
      check(text.text.find(',') == std::string::npos, "an unquoted answer holds a comma");
      check(text.text.empty() || (text.text.front() != ' ' && text.text.back() != ' '),
            "an unquoted answer keeps outer blanks");
    }
    check(line.find(text.text) != std::string_view::npos, "a text answer not taken from its line");
  }

  const control::NumberAnswer number = control::convertNumberAnswer(line);
  check(std::isfinite(number.value), "a number that is not finite");
  check(number.status == control::AnswerStatus::Accepted || number.value == 0.0F,
        "a refused number that is not 0");
  return 0;
}
