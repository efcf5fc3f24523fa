/*
 * Runs the asteroid generator from one fixed random state into sinks that keep the lines, then
 * compares text, values and the state left behind. stateAfter gives the state that a known number
 * of draws leads to, so a draw too many or too few shows even where the lines look right.
 * runAsteroids serves the tests that start afresh; the draw-timing and planet tests hold their own
 * source, because the sink watches it or two generators share it.
 */
#include "generation/asteroid_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "generation/memory_sink_test_support.h"
#include "generation/planet_generator.h"
#include "generation/worked_examples_test_support.h"

namespace generation {
namespace {

// The state the clock seed of 12:00:00.05 gives.
constexpr std::uint32_t kSeededAtNoon = 0x58E400;
// This and the line count are multiplied by the number of asteroids below, so a draw or line added
// to the record must be counted here too.
constexpr int kAsteroidDraws = 11;
constexpr std::size_t kAsteroidLines = 27;

struct AsteroidRun {
  MemorySink sink;
  RandomSource random;
};

// The source is returned along with the sink, so a test can read the state after the last draw.
AsteroidRun runAsteroids(const SystemSettings& settings) {
  AsteroidRun run;
  run.random.setState(kSeededAtNoon);
  generateAsteroids(settings, run.random, run.sink);
  return run;
}

TEST(AsteroidGenerator, WorkedExample) {
  const AsteroidRun run = runAsteroids(workedAsteroidSettings());

  // Compared exactly, spaces included: a minus sign takes the place of the leading space, as in
  // Inclination-11.06119, and .1624208 has no zero before its point.
  const std::vector<std::string> expected = {
      "############",
      "# ASTROIDS #",
      "############",
      "",
      "\"Rock 1\",\"Vega\"",
      "",
      "{",
      "     Class *asteroid*",
      "     Texture *asteroid.png*",
      "     Color [ 0.85 0.85 1.0 ]",
      "     Mesh *roughsphere.cms*",
      "     Radius 1.879581 ",
      "     Albedo 9.191792E-02 ",
      "     EllipticalOrbit",
      "     {      ",
      "     Epoch 20031111",
      "     Period 33.33221 ",
      "     SemiMajorAxis 2.725841 ",
      "     Eccentricity .1624208 ",
      "     Inclination-11.06119 ",
      "     AscendingNode  102.8473 ",
      "     ArgOfPericenter 288.756 ",
      "     MeanAnomaly 0",
      "     MeanLongitude 21.13499 ",
      "     }",
      "     RotationPeriod 5.884152 ",
      "     }",
  };
  EXPECT_EQ(run.sink.lines, expected);
  EXPECT_EQ(run.random.state(), stateAfter(kSeededAtNoon, kAsteroidDraws));
}

// Records, for every line, how many draws the random source had given when
// the line arrived.
class DrawCountingSink : public MemorySink {
 public:
  // Keeps a reference, so the source must outlive the sink.
  explicit DrawCountingSink(const RandomSource& random) : random_(random) {}
  void printLine(std::initializer_list<std::string_view> pieces) override {
    MemorySink::printLine(pieces);
    noteDraws();
  }
  void printLine(std::initializer_list<std::string_view> pieces, float number) override {
    MemorySink::printLine(pieces, number);
    noteDraws();
  }
  void writeLine(std::string_view first, std::string_view second) override {
    MemorySink::writeLine(first, second);
    noteDraws();
  }
  std::vector<int> drawsAtLine;

