/*
 * Checks the byte-to-glyph table by samples and by a sweep over all 256 bytes, and the UTF-8
 * encoder on its own.
 */
#include "platform/screen/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

TEST(Cp437, KnownGlyphs) {
  EXPECT_EQ(cp437CodePoint(0x00), U' ');
  EXPECT_EQ(cp437CodePoint(0x01), U'\u263A');
  EXPECT_EQ(cp437CodePoint(0x0D), U'\u266A');
  EXPECT_EQ(cp437CodePoint(0x1A), U'\u2192');
  EXPECT_EQ(cp437CodePoint(0x20), U' ');
  EXPECT_EQ(cp437CodePoint('A'), U'A');
  EXPECT_EQ(cp437CodePoint('~'), U'~');
  EXPECT_EQ(cp437CodePoint(0x7F), U'\u2302');
  EXPECT_EQ(cp437CodePoint(0x80), U'\u00C7');
  EXPECT_EQ(cp437CodePoint(0x82), U'\u00E9');
  EXPECT_EQ(cp437CodePoint(0x9E), U'\u20A7');
  EXPECT_EQ(cp437CodePoint(0xB0), U'\u2591');
  EXPECT_EQ(cp437CodePoint(0xC9), U'\u2554');
  EXPECT_EQ(cp437CodePoint(0xDB), U'\u2588');
  EXPECT_EQ(cp437CodePoint(0xE1), U'\u00DF');
  EXPECT_EQ(cp437CodePoint(0xF8), U'\u00B0');
  EXPECT_EQ(cp437CodePoint(0xFE), U'\u25A0');
}

TEST(Cp437, NoByteShowsAsAControlCode) {
  // Bytes 0x00 and 0x20 both give U+0020, so 255 distinct values mean that 0xFF has a blank of its
  // own.
  std::set<char32_t> distinct;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = cp437CodePoint(static_cast<unsigned char>(byte));
    EXPECT_GE(glyph, U' ') << byte;
    // 0x7F to 0x9F are DEL and the C1 control codes.
    EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << byte;
    EXPECT_LT(glyph, 0x10000U) << byte;
    distinct.insert(glyph);
  }
  // Only 0x00 shares its glyph (the blank) with another byte.
  EXPECT_EQ(distinct.size(), 255U);
}

TEST(Cp437, Utf8Encoding) {
  struct Case {
    char32_t codePoint;
    std::string bytes;
  };
  // Covers each UTF-8 length from 1 to 4 bytes; the last code point lies beyond what the table may
  // return.
  const Case cases[] = {
      {U'A', "A"},
      {U'\u00E9', "\xC3\xA9"},
      {U'\u263A', "\xE2\x98\xBA"},
      {U'\u2588', "\xE2\x96\x88"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    // Starts non-empty, so an encoder that overwrote its output would fail.
    std::string out = "x";
    appendUtf8(out, c.codePoint);
    EXPECT_EQ(out, "x" + c.bytes) << static_cast<std::uint32_t>(c.codePoint);
  }
}

}  // namespace
}  // namespace platform
