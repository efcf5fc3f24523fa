/*
 * Checks that readSpectralType takes a type only when every character of it is used, and that
 * absoluteMagnitudeOf gives the expected brightness for what was read. The first two tests work on
 * the parsed fields and on refusals. The last feeds the reader's result straight into the
 * magnitude, so a reading error shows there too.
 */
#include "control/stellar_class.h"

#include <gtest/gtest.h>

namespace control {
namespace {

using Kind = SpectralType::Kind;
using Luminosity = SpectralType::Luminosity;

TEST(SpectralType, ReadsWhatCelestiaReadsWhole) {
  struct Case {
    const char* text;
    Kind kind;
    const char* letters;
    int subclass;
    Luminosity luminosity;
  };
  const Case cases[] = {
      {"G2V", Kind::Normal, "G", 2, Luminosity::V},
      {"K1", Kind::Normal, "K", 1, Luminosity::Unknown},
      {"M", Kind::Normal, "M", -1, Luminosity::Unknown},
      {"B3III", Kind::Normal, "B", 3, Luminosity::III},
      {"A0 IV", Kind::Normal, "A", 0, Luminosity::IV},
      {"F5.5II", Kind::Normal, "F", 5, Luminosity::II},
      {"O9Ia0", Kind::Normal, "O", 9, Luminosity::Ia0},
      {"O9Ia-0", Kind::Normal, "O", 9, Luminosity::Ia0},
      {"M2I-a", Kind::Normal, "M", 2, Luminosity::Ia},
      {"K0I", Kind::Normal, "K", 0, Luminosity::Ib},
      {"sdB5", Kind::Normal, "B", 5, Luminosity::VI},
      {"WN7", Kind::Normal, "WN", 7, Luminosity::Unknown},
      {"W", Kind::Normal, "WC", -1, Luminosity::Unknown},
      {"L3", Kind::Normal, "L", 3, Luminosity::Unknown},
      {"C5III", Kind::Normal, "C", 5, Luminosity::III},
      {"DA5", Kind::WhiteDwarf, "DA", 5, Luminosity::Unknown},
      {"DAZ3", Kind::WhiteDwarf, "DA", 3, Luminosity::Unknown},
      {"D", Kind::WhiteDwarf, "D", -1, Luminosity::Unknown},
      {"Q", Kind::NeutronStar, "", -1, Luminosity::Unknown},
      {"X", Kind::BlackHole, "", -1, Luminosity::Unknown},
  };
  for (const Case& c : cases) {
    const std::optional<SpectralType> type = readSpectralType(c.text);
    // Stops the test at a refused text, since the lines below dereference the optional; the text
    // is printed to tell which row failed.
    ASSERT_TRUE(type.has_value()) << c.text;
    EXPECT_EQ(type->kind, c.kind) << c.text;
    EXPECT_EQ(type->letters, c.letters) << c.text;
    EXPECT_EQ(type->subclass, c.subclass) << c.text;
    EXPECT_EQ(type->luminosity, c.luminosity) << c.text;
  }
}

// Each of these Celestia reads in part, as another star, or not at all.
TEST(SpectralType, RefusesWhatCelestiaPassesOver) {
  // The refusals end at different points: "sd" has no class letter left, "G2." and "G2.V" lack the
  // digit after the point, "G2 " has blanks with no luminosity class behind them, and "Sun" starts
  // with the valid class S but "un" is no luminosity class.
  for (const char* text : {"", "g2v", "G2Vx", "G2.V", "G2.", "Z5", "?", "sd", "sG2", "QX", "X1",
                           "DA5V", "G22", "G2IIb", "G2 ", "G2V\"", "Sun"}) {
    EXPECT_FALSE(readSpectralType(text).has_value()) << '"' << text << '"';
  }
}

TEST(SpectralType, MagnitudesFollowTheTable) {
  // Dereferences without a check, so it may be given only texts the reader takes.
  const auto magnitude = [](const char* text) {
    return absoluteMagnitudeOf(*readSpectralType(text));
  };
  // Class G runs from 4.5 to 5.9, so subclass 2 gives 4.5 + 1.4 * 2 / 10 = 4.78.
  EXPECT_NEAR(magnitude("G2V"), 4.78, 1e-9);  // the Sun: 4.83
  EXPECT_NEAR(magnitude("G2"), 4.78, 1e-9);
  EXPECT_NEAR(magnitude("A0V"), 0.6, 1e-9);   // Vega: 0.58
  EXPECT_NEAR(magnitude("M5V"), 14.2, 1e-9);  // a red dwarf
  EXPECT_NEAR(magnitude("G"), 5.2, 1e-9);     // subclass 5 when none is given
  // White dwarfs have their own formula: 9.5 + 0.6 * 5.
  EXPECT_NEAR(magnitude("DA5"), 12.5, 1e-9);
  // The giant's cap decides here: the smaller of 5.9 - 1.0 and 0.5.
  EXPECT_NEAR(magnitude("K0III"), 0.5, 1e-9);
  // Here the offset decides instead: -4.0 - 4.0 is below the cap of -7.0.
  EXPECT_NEAR(magnitude("B0Ia"), -8.0, 1e-9);
  // Along the main sequence the cooler star is the fainter, and up the
  // luminosity classes the brighter.
  double last = -100;
  for (const char* text :
       {"O5V", "B0V", "B5V", "A0V", "F0V", "G0V", "K0V", "M0V", "L0V", "T0V", "Y0V", "Y9V"}) {
    EXPECT_GT(magnitude(text), last) << text;
    last = magnitude(text);
  }
  last = 100;
  // From a dwarf value of 6.5 these run 8.0, 6.5, 5.0, 0.5, -2.5, -5.0, -7.0, -9.0.
  for (const char* text : {"K2VI", "K2V", "K2IV", "K2III", "K2II", "K2Ib", "K2Ia", "K2Ia0"}) {
    EXPECT_LT(magnitude(text), last) << text;
    last = magnitude(text);
  }
}

}  // namespace
}  // namespace control
