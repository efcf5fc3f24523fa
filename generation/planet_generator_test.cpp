#include "generation/planet_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/error_code.h"
#include "base/raised_error_test_support.h"
#include "generation/extended.h"
#include "generation/memory_sink_test_support.h"
#include "generation/worked_examples_test_support.h"
#include "output/number_forms_test_support.h"

namespace generation {
namespace {

// The state the clock seed of 12:00:00.05 gives.
constexpr std::uint32_t kSeededAtNoon = 0x58E400;
constexpr int kPlanetDraws = 15;
constexpr int kMoonDraws = 13;
constexpr std::size_t kPlanetLines = 24;
constexpr std::size_t kMoonLines = 26;

// So that the label lines read back are the planets' alone.
SystemSettings withoutMoons(SystemSettings settings) {
  settings.moonMax = 0;
  settings.moonMin = 0;
  return settings;
}

struct PlanetRun {
  MemorySink sink;
  RandomSource random;
};

PlanetRun runPlanets(const SystemSettings& settings) {
  PlanetRun run;
  run.random.setState(kSeededAtNoon);
  generatePlanets(settings, run.random, run.sink);
  return run;
}

// The record the worked example gives, its Period line aside.
std::vector<std::string> workedExampleRecord(const std::string& periodLine) {
  return {
      "###########",
      "# PLANETS #",
      "###########",
      "\"Planet 1\",\"Vega\"",
      "{",
      "     Texture * 8.jpg*",
      "     Color [ 0.85 0.85 1.0 ]",
      "     Radius 2225.572 ",
      "     EllipticalOrbit",
      "     {      ",
      periodLine,
      "     SemiMajorAxis 122.2335 ",
      "     Eccentricity .1082805 ",
      "     Inclination-5.530597 ",
      "     AscendingNode  102.8473 ",
      "     LongOfPericenter 288.756 ",
      "     MeanLongitude 21.13499 ",
      "     }",
      "     RotationPeriod 68.84153 ",
      "     Obliquity .1860664 ",
      "     RotationOffset 39.24657 ",
      "     Albedo 3.637832E-02 ",
      "     }",
      "#--------------------------------",
  };
}

// The Period line is the only one that depends on the chosen growth:
// 0.01 + r × growth × 0.5 with the example's fourth draw.
std::string workedExamplePeriodLine() {
  RandomSource reference;
  reference.setState(stateAfter(kSeededAtNoon, 3));
  const Extended fourth = reference.draw();
  return "     Period" +
         output::printForm(store(Extended{kHundredth} + fourth * kPeriodGrowth * 0.5F));
}

// The moon count of every planet, read back from the records.
std::vector<int> moonsPerPlanet(const MemorySink& sink) {
  std::vector<int> counts;
  for (const std::string& line : sink.lines) {
    if (line == "# PLANETS #") {
      counts.push_back(0);
    } else if (line == "# MOONS #") {
      ++counts.back();
    }
  }
  return counts;
}

TEST(PlanetGenerator, WorkedExampleRecordThenItsTwoMoons) {
  const PlanetRun run = runPlanets(workedPlanetSettings());

  ASSERT_EQ(run.sink.lines.size(), kPlanetLines + 2 * kMoonLines);
  EXPECT_EQ(run.sink.slice(0, kPlanetLines), workedExampleRecord(workedExamplePeriodLine()));
  EXPECT_EQ(run.sink.lines[kPlanetLines + 3], "\"Planet 1 moon 1\",\"Vega/Planet 1\"");
  EXPECT_EQ(run.sink.lines[kPlanetLines + 7], "     Radius 63 ");
  EXPECT_EQ(run.sink.lines[kPlanetLines + kMoonLines + 3], "\"Planet 1 moon 2\",\"Vega/Planet 1\"");
  EXPECT_EQ(run.sink.lines[kPlanetLines + kMoonLines + 7], "     Radius 777 ");
  EXPECT_EQ(run.random.state(), stateAfter(kSeededAtNoon, kPlanetDraws + 2 * kMoonDraws));
  // Each record ends after its last line, the planet's before its moons'.
  EXPECT_EQ(run.sink.recordEnds, (std::vector<std::size_t>{kPlanetLines, kPlanetLines + kMoonLines,
                                                           kPlanetLines + 2 * kMoonLines}));
  EXPECT_EQ(run.sink.bodies, (output::BodyCounts{1, 2, 0}));
}

TEST(PlanetGenerator, PeriodGrowsOutward) {
  EXPECT_NE(workedExamplePeriodLine(), "     Period .01 ");
  SystemSettings settings = withoutMoons(workedPlanetSettings());
  settings.planetCount = 12;
  const PlanetRun run = runPlanets(settings);
  const std::vector<std::string> lines = run.sink.linesStartingWith("     Period");
  ASSERT_EQ(lines.size(), 12U);
  float previous = kHundredth;
  for (const std::string& line : lines) {
    const float period = std::stof(line.substr(11));
    EXPECT_GE(period, previous) << line;
    EXPECT_LT(period, previous + kPeriodGrowth * 0.5F + 0.001F) << line;
    previous = period;
  }
  EXPECT_GT(previous, 1.0F);
}

TEST(PlanetGenerator, CountsBelowOneWriteNothingAndDrawNothing) {
  for (const float count : {0.0F, -4.0F, 0.5F}) {
    SystemSettings settings = workedPlanetSettings();
    settings.planetCount = count;
    const PlanetRun run = runPlanets(settings);
    EXPECT_TRUE(run.sink.lines.empty()) << "count " << count;
    EXPECT_EQ(run.random.state(), kSeededAtNoon) << "count " << count;
  }
}

TEST(PlanetGenerator, FractionalCountIsCutDownAndTenthPlanetIsNumbered) {
  SystemSettings settings = withoutMoons(workedPlanetSettings());
  settings.planetCount = 2.5F;
  PlanetRun run = runPlanets(settings);
  EXPECT_EQ(run.sink.lines.size(), 2 * kPlanetLines);
  EXPECT_EQ(run.sink.lines[kPlanetLines + 3], "\"Planet 2\",\"Vega\"");
  EXPECT_EQ(run.random.state(), stateAfter(kSeededAtNoon, 2 * kPlanetDraws));

  settings.planetCount = 10;
  run = runPlanets(settings);
  ASSERT_EQ(run.sink.lines.size(), 10 * kPlanetLines);
  EXPECT_EQ(run.sink.lines[(9 * kPlanetLines) + 3], "\"Planet 10\",\"Vega\"");
}

// The moon count is floor(r × (max − min)) + min, drawn for every planet; the
// draws taken are 15 per planet and 13 per moon whatever comes out.
TEST(PlanetGenerator, MoonCountsAndDrawsPerSetting) {
  struct Case {
    float moonMax;
    float moonMin;
    std::set<int> counts;
  };
  const Case cases[] = {
      {3, 1, {1, 2}},     // never reaches the maximum
      {1, 3, {1, 2}},     // maximum below minimum: down to max (min itself needs r = 0)
      {2, 1, {1}},        // max = min + 1
      {4, 4, {4}},        // max = min
      {0, 0, {0}},        // no moons, still 15 draws
      {1.5F, 0.5F, {0}},  // a count of 0.5 gives no moon and no draw
      {2.5F, 2.5F, {2}},  // 2.5 is cut down
      {-1, -3, {0}},      // negative counts
  };
  for (const Case& c : cases) {
    SystemSettings settings = workedPlanetSettings();
    settings.planetCount = 60;
    settings.moonMax = c.moonMax;
    settings.moonMin = c.moonMin;
    const PlanetRun run = runPlanets(settings);
    const std::vector<int> counts = moonsPerPlanet(run.sink);
    ASSERT_EQ(counts.size(), 60U);
    const std::set<int> seen(counts.begin(), counts.end());
    EXPECT_EQ(seen, c.counts) << "max " << c.moonMax << " min " << c.moonMin;
    int moons = 0;
    for (int n : counts) {
      moons += n;
    }
    EXPECT_EQ(run.random.state(), stateAfter(kSeededAtNoon, 60 * kPlanetDraws + moons * kMoonDraws))
        << "max " << c.moonMax << " min " << c.moonMin;
  }
}

// Swapping the sizes mirrors the radius: 5000 − (2225.572 − 1000).
TEST(PlanetGenerator, MinSizeAboveMaxSizeCountsDownFromTheMinimum) {
  SystemSettings settings = workedPlanetSettings();
  settings.planetMinSize = 5000;
  settings.planetMaxSize = 1000;
  const PlanetRun run = runPlanets(settings);
  EXPECT_EQ(run.sink.lines[7], "     Radius 3774.428 ");
}

TEST(PlanetGenerator, ZeroSpacingOrSizeKeepsEveryPlanetAtTheStart) {
  for (const bool zeroSpacing : {true, false}) {
    SystemSettings settings = withoutMoons(workedPlanetSettings());
    settings.planetCount = 4;
    (zeroSpacing ? settings.planetSpacing : settings.systemSize) = 0;
    const PlanetRun run = runPlanets(settings);
    EXPECT_EQ(run.sink.linesStartingWith("     SemiMajorAxis .01 ").size(), 4U);
  }
}

TEST(PlanetGenerator, ZeroMaximumInclinationGivesFlatOrbits) {
  SystemSettings settings = withoutMoons(workedPlanetSettings());
  settings.planetCount = 5;
  settings.planetMaxInclination = 0;
  const PlanetRun run = runPlanets(settings);
  EXPECT_EQ(run.sink.linesStartingWith("     Inclination"),
            std::vector<std::string>(5, "     Inclination 0 "));
}

TEST(PlanetGenerator, SemiMajorAxisBeyondTheSingleRangeOverflows) {
  SystemSettings settings = workedPlanetSettings();
  settings.planetSpacing = 3E+38F;
  settings.systemSize = 3E+38F;
  PlanetRun run;
  run.random.setState(kSeededAtNoon);
  EXPECT_EQ(base::codeRaisedBy([&] { generatePlanets(settings, run.random, run.sink); }),
            base::ErrorCode::Overflow);
  // Nothing of the planet is written before its values are stored.
  EXPECT_TRUE(run.sink.lines.empty());
}

}  // namespace
}  // namespace generation
