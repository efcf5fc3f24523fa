#include "output/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "output/number_forms_test_support.h"
#include "output/number_text_reference_test_support.h"

namespace output {
namespace {

// Inputs are bit patterns: the single nearest to the decimal in the comment.
struct Case {
  std::uint32_t bits;
  const char* str;
};

float single(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}

std::string formatted(float value) {
  NumberBuffer buffer{};
  formatStr(value, buffer);
  return {buffer.text, buffer.length};
}

void expectForms(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const float value = single(c.bits);
    SCOPED_TRACE(testing::Message() << "bits 0x" << std::hex << c.bits);
    EXPECT_EQ(strForm(value), c.str);
    EXPECT_EQ(printForm(value), std::string(c.str) + " ");
    EXPECT_EQ(formatted(value), c.str);
  }
}

TEST(NumberText, ValueTable) {
  expectForms({
      {0x00000000U, " 0"},             // 0
      {0x80000000U, " 0"},             // -0
      {0x3F800000U, " 1"},             // 1
      {0xBF800000U, "-1"},             // -1
      {0x41E00000U, " 28"},            // 28
      {0x3F000000U, " .5"},            // 0.5
      {0xBE800000U, "-.25"},           // -0.25
      {0x3DCCCCCDU, " .1"},            // 0.1
      {0x3C23D70AU, " .01"},           // 0.01
      {0x3FC00000U, " 1.5"},           // 1.5
      {0xC14587DDU, "-12.34567"},      // -12.34567
      {0x42F6E9E0U, " 123.4568"},      // 123.456789
      {0x4996B438U, " 1234567"},       // 1234567
      {0x4B18967FU, " 9999999"},       // 9999999
      {0x4B189680U, " 1E+07"},         // 10000000
      {0x4B3C614EU, " 1.234568E+07"},  // 12345678
      {0x7F7FFFFFU, " 3.402823E+38"},  // 3.4028235E+38
      {0x4996B434U, " 1234567"},       // 1234566.5
      {0x47F12020U, " 123456.3"},      // 123456.25
      {0x3FFFFFFFU, " 2"},             // 1.9999999
      {0x3F7FFFFFU, " .9999999"},      // 0.99999994
      {0x43B3FFFFU, " 360"},           // 359.99998
      {0x3DFCD6DEU, " .1234567"},      // 0.1234567
      {0x3C4A457EU, " 1.234567E-02"},  // 0.01234567
      {0x3D51DB54U, " 5.123456E-02"},  // 0.05123456
      {0x3D51B717U, " .0512"},         // 0.0512
      {0x33D6BF95U, " .0000001"},      // 0.0000001
      {0x3593A3B6U, " .0000011"},      // 0.0000011
      {0x34210FB0U, " 1.5E-07"},       // 0.00000015
      {0x3AA1D132U, " 1.234567E-03"},  // 0.001234567
      {0xB74F2049U, "-1.234568E-05"},  // -0.000012345678
      {0x00000001U, " 1.401298E-45"},  // 1.4E-45
      {0x3EAAAAABU, " .3333333"},      // 0.3333333333
      {0x3F2AAAABU, " .6666667"},      // 0.6666666666
  });
}

TEST(NumberText, NotationIsChosenAfterRounding) {
  expectForms({
      {0x3C23D70AU, " .01"},           // 0.0099999998
      {0x33D6BF95U, " .0000001"},      // 0.000000099999999
      {0x33D6BF87U, " 9.99999E-08"},   // 0.0000000999999
      {0x3FFFFFFFU, " 2"},             // 1.9999999
      {0x43B3FFFFU, " 360"},           // 359.99998
      {0x4B18967FU, " 9999999"},       // 9999999, the largest fixed whole number
      {0xCB189680U, "-1E+07"},         // -10000000
      {0x3C23D70BU, " .01"},           // 0.010000001
      {0x3C23D709U, " 9.999999E-03"},  // 0.009999999
  });
}

TEST(NumberText, ZeroHasNoSignAndNoPoint) {
  expectForms({{0x00000000U, " 0"}, {0x80000000U, " 0"}});
}

TEST(NumberText, ExtremesUseTwoExponentDigits) {
  expectForms({
      {0x7F7FFFFFU, " 3.402823E+38"},  // largest finite
      {0xFF7FFFFFU, "-3.402823E+38"},  // most negative finite
      {0x00000001U, " 1.401298E-45"},  // smallest subnormal
      {0x80000001U, "-1.401298E-45"},  // its negative
      {0x007FFFFFU, " 1.175494E-38"},  // largest subnormal
      {0x00800000U, " 1.175494E-38"},  // smallest normal
      {0x00000002U, " 2.802597E-45"},  // second subnormal
  });
}

// A half at the eighth digit goes away from zero for either sign.
TEST(NumberText, SevenDigitTiesRoundAwayFromZero) {
  // n + 0.5 is exact for every n below 2^23.
  for (std::uint32_t n = 1'000'000; n < 8'388'608; n += 9973) {
    const auto value = static_cast<float>(n) + 0.5F;
    EXPECT_EQ(strForm(value), " " + std::to_string(n + 1)) << n;
    EXPECT_EQ(strForm(-value), "-" + std::to_string(n + 1)) << n;
  }
  expectForms({
      {0x47F12020U, " 123456.3"},      // 123456.25
      {0xC7F12020U, "-123456.3"},      // -123456.25
      {0x47F12060U, " 123456.8"},      // 123456.75
      {0x3E000000U, " .125"},          // 0.125 has only three digits
      {0x3B000000U, " 1.953125E-03"},  // 2^-9 = 0.001953125, exact in 7 digits
      {0x3A000000U, " 4.882813E-04"},  // 2^-11 = 0.00048828125, a tie at the eighth
  });
}

// Whole numbers from 10^7 to 2^24 that end in 5 are exact ties at the eighth
// digit seen through 10^-1, the one power of ten that a tie meets and that
// no binary word holds exactly: the scaling must not land them below the half.
TEST(NumberText, TiesAboveTenMillionRoundUp) {
  expectForms({
      {0x4B3C614BU, " 1.234568E+07"},  // 12345675
      {0xCB3C614BU, "-1.234568E+07"},  // -12345675
      {0x4B189685U, " 1.000001E+07"},  // 10000005
      {0x4B465D3BU, " 1.3E+07"},       // 12999995: the carry runs to the second digit
      {0x4B7FFFF5U, " 1.677721E+07"},  // 16777205
      {0x4B7FFFFFU, " 1.677722E+07"},  // 16777215, the largest odd whole single
  });
  for (std::uint32_t n = 10'000'005; n < 16'777'216; n += 10 * 997) {
    const auto value = static_cast<float>(n);
    EXPECT_EQ(strForm(value), reference::strForm(value)) << n;
  }
}

// Exact ties on the way to sixteen digits, and the narrow case where that
// stage decides: a value less than half a unit of the sixteenth digit below a
// seven-digit half-way point. No single lies that close (the full sweep
// counts them), so the rule is shown on digit strings of the reference, which
// the sweep holds the fast code to.
TEST(NumberText, SixteenDigitStage) {
  // 2^-24 = 5.9604644775390625E-08: seventeen digits ending in 5, a tie that
  // cannot reach the seventh digit whichever way it goes.
  // The singles that come closest from below to a seven-digit half-way
  // point: an eighth digit 4, then seven nines, one nine short of where the
  // sixteen digits would carry into the eighth.
  expectForms({
      {0x33800000U, " 5.960464E-08"},
      {0x36AFC14FU, " 5.23791E-06"},   // 5.2379104999999981...E-06
      {0x651F8DB3U, " 4.709188E+22"},  // 47091884999999964053504
      // The longest run the full sweep finds, an eighth digit 4 and seven 9s:
      // 1E-9 units of the seventh digit is all the room there is below a half.
      {0x10273026U, " 3.297203E-29"},  // 3.29720349999999257...E-29
      {0x2DDFE2D3U, " 2.545289E-11"},  // 2.54528949999999198...E-11
  });

  struct DigitCase {
    const char* exact;
    const char* seven;
    int point;
  };
  for (const DigitCase c : {
           // Just below the half-way point 1234567.5, by less than half a
           // unit of the sixteenth digit: up.
           DigitCase{"12345674999999999", "1234568", 7},
           DigitCase{"123456749999999995", "1234568", 7},
           // An exact tie at the seventeenth digit after a 9 goes up (to even).
           DigitCase{"12345674999999995", "1234568", 7},
           // Half a unit or more below: down.
           DigitCase{"12345674999999994", "1234567", 7},
           DigitCase{"1234567499999999", "1234567", 7},
           // The carry out of the first digit moves the point.
           DigitCase{"99999994999999999", "1", 8},
       }) {
    // Seven digits in front of the point: 1234567.4999...
    const int exponent = 7 - static_cast<int>(std::string(c.exact).size());
    const reference::Rounded r = reference::roundTwice({c.exact, exponent});
    EXPECT_EQ(r.digits, c.seven) << c.exact;
    EXPECT_EQ(r.point, c.point) << c.exact;
  }
}

// Bit patterns that cover every exponent (subnormals included), both ends of
// each binade, a prime-stride walk over all patterns, and the singles next to
// each power of ten and each seven-digit rounding threshold.
std::vector<std::uint32_t> samplePatterns() {
  std::vector<std::uint32_t> patterns;
  std::uint32_t mix = 12345;
  for (std::uint32_t biased = 0; biased < 255; ++biased) {
    for (std::uint32_t fraction : {0U, 1U, 2U, 0x400000U, 0x7FFFFEU, 0x7FFFFFU}) {
      patterns.push_back(biased << 23U | fraction);
    }
    for (int i = 0; i < 64; ++i) {
      mix = mix * 1664525U + 1013904223U;
      patterns.push_back(biased << 23U | (mix >> 9U));
    }
  }
  for (std::uint64_t bits = 7; bits < (std::uint64_t{1} << 32); bits += 40'009) {
    patterns.push_back(static_cast<std::uint32_t>(bits));
  }
  for (int k = -45; k <= 38; ++k) {
    for (const char* mantissa : {"1", "9.9999995", "9.999999", "1.0000005", "5"}) {
      const std::string text = std::string(mantissa) + "e" + std::to_string(k);
      const float nearest = std::strtof(text.c_str(), nullptr);
      if (!std::isfinite(nearest) || nearest == 0) {
        continue;
      }
      const auto bits = std::bit_cast<std::uint32_t>(nearest);
      for (std::uint32_t d = 0; d < 5; ++d) {
        patterns.push_back(bits + d);
        patterns.push_back(bits - d);
      }
    }
  }
  return patterns;
}

TEST(NumberText, MatchesSlowReferenceOnSample) {
  int compared = 0;
  for (const std::uint32_t bits : samplePatterns()) {
    if ((bits & 0x7F800000U) == 0x7F800000U) {
      continue;  // infinities and undefined values never reach the forms
    }
    const float value = single(bits);
    const std::string expected = reference::strForm(value);
    ASSERT_EQ(strForm(value), expected) << "bits 0x" << std::hex << bits;
    ASSERT_EQ(printForm(value), expected + " ") << "bits 0x" << std::hex << bits;
    ++compared;
  }
  EXPECT_GT(compared, 100'000);
}

// What a reader of the text gets back: strtod rounds the decimal correctly,
// and the printed value must be that double, or within a few ulps of it out
// at the ends of the range where the power of ten is not exact.
TEST(NumberText, PrintedValueIsWhatTheTextReadsAs) {
  for (const std::uint32_t bits : samplePatterns()) {
    if ((bits & 0x7F800000U) == 0x7F800000U) {
      continue;
    }
    const float value = single(bits);
    const double read = std::strtod(strForm(value).c_str(), nullptr);
    const double printed = printedValue(value);
    const float magnitude = std::fabs(value);
    if (magnitude >= 1e-15F && magnitude < 1e29F) {
      ASSERT_EQ(printed, read) << "bits 0x" << std::hex << bits << " " << strForm(value);
    } else {
      ASSERT_LE(std::fabs(printed - read), 1e-15 * std::fabs(read))
          << "bits 0x" << std::hex << bits << " " << strForm(value);
    }
  }
  EXPECT_EQ(printedValue(0.0F), 0.0);
  EXPECT_EQ(printedValue(single(0x3DCCCCCDU)), 0.1);         // .1, not the single's 0.100000001
  EXPECT_EQ(printedValue(single(0xC1B0CCCDU)), -22.1);       // -22.1
  EXPECT_EQ(printedValue(single(0x4B3C614EU)), 12345680.0);  // 1.234568E+07
}

TEST(NumberText, SlowReferenceExpandsExactly) {
  // The reference itself, on values whose expansion is known by hand.
  EXPECT_EQ(reference::exactExpansion(0.1F).digits, "100000001490116119384765625");
  EXPECT_EQ(reference::exactExpansion(0.1F).exponent, -27);
  EXPECT_EQ(reference::exactExpansion(3.0F * 1024 * 1024 * 1024).digits, "3221225472");
  EXPECT_EQ(reference::exactExpansion(single(0x00000001U)).digits.size(), 105U);
}

}  // namespace
}  // namespace output
