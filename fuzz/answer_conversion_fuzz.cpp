// Fuzz entry point for the answer conversions: any bytes, cut to the longest
// line the editor hands over, must convert without a crash; a text answer is
// never longer than the line typed and an accepted number is finite.
//
// Not part of the normal build. With clang:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. \
//     fuzz/answer_conversion_fuzz.cpp control/answer_conversion.cpp -o answer_conversion_fuzz
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "control/answer_conversion.h"
#include "control/line_editor.h"

namespace {

// Not assert: the properties must hold in a build with NDEBUG as well.
void check(bool property) {
  if (!property) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t length = size < control::kMaxLineLength ? size : control::kMaxLineLength;
  const std::string_view line(reinterpret_cast<const char*>(data), length);

  const control::TextAnswer text = control::convertTextAnswer(line);
  check(text.status == control::AnswerStatus::Accepted ||
        text.status == control::AnswerStatus::Refused);
  check(text.text.size() <= line.size());
  check(text.status == control::AnswerStatus::Accepted || text.text.empty());

  const control::NumberAnswer number = control::convertNumberAnswer(line);
  check(std::isfinite(number.value));
  check(number.status == control::AnswerStatus::Accepted || number.value == 0.0F);
  return 0;
}
