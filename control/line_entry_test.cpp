/*
 * Drives promptString and promptNumber through a scripted console: a test queues keys, makes the
 * call, then checks the value or error, the screen rows and often the cursor. The keys must be
 * queued before the call, because a queue that runs dry in the middle of a question counts as the
 * end of input. The row checks pin the layout of a refusal: the answer, a blank row, any message
 * of its own, "Redo from start", then the question again.
 */
#include "control/line_entry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "base/error_code.h"
#include "base/raised_error_test_support.h"
#include "control/break_request.h"
#include "platform/screen/keys.h"
#include "platform/screen/screen_text_test_support.h"
#include "platform/screen/scripted_console_test_support.h"

namespace control {

using base::ErrorCode;
using base::RunTimeError;
namespace {

using platform::rowTrimmed;

constexpr const char* kPlanets = "How many Planets in solar system";
constexpr const char* kStar = "Name of star system";

class LineEntry : public ::testing::Test {
 protected:
  // Each answer typed and ended with Enter.
  void answer(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) {
      scripted.keys.type(line);
      scripted.keys.push(platform::Key::character(platform::chars::kEnter));
    }
  }

  // Rows `first` to `last`, both included and counted from 1 as the screen counts them.
  [[nodiscard]] std::vector<std::string> rows(int first, int last) const {
    std::vector<std::string> text;
    for (int row = first; row <= last; ++row) {
      text.push_back(rowTrimmed(scripted.console.screen(), row));
    }
    return text;
  }

  void expectCursorAt(int row, int column) const {
    EXPECT_EQ(scripted.console.screen().cursorRow(), row);
    EXPECT_EQ(scripted.console.screen().cursorColumn(), column);
  }

