#include "plot/picture_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/svg_document.h"

namespace plot {
namespace {

// At 10 px an ASCII character is 6.1 px wide.
TEST(PictureText, ClipsToTheWidthWithAnEllipsis) {
  EXPECT_EQ(clipped("Planet 1", 48.8, 10), "Planet 1");  // 48.8 px exactly
  EXPECT_EQ(clipped("Planet 12", 48.8, 10), "Planet\xE2\x80\xA6");
  EXPECT_LE(textWidth(clipped("Planet 12", 48.8, 10), 10), 48.8);
  // Never inside a UTF-8 sequence: e-acute is one character of 10 px.
  EXPECT_EQ(clipped("\xC3\xA9\xC3\xA9\xC3\xA9", 25, 10), "\xC3\xA9\xE2\x80\xA6");
  EXPECT_EQ(clipped("anything", 5, 10), "");
}

TEST(PictureText, WrapsAtBlanksWithinTheWidth) {
  const std::vector<std::string> lines = wrapped("one two three four", 62, 10);  // 10 characters
  EXPECT_EQ(lines, (std::vector<std::string>{"one two", "three four"}));
  const std::vector<std::string> long_word = wrapped("abcdefghijklmnop qr", 62, 10);
  EXPECT_EQ(long_word, (std::vector<std::string>{"abcdefghij", "klmnop qr"}));
  for (const std::string& line : wrapped("a  b   c", 12, 10)) {
    EXPECT_LE(textWidth(line, 10), 12) << line;
  }
  EXPECT_TRUE(wrapped("", 60, 10).empty());
}

}  // namespace
}  // namespace plot
