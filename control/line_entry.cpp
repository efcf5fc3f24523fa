/*
 * Asks a question until its answer converts. The shared loop writes the prompt, reads a line with
 * editLine and passes it to the converter for text or numbers; a refusal is shown and the loop
 * starts over. Exceptions from editLine pass straight through and end the question.
 */
#include "control/line_entry.h"

#include <utility>

#include "control/answer_conversion.h"
#include "control/error_report.h"
#include "control/line_editor.h"

namespace control {

using base::ErrorCode;

namespace {

// Starts on the row where Enter left the cursor, which stays empty; the
// message row appears only for a refusal that names one.
void showRefusal(platform::Console& console, AnswerStatus status) {
  console.screen().newLine();
  if (status == AnswerStatus::Overflow) {
    console.showLine(messageText(static_cast<int>(ErrorCode::Overflow)));
  } else if (status == AnswerStatus::TypeMismatch) {
    console.showLine(messageText(static_cast<int>(ErrorCode::TypeMismatch)));
  }
  console.showLine("Redo from start");
}

// The converter is a parameter because the two callers read different members of its result, but
// status decides acceptance for both.
template <typename Convert>
auto ask(platform::Console& console, std::string_view prompt, Convert convert,
         std::string* acceptedLine) {
  for (;;) {
    console.write(prompt);
    console.write("? ");
    std::string line = editLine(console, prompt);
    auto answer = convert(line);
    if (answer.status == AnswerStatus::Accepted) {
      // Written only on acceptance, so refused lines never reach the caller's string.
      if (acceptedLine != nullptr) {
        *acceptedLine = std::move(line);
      }
      return answer;
    }
    showRefusal(console, answer.status);
  }
}

}  // namespace

std::string promptString(platform::Console& console, std::string_view prompt,
                         std::string* acceptedLine) {
  return ask(console, prompt, convertTextAnswer, acceptedLine).text;
}

float promptNumber(platform::Console& console, std::string_view prompt, std::string* acceptedLine) {
  return ask(console, prompt, convertNumberAnswer, acceptedLine).value;
}

}  // namespace control
