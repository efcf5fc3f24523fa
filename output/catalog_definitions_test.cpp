#include "output/catalog_definitions.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen/cp437.h"

namespace output {
namespace {

constexpr GlyphOf testGlyph = platform::cp437CodePoint;

DefinitionScan scanned(const std::string& catalog, std::size_t piece, std::vector<NameRun> runs) {
  DefinitionScan scan(std::move(runs));
  for (std::size_t at = 0; at < catalog.size(); at += piece) {
    scan.feed(std::string_view(catalog).substr(at, piece));
  }
  scan.finish();
  return scan;
}

TEST(CatalogDefinitions, FindsTheRunsNamesAroundTheSameParent) {
  const std::string catalog =
      "\"Rock 3\" \"Vega\"\r\n"
      "{\r\n"
      "Texture\"asteroid.png\"\r\n"
      "}\r\n"
      "\"Rock 1\" \"Vega\"\r\n"
      "\"Rock 1\" \"Vega\"\r\n"    // counted once
      "\"Rock 7\" \"Vega\"\r\n"    // beyond the run's count
      "\"Rock 2\" \"Sol\"\r\n"     // another parent
      "\"Rock 02\" \"Vega\"\r\n"   // no counter writes that
      "\"Rocky 2\" \"Vega\"\r\n"   // another prefix
      " \"Rock 2\" \"Vega\"\r\n"   // not at the start of a line
      "# \"Rock 2\" \"Vega\"\r\n"  // a comment
      "\"Terra 2\" \"Vega\"";      // no line end: the file's end ends it
  const std::vector<NameRun> runs = {{"Vega", "Rock", 5, BodyKind::Asteroid},
                                     {"Vega", "Terra", 2, BodyKind::Planet}};
  // The blocks may end anywhere, also inside a definition.
  for (const std::size_t piece :
       {catalog.size(), std::size_t{1}, std::size_t{3}, std::size_t{16}}) {
    const DefinitionScan scan = scanned(catalog, piece, runs);
    ASSERT_EQ(scan.found().size(), 2U);
    EXPECT_EQ(scan.found()[0].names, 2U) << piece;
    EXPECT_EQ(scan.found()[0].lowest, 1U);
    EXPECT_EQ(scan.found()[0].highest, 3U);
    EXPECT_EQ(scan.found()[1].names, 1U) << piece;
    EXPECT_EQ(scan.found()[1].lowest, 2U);
  }
}

// Names as the catalog holds them: escaped, commas as blanks, a zero before
// a full stop after a blank.
TEST(CatalogDefinitions, NamesAreComparedInTheirCatalogForm) {
  EXPECT_EQ(catalogNameOf("Rock,1", testGlyph), "Rock 1");
  EXPECT_EQ(catalogNameOf("St .Ives", testGlyph), "St 0.Ives");
  EXPECT_EQ(catalogNameOf("A*\"B\\", testGlyph), "A\\u002a\\\"B\\\\");
  const std::string catalog = "\"A\\u002a\\\"B\\\\ 4\" \"St 0.Ives\"\r\n";
  const DefinitionScan scan = scanned(catalog, catalog.size(),
                                      {{catalogNameOf("St .Ives", testGlyph),
                                        catalogNameOf("A*\"B\\", testGlyph), 9, BodyKind::Planet}});
  EXPECT_EQ(scan.found()[0].names, 1U);
  EXPECT_EQ(scan.found()[0].lowest, 4U);
}

TEST(CatalogDefinitions, NamesAreOneWithoutRegardToCase) {
  const std::vector<NameRun> runs = {{"Vega", "Rock", 5, BodyKind::Asteroid}};
  const DefinitionScan scan = scanned("\"rOCK 2\" \"vega\"\r\n\"ROCK 4\" \"Vega\"\r\n", 7, runs);
  ASSERT_EQ(scan.found().size(), 1U);
  EXPECT_EQ(scan.found()[0].names, 2U);
  EXPECT_EQ(scan.found()[0].lowest, 2U);
  EXPECT_EQ(scan.found()[0].highest, 4U);
}

// Whether the star's name is a body's, and the body a star's path leads to.
TEST(CatalogDefinitions, LooksForTheStarsNameAndPath) {
  struct Case {
    const char* catalog;
    const char* star;
    bool baseIsBody;
    bool pathFound;
  };
  const Case cases[] = {
      {"\"Terra 1\" \"Sol\"\r\n", "Sol/Terra 1", false, true},
      {"\"terra 1\" \"SOL\"\r\n", "Sol/Terra 1", false, true},
      {"\"Terra 1\" \"Sol\"\r\n", "Sol/Terra 2", false, false},
      {"\"Terra 1\" \"Vega\"\r\n", "Sol/Terra 1", false, false},
      {"\"X:Terra 1\" \"Sol\"\r\n", "Sol/Terra 1", false, true},
      {"\"Moon\" \"Sol/Terra 1\"\r\n", "Sol/Terra 1/Moon", false, true},
      {"\"Terra 1\" \"Sol\"\r\n", "Terra 1", true, false},
      {"\"Rock:Terra 1\" \"Sol\"\r\n", "terra 1", true, false},
      // A body named after the star it circles leaves the star a star.
      {"\"Terra 1\" \"Terra 1\"\r\n", "Terra 1", false, false},
      {"\"Terra 1\" \"Terra 1/Terra 1\"\r\n", "Terra 1", true, false},
  };
  for (const Case& c : cases) {
    DefinitionScan scan({}, c.star);
    scan.feed(c.catalog);
    scan.finish();
    EXPECT_EQ(scan.star().baseIsBody, c.baseIsBody) << c.catalog << " for " << c.star;
    EXPECT_EQ(scan.star().pathFound, c.pathFound) << c.catalog << " for " << c.star;
    EXPECT_EQ(scan.star().definitions, 1U) << c.catalog;
  }
}

}  // namespace
}  // namespace output
