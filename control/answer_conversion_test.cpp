/*
 * Checks the conversion of typed answer lines from tables of a line and its expected result. Text
 * rows compare acceptance and the text kept; number rows go through expectNumbers, which compares
 * the status and, for accepted rows, the exact bit pattern of the single. The tables cover the
 * grammar first, then marks, radix forms, rounding and range limits, and lines of full length.
 * Failures are reported with the line in brackets, so blanks at its ends can be seen.
 */
#include "control/answer_conversion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace control {
namespace {

// Patterns tell neighbouring singles and the two zeros apart, which a comparison by value would
// not do for 0 and -0.
constexpr std::uint32_t bits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

// Lets a failed comparison print the status by name instead of as a raw byte.
std::string statusName(AnswerStatus status) {
  switch (status) {
    case AnswerStatus::Accepted:
      return "Accepted";
    case AnswerStatus::Refused:
      return "Refused";
    case AnswerStatus::Overflow:
      return "Overflow";
    case AnswerStatus::TypeMismatch:
      return "TypeMismatch";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}

struct TextCase {
  std::string_view line;
  bool accepted;
  std::string_view text;
};

TEST(AnswerConversion, TextAnswers) {
  // The first quote after the opening one closes the text, so in the last row the extra quote is
  // left over and the line is refused; a doubled quote is no escape. Refused rows expect an empty
  // text as well.
  const TextCase cases[] = {
      {"", true, ""},
      {"     ", true, ""},
      {"  Sol  ", true, "Sol"},
      {"Alpha Centauri", true, "Alpha Centauri"},
      {"\"  Sol  \"", true, "  Sol  "},
      {"   \"a  b\"   ", true, "a  b"},
      {"\"Sol, the sun\"", true, "Sol, the sun"},
      {"\"Sol, the sun", true, "Sol, the sun"},  // no closing quote: to the end
      {"\"", true, ""},
      {"\"\"", true, ""},
      {"Sol \"Prime\"", true, "Sol \"Prime\""},  // a quote not first is ordinary
      {"a\"", true, "a\""},
      {"\x01\xB0 x", true, "\x01\xB0 x"},
      {"Sol, the sun", false, ""},
      {"Sol,", false, ""},
      {",", false, ""},
      {"  , Sol", false, ""},
      {"\"Sol\" x", false, ""},
      {"\"Sol\",", false, ""},
      {"\"Sol\"\"", false, ""},
  };
  for (const TextCase& c : cases) {
    const TextAnswer answer = convertTextAnswer(c.line);
    EXPECT_EQ(answer.status == AnswerStatus::Accepted, c.accepted) << '[' << c.line << ']';
    EXPECT_EQ(answer.text, c.text) << '[' << c.line << ']';
  }
}

TEST(AnswerConversion, TextAnswerOfFullLengthIsKeptWhole) {
  // 253 characters and two quotes make 255 bytes, the longest line a prompt hands over.
  const std::string line = "\"" + std::string(253, 'x') + "\"";
  EXPECT_EQ(convertTextAnswer(line).text, std::string(253, 'x'));
  const std::string plain(255, 'y');
  EXPECT_EQ(convertTextAnswer(plain).text, plain);
}

struct NumberCase {
  std::string_view line;
  AnswerStatus status;
  std::uint32_t bits = 0;  // the single's bit pattern when accepted
};

constexpr AnswerStatus kAccepted = AnswerStatus::Accepted;
constexpr AnswerStatus kRefused = AnswerStatus::Refused;
constexpr AnswerStatus kOverflow = AnswerStatus::Overflow;
constexpr AnswerStatus kMismatch = AnswerStatus::TypeMismatch;

// The expectations do not stop the loop, so one run reports all the rows that differ. The value of
// a row that is not accepted is left unchecked.
void expectNumbers(const NumberCase* first, const NumberCase* last) {
  for (const NumberCase* c = first; c != last; ++c) {
    const NumberAnswer answer = convertNumberAnswer(c->line);
    EXPECT_EQ(statusName(answer.status), statusName(c->status)) << '[' << c->line << ']';
    if (c->status == kAccepted) {
      EXPECT_EQ(bits(answer.value), c->bits) << '[' << c->line << "] gave " << answer.value
                                             << std::hex << " bits 0x" << bits(answer.value);
    }
  }
}

TEST(AnswerConversion, DecimalNumbers) {
  // Blanks are skipped between any two characters, so "1 . 5 e 1" is read as 1.5e1. A D exponent
  // is handed on as an e: "25d-1" becomes "25e-1", which is 2.5.
  const NumberCase cases[] = {
      {"42", kAccepted, bits(42.0F)},
      {"   42   ", kAccepted, bits(42.0F)},
      {"-5", kAccepted, bits(-5.0F)},
      {"- 5", kAccepted, bits(-5.0F)},
      {"+7", kAccepted, bits(7.0F)},
      {"1 000", kAccepted, bits(1000.0F)},
      {"1 2 3", kAccepted, bits(123.0F)},
      {"1 . 5 e 1", kAccepted, bits(15.0F)},
      {".5", kAccepted, bits(0.5F)},
      {"5.", kAccepted, bits(5.0F)},
      {"3e2", kAccepted, bits(300.0F)},
      {"1.5E+1", kAccepted, bits(15.0F)},
      {"25d-1", kAccepted, bits(2.5F)},
      {"1E0000000000000000000000000001", kAccepted, bits(10.0F)},
      {"0.1", kAccepted, 0x3DCCCCCDU},
      {"2D-1", kAccepted, 0x3E4CCCCDU},
  };
  expectNumbers(std::begin(cases), std::end(cases));
}

TEST(AnswerConversion, NumbersWithoutDigitsReadAsZero) {
  // Without a mantissa digit the value is plain 0 whatever sign or exponent was typed, so "-"
  // expects pattern 0 and not that of -0. An exponent letter without digits counts as exponent 0,
  // which leaves "3E" at 3.
  const NumberCase cases[] = {
      {"", kAccepted, 0},
      {"    ", kAccepted, 0},
      {".", kAccepted, 0},
      {"-", kAccepted, 0},
      {"+", kAccepted, 0},
      {"3E", kAccepted, bits(3.0F)},
      {"3E+", kAccepted, bits(3.0F)},
      {"E5", kAccepted, 0},
      {"-.e7", kAccepted, 0},
      {"%", kAccepted, 0},
  };
  expectNumbers(std::begin(cases), std::end(cases));
}

TEST(AnswerConversion, LeftOverCharactersRefuseTheLine) {
  // Left-over characters are looked for before marks and range, so "1E39x" is refused although
  // 1E39 alone overflows. In "5&H10" the "&" is taken as the type mark of 5, which leaves "H10"
  // over.
  const NumberCase cases[] = {
      {"abc", kRefused},   {"12abc", kRefused}, {"1.2.3", kRefused},   {"1.2 .3", kRefused},
      {"1e2x", kRefused},  {"1,5", kRefused},   {"1 2 3x", kRefused},  {"--5", kRefused},
      {"1-2", kRefused},   {"1E+-5", kRefused}, {"1E5.3", kRefused},   {"5%%", kRefused},
      {"5 % x", kRefused}, {"5!#", kRefused},   {"dog", kRefused},     {"5&H10", kRefused},
      {"1.5%x", kRefused}, {"1E39x", kRefused}, {"1 E39 x", kRefused},
  };
  expectNumbers(std::begin(cases), std::end(cases));
}

TEST(AnswerConversion, TypeMarks) {
  // A "%" or "&" needs a number written without point or exponent, so "5.%" and "5E0%" mismatch
  // though both are worth 5. The mark is checked before the range of a single, which makes "1E39%"
  // a mismatch and not an overflow, and on the double, so 2147483647 passes before it rounds up.
  const NumberCase cases[] = {
      {"7!", kAccepted, bits(7.0F)},
      {"7 #", kAccepted, bits(7.0F)},
      {"2.5#", kAccepted, bits(2.5F)},
      {"-5%", kAccepted, bits(-5.0F)},
      {"32767%", kAccepted, bits(32767.0F)},
      {"-32768 %", kAccepted, bits(-32768.0F)},
      {"00032767%", kAccepted, bits(32767.0F)},
      {"-2147483648&", kAccepted, bits(-2147483648.0F)},
      {"2147483647&", kAccepted, 0x4F000000U},  // rounds to 2^31 as a single
      {"1.5%", kMismatch},
      {"40000%", kMismatch},
      {"32768%", kMismatch},
      {"-32769%", kMismatch},
      {"5.%", kMismatch},
      {"5E0%", kMismatch},
      {"1E39%", kMismatch},
      {"2147483648&", kMismatch},
      {"1.0&", kMismatch},
      {"99999999999999999999999999999%", kMismatch},
  };
  expectNumbers(std::begin(cases), std::end(cases));
}

TEST(AnswerConversion, HexadecimalAndOctalNumbers) {
  // Up to 0xFFFF the digits are a signed 16-bit pattern, so &HFFFF is -1, while &H10000 is 65536
  // and too large for "%". &HFFFF8000 is a 32-bit pattern worth -32768, which "%" takes. Blanks
  // are not skipped inside this form: "&H 10" has no digits, and "&H10 %" has its mark too late.
  // "-&H10" starts with a sign, so it is read as a decimal and its "H10" is left over.
  const NumberCase cases[] = {
      {"&H10", kAccepted, bits(16.0F)},
      {"  &h1f  ", kAccepted, bits(31.0F)},
      {"&17", kAccepted, bits(15.0F)},
      {"&O17", kAccepted, bits(15.0F)},
      {"&o17", kAccepted, bits(15.0F)},
      {"&H7FFF", kAccepted, bits(32767.0F)},
      {"&HFFFF", kAccepted, bits(-1.0F)},
      {"&H8000", kAccepted, bits(-32768.0F)},
      {"&177777", kAccepted, bits(-1.0F)},
      {"&H10000", kAccepted, bits(65536.0F)},
      {"&HFFFFFFFF", kAccepted, bits(-1.0F)},
      {"&H80000000", kAccepted, bits(-2147483648.0F)},
      {"&H0000000000010", kAccepted, bits(16.0F)},
      {"&HFFFF%", kAccepted, bits(-1.0F)},
      {"&HFFFF8000%", kAccepted, bits(-32768.0F)},
      {"&H10000&", kAccepted, bits(65536.0F)},
      {"&H10!", kAccepted, bits(16.0F)},
      {"&H10000%", kMismatch},
      {"&H100000000", kOverflow},
      {"&O40000000000", kOverflow},
      {"&", kRefused},
      {"&H", kRefused},
      {"&O", kRefused},
      {"&8", kRefused},
      {"&H%", kRefused},
      {"&H1G", kRefused},
      {"&H 10", kRefused},
      {"&H10 %", kRefused},
      {"&H10 5", kRefused},
      {"-&H10", kRefused},
      {"&H100000000x", kRefused},
  };
  expectNumbers(std::begin(cases), std::end(cases));
}

// The decimal is rounded to the nearest double first and that double to the
// nearest single, with ties to even at both steps.
TEST(AnswerConversion, RoundingToSingle) {
  // The halfway point between the largest single and 2^128 lies between 3.40282356E38 and
  // 3.40282357E38, so the first rounds down to the largest single and the second overflows. In the
  // last row the exponent outweighs the zeros after the point, so a value out of double's range
  // must still count as too large and not as too small.
  const NumberCase cases[] = {
      {"16777217", kAccepted, 0x4B800000U},  // tie between 2^24 and 2^24 + 2: even
      {"16777219", kAccepted, 0x4B800002U},  // tie: the even one is above
      // Just above the single tie 1 + 2^-24, but its nearest double is that tie.
      {"1.0000000596046447753906250000000001", kAccepted, 0x3F800000U},
      {"1.0000000596046449", kAccepted, 0x3F800001U},  // nearest double is above the tie
      {"3.4028235E+38", kAccepted, 0x7F7FFFFFU},
      {"3.40282356E38", kAccepted, 0x7F7FFFFFU},
      {"-3.4028235E38", kAccepted, 0xFF7FFFFFU},
      {"3.40282357E38", kOverflow},
      {"3.4028236E38", kOverflow},
      {"3.5E38", kOverflow},
      {"-3.5E38", kOverflow},
      {"1E39", kOverflow},
      {"1D400", kOverflow},
      {"-1D400", kOverflow},
      {"1E99999999999999999999", kOverflow},
      {"0.00000000000000000001E330", kOverflow},
  };
  expectNumbers(std::begin(cases), std::end(cases));
}

TEST(AnswerConversion, TinyMagnitudesFadeThroughSubnormalsToZero) {
  // For "1E-400" the conversion to double is out of range with a decimal order of -399, which
  // selects zero instead of infinity. A zero mantissa stays zero under a huge exponent.
  const NumberCase cases[] = {
      {"1.17549435E-38", kAccepted, 0x00800000U},  // smallest normal
      {"1E-40", kAccepted, 0x000116C2U},
      {"1.4E-45", kAccepted, 0x00000001U},
      {"0.71E-45", kAccepted, 0x00000001U},  // above half the smallest subnormal
      {"0.7E-45", kAccepted, 0x00000000U},   // below it
      {"1E-50", kAccepted, 0x00000000U},
      {"1E-400", kAccepted, 0x00000000U},  // below even double's range
      {"1E-99999999999999999999", kAccepted, 0x00000000U},
      {"0E99999", kAccepted, 0x00000000U},
  };
  expectNumbers(std::begin(cases), std::end(cases));
  // A tiny negative number fades to -0, whose pattern is 0x80000000, so it is compared by value,
  // where -0 equals 0.
  EXPECT_EQ(convertNumberAnswer("-1E-50").value, 0.0F);
}

TEST(AnswerConversion, NumbersOfFullLineLength) {
  // 255 nines still fit a double, at about 1E255, so this overflow comes from the limit of a
  // single.
  EXPECT_EQ(convertNumberAnswer(std::string(255, '9')).status, kOverflow);
  EXPECT_EQ(bits(convertNumberAnswer("." + std::string(254, '0')).value), 0U);
  // Leading zeros add nothing to the value, however many there are.
  const NumberAnswer one = convertNumberAnswer(std::string(254, '0') + "1");
  EXPECT_EQ(one.status, kAccepted);
  EXPECT_EQ(one.value, 1.0F);
}

}  // namespace
}  // namespace control
