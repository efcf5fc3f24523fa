#include "control/star_names.h"

#include <gtest/gtest.h>

namespace control {
namespace {

TEST(StarNames, NameListGivesEveryNameButTheNumber) {
  KnownStars known;
  known.addNameList("32349:Sirius:ALF CMa:9 CMa\r\n71683:Rigil Kentaurus\n\n70890:Proxima Cen");
  for (const char* name : {"Sirius", "ALF CMa", "9 CMa", "Rigil Kentaurus", "Proxima Cen"}) {
    EXPECT_TRUE(known.knows(name)) << name;
  }
  for (const char* name : {"32349", "70890", "Sirius:ALF CMa", ""}) {
    EXPECT_FALSE(known.knows(name)) << name;
  }
}

TEST(StarNames, StarCatalogGivesEachEntrysNames) {
  KnownStars known;
  known.addStarCatalog(
      "# \"Commented\" { }\n"
      "\"Gliese 581:GJ 581\" { RA 1 Dec 2 Distance 20 SpectralType \"M3V\" AbsMag 11 }\n"
      "Barycenter 12345 \"Pair\" { RA 1 Dec 2 Distance 3 }\n"
      "Modify \"Sol\" { InfoURL \"http://x/\" }\n"
      "Star \"Esc \\\"q\\\" \\u00e9\"\n{\n  Position [ 1 2 3 ]  # \"Nope\"\n"
      "  Texture \"inner.jpg\"\n  SpectralType \"K0\" AbsMag 4 }\n");
  for (const char* name : {"Gliese 581", "GJ 581", "Pair", "Sol", "Esc \"q\" \xc3\xa9"}) {
    EXPECT_TRUE(known.knows(name)) << name;
  }
  for (const char* name : {"Commented", "M3V", "inner.jpg", "Nope", "K0", "http://x/"}) {
    EXPECT_FALSE(known.knows(name)) << name;
  }
}

TEST(StarNames, MatchWithoutRegardToCase) {
  KnownStars known;
  known.add("Vornstar");
  EXPECT_TRUE(known.knows("VORNSTAR"));
  EXPECT_TRUE(known.knows("vornstar"));
  EXPECT_FALSE(known.knows("Vornstar "));
}

TEST(StarNames, UnescapedStringReadsTheCatalogsEscapes) {
  EXPECT_EQ(unescapedString("a\\\\b\\\"c\\u002ad\\u2663"), "a\\b\"c*d\xe2\x99\xa3");
  EXPECT_EQ(unescapedString("plain \xc3\xa9"), "plain \xc3\xa9");
}

}  // namespace
}  // namespace control
