#include "control/answers_of.h"

#include <gtest/gtest.h>

#include <string>

namespace control {
namespace {

// On a terminal, what it would act on or cannot show is written as the
// header records it; the rest, "%" and UTF-8 too, as it is.
TEST(AnswersOf, ATerminalIsShownNoControlByte) {
  struct Case {
    std::string file;
    std::string shown;
  };
  const Case cases[] = {
      {"2home\nSol\n", "2home\nSol\n"},
      {"2home\n100% caf\xC3\xA9 \xE2\x98\x85\n", "2home\n100% caf\xC3\xA9 \xE2\x98\x85\n"},
      {"2\x1B]52;c;aGk=\x07\x1B[2J\n", "2%1B]52;c;aGk=%07%1B[2J\n"},
      {"3a\tb\x01\x1A\x7F\n", "3a%09b%01%1A%7F\n"},
      // A C1 control in UTF-8 (U+009B, the one-byte CSI), lone bytes, a
      // sequence cut short, and U+FFFE.
      {"1\xC2\x9B"
       "1m \xFF\x9B \xE2\x98 \xEF\xBF\xBE\n",
       "1%C2%9B1m %FF%9B %E2%98 %EF%BF%BE\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shownOnTerminal(c.file), c.shown) << c.shown;
  }
}

}  // namespace
}  // namespace control
