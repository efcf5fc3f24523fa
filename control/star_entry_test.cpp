/*
 * Checks a star's place and its catalog text apart from each other. The first two tests call
 * starPlaceOf alone, once against pinned values and once over many seeds to compare the spread
 * with that of a sphere and a shell. The last passes a place made by hand to starEntry, so its
 * expected text depends on formatting only.
 */
#include "control/star_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace control {
namespace {

TEST(StarEntry, PlaceComesFromSeedAndNameAlone) {
  // Exact equality holds even for doubles: each call builds its generator afresh from the
  // arguments, so no earlier call shifts the result.
  const StarPlace a = starPlaceOf(42, "Vornstar");
  const StarPlace again = starPlaceOf(42, "Vornstar");
  EXPECT_EQ(a.rightAscension, again.rightAscension);
  EXPECT_EQ(a.declination, again.declination);
  EXPECT_EQ(a.distance, again.distance);
  // Pinned, so that a star written once stays where it is in later
  // versions.
  EXPECT_NEAR(a.rightAscension, 102.7173, 5e-5);
  EXPECT_NEAR(a.declination, -4.6433, 5e-5);
  EXPECT_NEAR(a.distance, 99.87, 5e-3);
  const StarPlace otherSeed = starPlaceOf(43, "Vornstar");
  const StarPlace otherName = starPlaceOf(42, "Vornstar2");
  EXPECT_NE(a.rightAscension, otherSeed.rightAscension);
  EXPECT_NE(a.rightAscension, otherName.rightAscension);
}

TEST(StarEntry, PlacesSpreadOverTheSkyAndTheShell) {
  int north = 0;
  int farHalf = 0;
  int nearPole = 0;
  std::set<int> hours;
  constexpr int kStars = 20000;
  for (int seed = 0; seed < kStars; ++seed) {
    // The cast loses nothing, as 20000 lies below 65536, so each star has its own seed.
    const StarPlace place = starPlaceOf(static_cast<std::uint16_t>(seed), "Vornstar");
    ASSERT_GE(place.rightAscension, 0.0);
    ASSERT_LT(place.rightAscension, 360.0);
    ASSERT_GE(place.declination, -90.0);
    ASSERT_LE(place.declination, 90.0);
    ASSERT_GE(place.distance, 10.0);
    ASSERT_LE(place.distance, 100.0);
    // Bins 15 degrees wide number 0 to 23, so 24 distinct values mean that none stayed empty.
    hours.insert(static_cast<int>(place.rightAscension / 15.0));
    north += place.declination > 0 ? 1 : 0;
    nearPole += std::abs(place.declination) > 60.0 ? 1 : 0;
    // Even in volume: about 7/8 of the shell lies beyond half the way out.
    farHalf += place.distance > 55.0 ? 1 : 0;
  }
  EXPECT_EQ(hours.size(), 24U);
  EXPECT_NEAR(north / double{kStars}, 0.5, 0.02);
  // The caps beyond 60 degrees hold 1 - sin 60 = 13.4% of the sphere.
  EXPECT_NEAR(nearPole / double{kStars}, 0.134, 0.015);
  // (1000000 - 166375) / (1000000 - 1000) = 833625 / 999000, about 0.834.
  const double beyond = (100.0 * 100 * 100 - 55.0 * 55 * 55) / (100.0 * 100 * 100 - 1000.0);
  EXPECT_NEAR(farHalf / double{kStars}, beyond, 0.015);
}

TEST(StarEntry, EntryHoldsTheFieldsCelestiaNeeds) {
  // 40.126 shows the rounding to two decimals, 40.13.
  const StarPlace place{250.5, -30.25, 40.126};
  EXPECT_EQ(starEntry("Vorn \\\"star\\\"", "addons/home", 42, "K1V", place, 6.0),
            "# The star of addons/home.ssc (seed 42), written by vornhelm --new-star\r\n"
            "\"Vorn \\\"star\\\"\"\r\n"
            "{\r\n"
            "\tRA 250.5000\r\n"
            "\tDec -30.2500\r\n"
            "\tDistance 40.13\r\n"
            "\tSpectralType \"K1V\"\r\n"
            "\tAbsMag 6.00\r\n"
            "}\r\n");
}

}  // namespace
}  // namespace control
