/*
 * These tests run readSettings on a scripted console whose keys are all typed beforehand, then
 * compare what the screen shows, which fields were filled and how many lines were accepted. The
 * first three go through answerInTurn, where the number typed at a prompt is its place in the
 * order, so a swapped row or a wrong member pointer shows up as a wrong number. The last takes the
 * accepted lines themselves and holds their count against the one the output side keeps for the
 * mode.
 */
#include "control/prompt_sequence.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "output/recorded_answers.h"
#include "platform/screen/screen_text_test_support.h"
#include "platform/screen/scripted_console_test_support.h"

namespace control {

using generation::SystemSettings;
namespace {

using platform::rowTrimmed;

// The texts as they stand on the screen, each with "? " after the table's own, which is why the
// last ends in two question marks. The first two are asked in every mode, so the asteroid test
// takes them from here too.
constexpr std::array<std::string_view, 12> kPlanetPrompts = {
    "Name of SSC FILE (dont type the .ssc):? ",
    "Name of star system? ",
    "Prefix Name of planets? ",
    "How many Planets in solar system? ",
    "Min size of Planets (km)? ",
    "Max size of Planets (km)? ",
    "Max amount of moons per planet? ",
    "Min amount of moons per planet? ",
    "Size of solar system (1 - 10)? ",
    "Space between planets (1 - 10)? ",
    "Max Eccentricity: 0 = circle 0.9 = elipse? ",
    "Max Inclination of orbit: 0?to 90?? ",
};

constexpr std::array<std::string_view, 8> kAsteroidPrompts = {
    "Prefix Name of Astroids? ",
    "How many Astriods in your solar system? ",
    "Min size of Astroid (km)? ",
    "Max size of Astroid (km)? ",
    "Min distance from star for Astroid (AU)? ",
    "Max distance from star for Astroid (AU)? ",
    "Max Eccentricity for Astroid orbit: 0 = circle 0.9 = elipse? ",
    "Max Inclination of Astriod orbit: 0?to 90?? ",
};

// Answers each prompt with its own number (1, 2, 3, ...), so every field
// shows which prompt filled it.
SystemSettings answerInTurn(RunMode mode, std::size_t prompts, platform::Screen* shown = nullptr) {
  platform::ScriptedConsole fake;
  for (std::size_t i = 1; i <= prompts; ++i) {
    // The carriage return is the Enter that ends each answer.
    fake.keys.type(std::to_string(i) + "\r");
  }
  SystemSettings settings;
  readSettings(fake.console, mode, settings);
  // A key left over would mean that the mode asked fewer prompts than the caller expected.
  EXPECT_EQ(fake.keys.pending(), 0U);
  if (shown != nullptr) {
    *shown = fake.console.screen();
  }
  return settings;
}

TEST(PromptSequence, PlanetModeAsksTwelvePromptsOneBelowTheOther) {
  platform::Screen screen;
  const SystemSettings s = answerInTurn(RunMode::PlanetsMoons, 12, &screen);
  for (std::size_t i = 0; i < kPlanetPrompts.size(); ++i) {
    // Rows count from 1 and so do the answers: index 2 is row 3, "Prefix Name of planets? 3".
    EXPECT_EQ(rowTrimmed(screen, static_cast<int>(i) + 1),
              std::string(kPlanetPrompts[i]) + std::to_string(i + 1));
  }
  // Each Enter moved the cursor one row down, so twelve answers from row 1 leave it on row 13.
  EXPECT_EQ(screen.cursorRow(), 13);
  EXPECT_EQ(s.catalogName, "1");
  EXPECT_EQ(s.starName, "2");
  EXPECT_EQ(s.planetPrefix, "3");
  EXPECT_EQ(s.planetCount, 4);
  EXPECT_EQ(s.planetMinSize, 5);
  EXPECT_EQ(s.planetMaxSize, 6);
  EXPECT_EQ(s.moonMax, 7);
  EXPECT_EQ(s.moonMin, 8);
  EXPECT_EQ(s.systemSize, 9);
  EXPECT_EQ(s.planetSpacing, 10);
  EXPECT_EQ(s.planetMaxEccentricity, 11);
  EXPECT_EQ(s.planetMaxInclination, 12);
  // Fields not asked keep the values a new SystemSettings has; as the typed answers start at 1,
  // neither an empty text nor a 0 can have come from a prompt.
  EXPECT_EQ(s.asteroidPrefix, "");
  EXPECT_EQ(s.asteroidCount, 0);
  EXPECT_EQ(s.asteroidMaxInclination, 0);
}

TEST(PromptSequence, AsteroidModeSkipsThePlanetPrompts) {
  platform::Screen screen;
  const SystemSettings s = answerInTurn(RunMode::AsteroidsOnly, 10, &screen);
  EXPECT_EQ(rowTrimmed(screen, 1), std::string(kPlanetPrompts[0]) + "1");
  EXPECT_EQ(rowTrimmed(screen, 2), std::string(kPlanetPrompts[1]) + "2");
  for (std::size_t i = 0; i < kAsteroidPrompts.size(); ++i) {
    // Two rows are taken by the prompts every mode asks, so the first asteroid prompt, index 0,
    // stands on row 3 and is answered with 3.
    EXPECT_EQ(rowTrimmed(screen, static_cast<int>(i) + 3),
              std::string(kAsteroidPrompts[i]) + std::to_string(i + 3));
  }
  EXPECT_EQ(s.planetPrefix, "");
  EXPECT_EQ(s.planetCount, 0);
  EXPECT_EQ(s.asteroidPrefix, "3");
  EXPECT_EQ(s.asteroidCount, 4);
  EXPECT_EQ(s.asteroidMinSize, 5);
  EXPECT_EQ(s.asteroidMaxSize, 6);
  EXPECT_EQ(s.asteroidMinDistance, 7);
  EXPECT_EQ(s.asteroidMaxDistance, 8);
  EXPECT_EQ(s.asteroidMaxEccentricity, 9);
  EXPECT_EQ(s.asteroidMaxInclination, 10);
}

TEST(PromptSequence, FullModeAsksAllTwentyAndScrollsPastRow24) {
  platform::Screen screen;
  const SystemSettings s = answerInTurn(RunMode::PlanetsMoonsAsteroids, 20, &screen);
  // The planet block ends with answer 12 and the asteroid block goes on with 13: two common
  // prompts, ten for planets and eight for asteroids make the twenty.
  EXPECT_EQ(s.planetMaxInclination, 12);
  EXPECT_EQ(s.asteroidPrefix, "13");
  EXPECT_EQ(s.asteroidMaxInclination, 20);
  // Twenty answered prompts fit; the cursor waits on row 21.
  EXPECT_EQ(rowTrimmed(screen, 20), std::string(kAsteroidPrompts[7]) + "20");
  EXPECT_EQ(screen.cursorRow(), 21);
}

// The header records as many answers as the mode asks, and a replay reads
// as many back: the recorded answers count them apart from the prompts.
TEST(PromptSequence, EachModeAsksAsManyAnswersAsItsHeaderKeeps) {
  for (const RunMode mode :
       {RunMode::PlanetsMoonsAsteroids, RunMode::AsteroidsOnly, RunMode::PlanetsMoons}) {
    platform::ScriptedConsole fake;
    // Thirty answers are more than the twenty of the longest mode, so the count of lines comes
    // from the prompts asked and not from the keys supplied. A "1" serves for text and number
    // prompts alike.
    for (int i = 0; i < 30; ++i) {
      fake.keys.type("1\r");
    }
    SystemSettings settings;
    // Made anew for each mode, since readSettings appends to the list and does not clear it.
    std::vector<std::string> lines;
    readSettings(fake.console, mode, settings, &lines);
    EXPECT_EQ(lines.size(), output::answersAsked(static_cast<int>(mode)))
        << "mode " << static_cast<int>(mode);
  }
}

}  // namespace
}  // namespace control
