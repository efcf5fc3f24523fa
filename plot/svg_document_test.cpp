#include "plot/svg_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plot {
namespace {

// A stand-in for the code page 437 table: byte 1 is the smiling face, 0x82
// e-acute, everything else U+2592 (a shade), so each case shows which rule
// applied.
char32_t glyph(unsigned char byte) {
  switch (byte) {
    case 0x01:
      return U'\u263A';
    case 0x82:
      return U'\u00E9';
    case 0x1A:
      return U'\u2192';
    default:
      return U'\u2592';
  }
}

std::string asText(std::string_view bytes) {
  SvgDocument doc(glyph);
  doc.text(bytes);
  return doc.str();
}

std::string asAttribute(std::string_view bytes) {
  SvgDocument doc(glyph);
  doc.start("t").attribute("a", bytes).close();
  return doc.str();
}

TEST(SvgDocument, TextBecomesCharactersXmlAllows) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"Vega", "Vega"},
      {"a & b < c > d", "a &amp; b &lt; c &gt; d"},
      {"say \"hi\"", "say \"hi\""},
      {"caf\xC3\xA9", "caf\xC3\xA9"},                            // valid UTF-8 stays
      {"\xE2\x98\x85 star", "\xE2\x98\x85 star"},                // U+2605
      {"\xF0\x9F\x8C\x8D", "\xF0\x9F\x8C\x8D"},                  // U+1F30D
      {"caf\x82", "caf\xC3\xA9"},                                // a stray byte: its glyph
      {"\x01smile", "\xE2\x98\xBAsmile"},                        // a control character too
      {"end\x1A", "end\xE2\x86\x92"},                            // Ctrl-Z
      {"\xC3", "\xE2\x96\x92"},                                  // a sequence cut short
      {"\xED\xA0\x80", "\xE2\x96\x92\xE2\x96\x92\xE2\x96\x92"},  // a surrogate is no UTF-8
      {"\xEF\xBF\xBE", "\xEF\xBF\xBD"},                          // U+FFFE, valid UTF-8, not XML
      {"tab\there", "tab\xE2\x96\x92here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(asText(c.bytes), c.text);
  }
  EXPECT_EQ(asAttribute("a \"b\" & <c>"), "<t a=\"a &quot;b&quot; &amp; &lt;c&gt;\"/>\n");
}

TEST(SvgDocument, ElementsCloseInTheOrderTheyOpened) {
  SvgDocument doc(glyph);
  doc.start("svg").attribute("width", 100.0).open();
  EXPECT_FALSE(doc.complete());
  doc.start("g").attribute("id", "view");
  doc.start("circle").attribute("cx", 1.26, 1).attribute("r", 4.0).close();
  doc.start("title").text("A & B").close();
  doc.close();
  doc.close();
  EXPECT_TRUE(doc.complete());
  EXPECT_EQ(doc.str(),
            "<svg width=\"100\"><g id=\"view\"><circle cx=\"1.3\" r=\"4\"/>"
            "<title>A &amp; B</title></g></svg>\n");
}

TEST(SvgDocument, NumbersAreShortAndFixed) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0, 1, "0"},       {-0.0, 1, "0"},      {-0.04, 1, "0"},
      {12.0, 1, "12"},   {12.34, 1, "12.3"},  {12.35, 2, "12.35"},
      {-3.5, 1, "-3.5"}, {1e6, 1, "1000000"}, {0.000123, 6, "0.000123"},
      {2.5, 0, "2"},     {99.99, 1, "100"},
  };
  for (const Case& c : cases) {
    SvgDocument doc(glyph);
    doc.number(c.value, c.decimals);
    EXPECT_EQ(doc.str(), c.text) << c.value;
  }
}

TEST(SvgDocument, TextWidthNeverFallsShort) {
  EXPECT_DOUBLE_EQ(textWidth("Vega", 10), 24.4);
  EXPECT_DOUBLE_EQ(textWidth("", 10), 0.0);
  EXPECT_DOUBLE_EQ(textWidth("caf\xC3\xA9", 10), 28.3);  // e-acute counts a whole em
  EXPECT_DOUBLE_EQ(textWidth("\x82\x01", 10), 20.0);     // as do glyphs of stray bytes
}

}  // namespace
}  // namespace plot
