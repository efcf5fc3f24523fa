/*
 * Runs the moon generator from a fixed random state and checks both the lines it writes and the
 * state it leaves. The state matters as much as the text: the next planet draws from it, so one
 * draw too many or too few would shift all that follows. runMoons sets up the state and returns
 * the sink with the random source; stateAfter gives the state to expect after a number of draws.
 */
#include "generation/moon_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/error_code.h"
#include "base/raised_error_test_support.h"
#include "generation/extended.h"
#include "generation/memory_sink_test_support.h"

namespace generation {
namespace {

// The state the clock seed of 12:00:00.05 gives; the moons of the planet
// drawn from it start after that planet's 15 draws.
constexpr std::uint32_t kSeededAtNoon = 0x58E400;
// Fourteen draws go into the planet's record and the fifteenth into its moon count.
constexpr int kPlanetDraws = 15;
constexpr int kMoonDraws = 13;
constexpr float kPlanetRadius = 2225.572265625F;
// Four lines up to the name, 19 of the body from "{" to the last "}", and three closing lines.
constexpr std::size_t kMoonLines = 26;

// Sets the two settings generateMoons reads; the others keep their defaults.
SystemSettings vega() {
  SystemSettings settings;
  settings.starName = "Vega";
  settings.planetMaxEccentricity = 0.2F;
  return settings;
}

struct MoonRun {
  MemorySink sink;
  RandomSource random;
};

// Skips the planet's draws first, so the moons meet the state they would have behind that planet
// in a real run.
MoonRun runMoons(const SystemSettings& settings, float radius, float moonCount,
                 std::string_view planetName = "Planet 1") {
  MoonRun run;
  run.random.setState(stateAfter(kSeededAtNoon, kPlanetDraws));
  generateMoons(settings, run.random, run.sink, planetName, radius, moonCount);
  return run;
}

// The numbers can be followed back to the draws: the obliquity .8861171 is a draw as it is, and
// the eccentricity .0177068 is a draw of about .177068 × 0.2 / 2.
TEST(MoonGenerator, WorkedExampleFirstMoon) {
  const MoonRun run = runMoons(vega(), kPlanetRadius, 1);

  const std::vector<std::string> expected = {
      "#########",
      "# MOONS #",
      "#########",
      "\"Planet 1 moon 1\",\"Vega/Planet 1\"",
      "{",
      "     Texture *moon.jpg*",
      "     Color [ 0.85 0.85 1.0 ]",
      "     Radius 63 ",
      "     EllipticalOrbit",
      "     {      ",
      "     Period 1.487596 ",
      "     SemiMajorAxis 89288.24 ",
      "     Eccentricity .0177068 ",
      "     Inclination 233.3594 ",
      "     AscendingNode 255.44 ",
      "     LongOfPericenter 103.9223 ",
      "     MeanLongitude 251.803 ",
      "     }",
      "     RotationPeriod 81.02162 ",
      "     Obliquity .8861171 ",
      "     RotationOffset 331.683 ",
      "     Albedo 5.643861E-02 ",
      "     }",
      "#   MOON MOON MOON MOON",
      "#--------------------------------",
      "",
  };
  EXPECT_EQ(run.sink.lines, expected);
  EXPECT_EQ(run.random.state(), stateAfter(kSeededAtNoon, kPlanetDraws + kMoonDraws));
}

// The second orbit adds a step of about 35309 to the first moon's 89288.24, not to the planet's
// start.
TEST(MoonGenerator, WorkedExampleSecondMoonGrowsFromTheFirst) {
  const MoonRun run = runMoons(vega(), kPlanetRadius, 2);

  // Must stop the test on a short run, since slice does not check its range.
  ASSERT_EQ(run.sink.lines.size(), 2 * kMoonLines);
  const std::vector<std::string> second = run.sink.slice(kMoonLines, kMoonLines);
  EXPECT_EQ(second[3], "\"Planet 1 moon 2\",\"Vega/Planet 1\"");
  EXPECT_EQ(second[7], "     Radius 777 ");
  EXPECT_EQ(second[11], "     SemiMajorAxis 124597.2 ");
  // Its first draw is the size divisor 2 (radius 777 = floor(r * 10000 / 2) + 10).
  RandomSource reference;
  // Skips the planet and the first moon, so the next draw is the second moon's size divisor.
  reference.setState(stateAfter(kSeededAtNoon, kPlanetDraws + kMoonDraws));
  EXPECT_EQ(store(floorOf(Extended{reference.draw()} * 20) + 1), 2.0F);
  EXPECT_EQ(run.random.state(), stateAfter(kSeededAtNoon, kPlanetDraws + 2 * kMoonDraws));
}

TEST(MoonGenerator, CountsBelowOneWriteNothingAndDrawNothing) {
  for (const float count : {0.5F, 0.0F, -2.0F}) {
    const MoonRun run = runMoons(vega(), kPlanetRadius, count);
    EXPECT_TRUE(run.sink.lines.empty()) << "count " << count;
    EXPECT_EQ(run.random.state(), stateAfter(kSeededAtNoon, kPlanetDraws)) << "count " << count;
  }
}

// The counter passes at 1 and 2 and stops at 3, which exceeds 2.5.
TEST(MoonGenerator, FractionalCountIsCutDown) {
  const MoonRun run = runMoons(vega(), kPlanetRadius, 2.5F);
  EXPECT_EQ(run.sink.lines.size(), 2 * kMoonLines);
  EXPECT_EQ(run.random.state(), stateAfter(kSeededAtNoon, kPlanetDraws + 2 * kMoonDraws));
}

// The name line is the fourth of a record, so the tenth moon's is at index 9 × 26 + 3 = 237. The
// planet name has to come out whole in both the moon's name and its parent path.
TEST(MoonGenerator, TenthMoonKeepsThePlanetNameAsWritten) {
  const MoonRun run = runMoons(vega(), kPlanetRadius, 10, "Planet 10");
  ASSERT_EQ(run.sink.lines.size(), 10 * kMoonLines);
  EXPECT_EQ(run.sink.lines[(9 * kMoonLines) + 3], "\"Planet 10 moon 10\",\"Vega/Planet 10\"");
  EXPECT_EQ(run.random.state(), stateAfter(kSeededAtNoon, kPlanetDraws + 10 * kMoonDraws));
}

// A maximum of 0 makes the product 0 whatever is drawn, and it prints as a plain 0.
TEST(MoonGenerator, ZeroPlanetEccentricityGivesCircularMoons) {
  SystemSettings settings = vega();
  settings.planetMaxEccentricity = 0;
  const MoonRun run = runMoons(settings, kPlanetRadius, 5);
  EXPECT_EQ(run.sink.linesStartingWith("     Eccentricity"),
            std::vector<std::string>(5, "     Eccentricity 0 "));
}

// The start is radius × 1.5 whatever its sign; the worked example's first
// step is 89288.24 − 3338.358 = 85949.88, so a planet of radius −1000 puts
// its first moon at −1500 + 85949.88.
TEST(MoonGenerator, NegativePlanetRadiusStartsTheMoonsBelowZero) {
  const MoonRun run = runMoons(vega(), -1000, 1);
  EXPECT_EQ(run.sink.linesStartingWith("     SemiMajorAxis"),
            std::vector<std::string>{"     SemiMajorAxis 84449.88 "});
}

// 3E+38 × 1.5 is 4.5E+38, beyond the largest single. The run is built here because runMoons would
// not return its sink after the throw, and the sink must be seen to be empty.
TEST(MoonGenerator, StartBeyondTheSingleRangeOverflows) {
  MoonRun run;
  EXPECT_EQ(base::codeRaisedBy(
                [&] { generateMoons(vega(), run.random, run.sink, "Planet 1", 3E+38F, 1); }),
            base::ErrorCode::Overflow);
  EXPECT_TRUE(run.sink.lines.empty());
}

}  // namespace
}  // namespace generation
