#include "output/leftover_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/recorded_answers.h"
#include "output/work_file_writer.h"

namespace output {
namespace {

// A header as Vornhelm writes it, with the comment lines that record its
// answers; without them, as older Vornhelms wrote it.
std::string header(const std::string& credit = creditLine(7), const RecordedAnswers& answers = {}) {
  const std::string rule(kRuleLine);
  std::string text = "\r\n" + rule + "\r\n" + credit + "\r\n" + rule + "\r\n";
  if (answers.menuDigit != 0) {
    for (const std::string& line : answerCommentLines(answers, 7)) {
      text += line + "\r\n";
    }
  }
  return text + "\r\n";
}
std::string trailer(const std::string& credit = creditLine(7)) {
  const std::string rule(kRuleLine);
  return rule + "\r\n" + credit + "\r\n" + rule + "\r\n";
}

struct LeftoverCase {
  const char* what;
  std::string text;
  bool whole;
};

TEST(LeftoverCheck, OnlyAWholeLastSystemIsCopied) {
  const std::string credit = creditLine(7);
  const std::string otherCredit = creditLine(8);
  const std::string record = "\"Rock 1\",\"Sol\"\r\n{\r\n     Radius 12 \r\n}\r\n";
  const std::string system = header() + record + trailer();
  // Every moon record ends in an empty line, so a system whose last body
  // is a moon has one right before its trailer, as a header has.
  const std::string moon =
      "\"Rock 1 moon 1\",\"Sol/Rock 1\"\r\n{\r\n}\r\n#   MOON MOON MOON MOON\r\n"
      "#--------------------------------\r\n\r\n";
  // Mode 2's ten answers, each as long as an answer gets and written
  // escaped: the longest header there is.
  const RecordedAnswers answers{2, {"home", "Sol", "Rock", "3", "1", "2", "1", "2", "0", "0"}};
  const RecordedAnswers longest{2, std::vector<std::string>(10, std::string(255, '*'))};
  const std::string answered = header(credit, answers);
  const LeftoverCase cases[] = {
      {"a system with its answers", answered + record + trailer(), true},
      {"a system of no records with its answers", answered + trailer(), true},
      {"no records and the longest answers", header(credit, longest) + trailer(), true},
      {"a header cut short in its answers", answered.substr(0, answered.size() - 30), false},
      {"a whole system, then a header with its answers", system + answered, false},
      {"a system", system, true},
      {"a moon last", header() + record + moon + trailer(), true},
      {"a moon last with its answers", answered + record + moon + trailer(), true},
      {"moons last after another system",
       system + header(otherCredit) + record + moon + moon + trailer(otherCredit), true},
      {"an empty line after a record that is no moon", header() + record + "\r\n" + trailer(),
       false},
      {"a whole system whose moon is last, then a header cut short",
       header() + record + moon + trailer() + header().substr(0, header().size() - 2), false},
      {"a system of no records", header() + trailer(), true},
      {"two systems", system + header(otherCredit) + record + trailer(otherCredit), true},
      {"no records after another system", system + header(otherCredit) + trailer(otherCredit),
       true},
      {"a long last record line", header() + std::string(3000, 'x') + "\r\n" + trailer(), true},
      {"an old wording of the credit line",
       header("# made by an older Vornhelm" + std::string(55, ' ') + " #") + record +
           trailer("# made by an older Vornhelm" + std::string(55, ' ') + " #"),
       true},
      {"cut in a record", header() + record.substr(0, 20), false},
      {"cut after a record", header() + record, false},
      {"cut in the trailer", header() + record + trailer().substr(0, 100), false},
      {"cut before the trailer's last line end", system.substr(0, system.size() - 1), false},
      {"a header alone", header(), false},
      {"a header cut before its empty line", header().substr(0, header().size() - 2), false},
      // The banner of a header whose system was never written, after a
      // whole system of the same seed: it must not pass for that system's.
      {"a whole system, then a header cut short", system + header().substr(0, header().size() - 2),
       false},
      {"a trailer alone", trailer(), false},
      {"a trailer without its first rule",
       header() + record + credit + "\r\n" + std::string(kRuleLine) + "\r\n", false},
      {"a trailer whose last rule is cut short",
       header() + record + trailer().substr(0, trailer().size() - 40) + "\r\n", false},
      {"a trailer right after a header's rules",
       header().substr(0, header().size() - 2) + trailer(), false},
      {"text of one's own", "my own lines\r\n", false},
      {"nothing after a credit-like line", "\r\n" + credit + "\r\n", false},
  };
  for (const LeftoverCase& c : cases) {
    EXPECT_EQ(endsWithWholeSystem(c.text), c.whole) << c.what;
    // As the channel hands it over: the last 32 KiB.
    constexpr std::size_t kTail = std::size_t{32} * 1024;
    if (c.text.size() > kTail) {
      EXPECT_EQ(endsWithWholeSystem(std::string_view(c.text).substr(c.text.size() - kTail)),
                c.whole)
          << c.what << ", its last 32 KiB";
    }
  }
}

}  // namespace
}  // namespace output