  platform::ScriptedConsole scripted;
  // Bound to the console inside `scripted`, so it stays declared after it.
  platform::Console& console = scripted.console;
};

using Rows = std::vector<std::string>;

// The blanks around the answer are dropped from the value but stay on the screen: the one after
// "?" and the two typed ones make three.
TEST_F(LineEntry, AcceptedTextIsReturnedAndTheCursorGoesBelowIt) {
  answer({"  Sol  "});
  EXPECT_EQ(promptString(console, kStar), "Sol");
  EXPECT_EQ(rows(1, 2), (Rows{"Name of star system?   Sol", ""}));
  expectCursorAt(2, 1);
}

TEST_F(LineEntry, PromptsFollowOneAnotherFromWhereTheCursorWas) {
  answer({"home", "12.5"});
  EXPECT_EQ(promptString(console, "Name of SSC FILE (dont type the .ssc):"), "home");
  EXPECT_EQ(promptNumber(console, "Size of solar system (1 - 10)"), 12.5F);
  EXPECT_EQ(rows(1, 3), (Rows{"Name of SSC FILE (dont type the .ssc):? home",
                              "Size of solar system (1 - 10)? 12.5", ""}));
  expectCursorAt(3, 1);
}

// One refusal takes three rows here, so the second question lands on row 4 and the cursor ends on
// row 5.
TEST_F(LineEntry, RefusedNumberIsAskedAgainBelowRedoFromStart) {
  answer({"abc", "3"});
  EXPECT_EQ(promptNumber(console, kPlanets), 3.0F);
  EXPECT_EQ(rows(1, 5), (Rows{"How many Planets in solar system? abc", "", "Redo from start",
                              "How many Planets in solar system? 3", ""}));
  expectCursorAt(5, 1);
}

// 1E39 is beyond single precision, which ends near 3.4E38, and 1.5 does not fit the whole-number
// suffix %, while -5 does. A message of its own adds a row, so each refusal takes four and the
// accepted answer is on row 9.
TEST_F(LineEntry, OverflowAndTypeMismatchShowTheirMessageFirst) {
  answer({"1E39", "1.5%", "-5%"});
  EXPECT_EQ(promptNumber(console, kPlanets), -5.0F);
  EXPECT_EQ(rows(1, 10),
            (Rows{"How many Planets in solar system? 1E39", "", "Overflow", "Redo from start",
                  "How many Planets in solar system? 1.5%", "", "Type mismatch", "Redo from start",
                  "How many Planets in solar system? -5%", ""}));
}

// A comma outside quotes refuses the text; inside quotes it belongs to it. The quotes show on the
// screen but are not returned.
TEST_F(LineEntry, RefusedTextIsAskedAgain) {
  answer({"Sol, the sun", "\"Sol, the sun\""});
  EXPECT_EQ(promptString(console, kStar), "Sol, the sun");
  EXPECT_EQ(rows(1, 4), (Rows{"Name of star system? Sol, the sun", "", "Redo from start",
                              "Name of star system? \"Sol, the sun\""}));
}

// Thirty refusals of three rows each scroll the screen many times over; the last one must still
// have its full layout. &H10 is hexadecimal, so 16.
TEST_F(LineEntry, RefusalsHaveNoLimit) {
  for (int i = 0; i < 30; ++i) {
    answer({"x"});
  }
  answer({"&H10"});
  EXPECT_EQ(promptNumber(console, kPlanets), 16.0F);
  EXPECT_EQ(rows(20, 23), (Rows{"How many Planets in solar system? x", "", "Redo from start",
                                "How many Planets in solar system? &H10"}));
}

TEST_F(LineEntry, EmptyAnswersAreAccepted) {
  answer({"", ""});
  EXPECT_EQ(promptString(console, kStar), "");
  // Compares the bits because -0.0F equals 0.0F in a plain comparison; only positive zero has all
  // bits clear.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(promptNumber(console, kPlanets)), 0U);
  EXPECT_EQ(rows(1, 3), (Rows{"Name of star system?", "How many Planets in solar system?", ""}));
}

// The refusal starts on the row where Enter put the cursor: below the last
// row of a long answer, not below the prompt.
TEST_F(LineEntry, RefusalOfAWrappedAnswerStartsBelowItsLastRow) {
  // The prompt with "? " takes 34 columns and the answer 61, 95 in all: 80 on row 1 and 15 on row
  // 2. The blank row is therefore row 3.
  const std::string longAnswer(60, '7');
  answer({longAnswer + "x", "7"});
  EXPECT_EQ(promptNumber(console, kPlanets), 7.0F);
  const std::string first = std::string(kPlanets) + "? " + longAnswer + "x";
  EXPECT_EQ(rows(1, 6), (Rows{first.substr(0, 80), first.substr(80), "", "Redo from start",
                              "How many Planets in solar system? 7", ""}));
}

// The 23 lines leave the cursor on row 24, where the question starts. Everything moves up five
// rows, so "earlier 22" goes from row 22 to 17, and row 25 stays empty. 1D400 overflows even
// double precision.
TEST_F(LineEntry, RefusalAtTheBottomScrollsAndKeepsItsLayout) {
  for (int row = 1; row <= 23; ++row) {
    console.showLine("earlier " + std::to_string(row));
  }
  answer({"1D400", "5"});
  EXPECT_EQ(promptNumber(console, kPlanets), 5.0F);
  EXPECT_EQ(rows(17, 25),
            (Rows{"earlier 22", "earlier 23", "How many Planets in solar system? 1D400", "",
                  "Overflow", "Redo from start", "How many Planets in solar system? 5", "", ""}));
  expectCursorAt(24, 1);
}

TEST_F(LineEntry, EndOfInputAtAPromptIsInputPastEndOfFile) {
  // No Enter follows, so the input ends inside the line: the digits stay on the screen but are not
  // taken as an answer.
  scripted.keys.type("12");
  const auto code = base::codeRaisedBy([&] { promptNumber(console, kPlanets); });
  EXPECT_EQ(code, ErrorCode::InputPastEndOfFile);
  EXPECT_EQ(static_cast<int>(code.value_or(ErrorCode{})), 62);
  EXPECT_EQ(rows(1, 1), (Rows{"How many Planets in solar system? 12"}));
}

// The refused line uses up all the keys, so the error comes from the second asking, whose prompt
// is already on row 4.
TEST_F(LineEntry, EndOfInputAfterARefusalIsInputPastEndOfFile) {
  answer({"Sol,"});
  EXPECT_THROW(promptString(console, kStar), RunTimeError);
  EXPECT_EQ(rows(1, 4),
            (Rows{"Name of star system? Sol,", "", "Redo from start", "Name of star system?"}));
}

TEST_F(LineEntry, CtrlCEndsTheQuestionWithABreak) {
  scripted.keys.type("Sol");
  scripted.keys.push(platform::Key::character(platform::chars::kCtrlC));
  // Keys left after the Ctrl+C: were it ignored, the line would end at this Enter and the call
  // would return instead of throwing.
  answer({"never read"});
  EXPECT_THROW(promptString(console, kStar), BreakRequest);
}

}  // namespace
}  // namespace control
