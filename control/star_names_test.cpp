/*
 * Runs the name search over small texts held in the tests, and the escape reading by itself. Two
 * helpers build a new search for each question, since a match once found stays set and would
 * answer for the next name too.
 */
#include "control/star_names.h"

#include <gtest/gtest.h>

namespace control {
namespace {

bool inNameList(std::string_view name, std::string_view text) {
  StarNameSearch search(name);
  search.searchNameList(text);
  return search.found();
}

bool inStarCatalog(std::string_view name, std::string_view text) {
  StarNameSearch search(name);
  search.searchStarCatalog(text);
  return search.found();
}

TEST(StarNames, NameListGivesEveryNameButTheNumber) {
  // Covers a CR LF end, an LF end, an empty line and a last line with no end.
  constexpr std::string_view kList =
      "32349:Sirius:ALF CMa:9 CMa\r\n71683:Rigil Kentaurus\n\n70890:Proxima Cen";
  for (const char* name : {"Sirius", "ALF CMa", "9 CMa", "Rigil Kentaurus", "Proxima Cen"}) {
    EXPECT_TRUE(inNameList(name, kList)) << name;
  }
  for (const char* name : {"32349", "70890", "Sirius:ALF CMa", "Rigil Kentaurus\r"}) {
    EXPECT_FALSE(inNameList(name, kList)) << name;
  }
}

TEST(StarNames, StarCatalogGivesEachEntrysNames) {
  constexpr std::string_view kCatalog =
      "# \"Commented\" { }\n"
      "\"Gliese 581:GJ 581\" { RA 1 Dec 2 Distance 20 SpectralType \"M3V\" AbsMag 11 }\n"
      "Barycenter 12345 \"Pair\" { RA 1 Dec 2 Distance 3 }\n"
      "Modify \"Sol\" { InfoURL \"http://x/\" }\n"
      "Star \"Esc \\\"q\\\" \\u00e9\"\n{\n  Position [ 1 2 3 ]  # \"Nope\"\n"
      "  Texture \"inner.jpg\"\n  SpectralType \"K0\" AbsMag 4 }\n";
  for (const char* name : {"Gliese 581", "GJ 581", "Pair", "Sol", "Esc \"q\" \xc3\xa9"}) {
    EXPECT_TRUE(inStarCatalog(name, kCatalog)) << name;
  }
  // These stand in comments or inside braces, except the last, which is two names that are split
  // at the colon before comparing.
  for (const char* name :
       {"Commented", "M3V", "inner.jpg", "Nope", "K0", "http://x/", "Gliese 581:GJ 581"}) {
    EXPECT_FALSE(inStarCatalog(name, kCatalog)) << name;
  }
}

TEST(StarNames, MatchWithoutRegardToCase) {
  EXPECT_TRUE(inStarCatalog("VORNSTAR", "\"Vornstar\" { }"));
  EXPECT_TRUE(inNameList("vornstar", "1:VornStar"));
  EXPECT_FALSE(inStarCatalog("Vornstar ", "\"Vornstar\" { }"));
  EXPECT_FALSE(inStarCatalog("Vornsta", "\"Vornstar\" { }"));
}

TEST(StarNames, UnescapedStringReadsTheCatalogsEscapes) {
  EXPECT_EQ(unescapedString("a\\\\b\\\"c\\u002ad\\u2663"), "a\\b\"c*d\xe2\x99\xa3");
  EXPECT_EQ(unescapedString("plain \xc3\xa9"), "plain \xc3\xa9");
}

}  // namespace
}  // namespace control
