/*
 * Tests how texture names are read from record lines and how TextureNotes collects them during a
 * generated run. The run is made twice from the same seed, once straight into a memory sink and
 * once through the notes. The first run's lines serve both as the reference for unchanged output
 * and as the source of the expected names.
 */
#include "paint/texture_notes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "generation/asteroid_generator.h"
#include "generation/memory_sink_test_support.h"
#include "generation/planet_generator.h"
#include "generation/random_source.h"

namespace paint {
namespace {

TEST(TextureNotes, NameAsTheCatalogReadsIt) {
  // The pieces are joined before the blanks are dropped, so " 8" and ".jpg" give "8.jpg".
  EXPECT_EQ(textureNamed({"     Texture *", " 8", ".jpg", "*"}), "8.jpg");
  EXPECT_EQ(textureNamed({"     Texture *", "moon.jpg", "", "*"}), "moon.jpg");
  EXPECT_EQ(textureNamed({"     Texture *asteroid.png*"}), "asteroid.png");
  EXPECT_EQ(textureNamed({"     Radius"}), "");
  // The prefix itself ends in a star, so it is the length check that rejects this line.
  EXPECT_EQ(textureNamed({"     Texture *"}), "");
  // Without a closing star the line names nothing.
  EXPECT_EQ(textureNamed({"     Texture *", "x.jpg"}), "");
}

// A run's records pass unchanged, and each texture they name is noted
// once, in the order first met.
TEST(TextureNotes, TheTexturesOfARunOnceEach) {
  generation::SystemSettings settings;
  settings.starName = "Vega";
  settings.planetPrefix = "Planet";
  settings.planetCount = 12;
  settings.planetMinSize = 1000;
  settings.planetMaxSize = 5000;
  settings.moonMax = 3;
  settings.moonMin = 1;
  settings.systemSize = 5;
  settings.planetSpacing = 5;
  settings.planetMaxEccentricity = 0.2F;
  settings.planetMaxInclination = 10;
  settings.asteroidPrefix = "Rock";
  settings.asteroidCount = 3;
  settings.asteroidMinSize = 1;
  settings.asteroidMaxSize = 40;
  settings.asteroidMinDistance = 2;
  settings.asteroidMaxDistance = 3.5F;
  settings.asteroidMaxEccentricity = 0.2F;
  settings.asteroidMaxInclination = 10;

  generation::MemorySink plain;
  generation::RandomSource plainRandom;
  plainRandom.seed(7);
  generation::generatePlanets(settings, plainRandom, plain);
  generation::generateAsteroids(settings, plainRandom, plain);

  generation::MemorySink behind;
  TextureNotes notes(behind);
  generation::RandomSource random;
  // Same seed and same order, planets before asteroids: both draw from one random source, so
  // swapping the calls would change the records.
  random.seed(7);
  generation::generatePlanets(settings, random, notes);
  generation::generateAsteroids(settings, random, notes);
  EXPECT_EQ(behind.lines, plain.lines);
  EXPECT_EQ(behind.bodies, plain.bodies);

  std::vector<std::string> expected;
  for (const std::string& line : plain.lines) {
    if (line.starts_with("     Texture *")) {
      std::string name;
      // The prefix is 14 characters and the closing star one more: "     Texture * 8.jpg*" has 21,
      // so 6 are taken, " 8.jpg", and the blank is dropped.
      for (const char c : line.substr(14, line.size() - 15)) {
        if (c != ' ') {
          name.push_back(c);
        }
      }
      if (std::find(expected.begin(), expected.end(), name) == expected.end()) {
        expected.push_back(name);
      }
    }
  }
  EXPECT_EQ(notes.names(), expected);
  // These last checks keep the comparison from passing on a run that names few textures or none.
  EXPECT_NE(std::find(expected.begin(), expected.end(), "moon.jpg"), expected.end());
  EXPECT_NE(std::find(expected.begin(), expected.end(), "asteroid.png"), expected.end());
  EXPECT_GE(expected.size(), 6U);
}

}  // namespace
}  // namespace paint