 private:
  // Finds the count by trying 0, 1, 2 and so on until the seed advanced that far matches the
  // current state. The source must have started from kSeededAtNoon; from an unrelated state the
  // search could run on without a match.
  void noteDraws() {
    int draws = 0;
    while (stateAfter(kSeededAtNoon, draws) != random_.state()) {
      ++draws;
    }
    drawsAtLine.push_back(draws);
  }
  const RandomSource& random_;
};

TEST(AsteroidGenerator, DrawsThreeToElevenAreTakenAtTheirLines) {
  RandomSource random;
  random.setState(kSeededAtNoon);
  DrawCountingSink sink(random);
  generateAsteroids(workedAsteroidSettings(), random, sink);

  // Lines 1 to 27: draws 1 and 2 before the record, then one at lines 13,
  // 17 to 22, 24 and 26.
  const std::vector<int> expected = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  2,  2,  3, 3,
                                     3, 3, 4, 5, 6, 7, 8, 9, 9, 10, 10, 11, 11};
  EXPECT_EQ(sink.drawsAtLine, expected);
}

TEST(AsteroidGenerator, CountsBelowOneWriteNothingAndFractionsAreCutDown) {
  struct Case {
    float count;
    int asteroids;
  };
  // A count of 2.5 must give 54 lines and 22 draws. The counts below one must leave the state
  // untouched, so the two draws ahead of a record are not taken either.
  for (const Case c : {Case{0, 0}, Case{-2, 0}, Case{0.5F, 0}, Case{2.5F, 2}}) {
    SystemSettings settings = workedAsteroidSettings();
    settings.asteroidCount = c.count;
    const AsteroidRun run = runAsteroids(settings);
    EXPECT_EQ(run.sink.lines.size(), c.asteroids * kAsteroidLines) << "count " << c.count;
    EXPECT_EQ(run.random.state(), stateAfter(kSeededAtNoon, c.asteroids * kAsteroidDraws))
        << "count " << c.count;
  }
  SystemSettings settings = workedAsteroidSettings();
  settings.asteroidCount = 2.5F;
  const AsteroidRun run = runAsteroids(settings);
  // Index 31 is the fifth line of the second record, the one with the name.
  EXPECT_EQ(run.sink.lines[kAsteroidLines + 4], "\"Rock 2\",\"Vega\"");
}

// Reversed ranges are used as given: the values lie between the two settings,
// the minimum setting reached when r = 0.
TEST(AsteroidGenerator, ReversedAndZeroRangesAreUsedAsGiven) {
  SystemSettings settings = workedAsteroidSettings();
  settings.asteroidCount = 200;
  settings.asteroidMinDistance = 3.5F;
  settings.asteroidMaxDistance = 2;
  settings.asteroidMinSize = 50;
  settings.asteroidMaxSize = 1;
  settings.asteroidMaxEccentricity = 0;
  settings.asteroidMaxInclination = 0;
  const AsteroidRun run = runAsteroids(settings);

  // The distance is 3.5 - 1.5r with r below 1, so 3.5 can occur and 2 cannot; hence one bound is
  // strict and the other inclusive.
  for (const float distance : run.sink.valuesOf("     SemiMajorAxis")) {
    EXPECT_GT(distance, 2.0F);
    EXPECT_LE(distance, 3.5F);
  }
  // Here the radius is 50 - 49r / divisor: r = 0.5 gives 25.5 with divisor 1 and 48.775 with
  // divisor 20.
  for (const float radius : run.sink.valuesOf("     Radius")) {
    EXPECT_GT(radius, 1.0F);
    EXPECT_LE(radius, 50.0F);
  }
  EXPECT_EQ(run.sink.valuesOf("     Eccentricity"), std::vector<float>(200, 0.0F));
  EXPECT_EQ(run.sink.valuesOf("     Inclination"), std::vector<float>(200, 0.0F));

  // The minimum is still 3.5, so the range has no width and the draw is multiplied by zero.
  settings.asteroidMaxDistance = 3.5F;
  const AsteroidRun equal = runAsteroids(settings);
  EXPECT_EQ(equal.sink.valuesOf("     SemiMajorAxis"), std::vector<float>(200, 3.5F));
}

// In the first mode the asteroids take up the sequence where the last moon
// left it: the worked example's planet and its two moons take 15 + 2 × 13.
TEST(AsteroidGenerator, AfterPlanetsContinueTheirSequence) {
  SystemSettings settings = workedAsteroidSettings();
  settings.planetPrefix = "Planet";
  settings.planetCount = 1;
  settings.planetMinSize = 1000;
  settings.planetMaxSize = 5000;
  settings.moonMax = 3;
  settings.moonMin = 1;
  settings.systemSize = 5;
  settings.planetSpacing = 5;
  settings.planetMaxEccentricity = 0.2F;
  settings.planetMaxInclination = 10;
  settings.asteroidCount = 3;

  RandomSource random;
  random.setState(kSeededAtNoon);
  MemorySink planets;
  generatePlanets(settings, random, planets);
  MemorySink afterPlanets;
  generateAsteroids(settings, random, afterPlanets);

  // The comparison run skips the planets and starts 41 draws after the seed, where the planet and
  // its moons should have left the shared source.
  RandomSource continued;
  continued.setState(stateAfter(kSeededAtNoon, 15 + 2 * 13));
  MemorySink alone;
  generateAsteroids(settings, continued, alone);

  EXPECT_EQ(afterPlanets.lines, alone.lines);
  EXPECT_EQ(afterPlanets.bodies, (output::BodyCounts{0, 0, 3}));
  EXPECT_EQ(afterPlanets.recordEnds, (std::vector<std::size_t>{27, 54, 81}));
  // A run from the seed itself must differ, or the equality above would hold even if the planets'
  // draws were ignored.
  EXPECT_NE(afterPlanets.lines, runAsteroids(settings).sink.lines);
  // 41 draws for the planet and moons plus 33 for three asteroids make 74.
  EXPECT_EQ(random.state(), stateAfter(kSeededAtNoon, 15 + 2 * 13 + 3 * kAsteroidDraws));
}

}  // namespace
}  // namespace generation
