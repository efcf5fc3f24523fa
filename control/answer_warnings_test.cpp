/*
 * Runs answerWarnings over a table of answers, each row changing a few fields of the same ordinary
 * settings, and checks how many lines come back, in what order and with what words. Rows that must
 * stay silent stand first, rows that must warn follow. A second test takes the name runs from
 * namesDefined, pairs them with hand-made scan findings and checks the full line clashWarnings
 * builds from them.
 */
#include "control/answer_warnings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace control {
namespace {

using generation::SystemSettings;

// The README's own answers: ordinary in every way.
SystemSettings ordinary() {
  // The baseline has to stay free of warnings in all three modes: the first three table rows pass
  // it unchanged and expect no line, and the other rows count on their own change being the sole
  // cause of a warning.
  SystemSettings s;
  s.catalogName = "home";
  s.starName = "Sol";
  s.planetPrefix = "Terra";
  s.planetCount = 4;
  s.planetMinSize = 1000;
  s.planetMaxSize = 5000;
  s.moonMax = 3;
  s.moonMin = 1;
  s.systemSize = 5;
  s.planetSpacing = 5;
  s.planetMaxEccentricity = 0.2F;
  s.planetMaxInclination = 10;
  s.asteroidPrefix = "Rock";
  s.asteroidCount = 200;
  s.asteroidMinSize = 1;
  s.asteroidMaxSize = 50;
  s.asteroidMinDistance = 2;
  s.asteroidMaxDistance = 3.5F;
  s.asteroidMaxEccentricity = 0.3F;
  s.asteroidMaxInclination = 20;
  return s;
}

// The strings in `warnings` are fragments, matched in order against whole lines, and their number
// is also the exact number of lines expected. A row may therefore quote just the part of a line
// that matters to it.
struct Case {
  const char* what;
  RunMode mode;
  std::function<void(SystemSettings&)> change;
  // What each warning must hold, in order; none for answers that must not
  // warn.
  std::vector<std::string> warnings;
};

// Limits are tested from both sides: eccentricity 0.99 and 0 pass while 1 and -0.1 warn.
TEST(AnswerWarnings, EachListedAnswerWarnsAndOrdinaryAnswersNever) {
  using M = RunMode;
  const auto none = [](SystemSettings&) {};
  const std::vector<Case> cases = {
      // Must not warn.
      {"ordinary, mode 1", M::PlanetsMoonsAsteroids, none, {}},
      {"ordinary, mode 2", M::AsteroidsOnly, none, {}},
      {"ordinary, mode 3", M::PlanetsMoons, none, {}},
      {"eccentricity just below 1",
       M::PlanetsMoonsAsteroids,
       [](SystemSettings& s) {
         s.planetMaxEccentricity = 0.99F;
         s.asteroidMaxEccentricity = 0.999F;
       },
       {}},
      {"circles, flat orbits",
       M::PlanetsMoonsAsteroids,
       [](SystemSettings& s) {
         // Zero is the lowest eccentricity that passes without a warning; the row with -0.1
         // further down shows the other side of that limit.
         s.planetMaxEccentricity = 0;
         s.asteroidMaxInclination = 0;
       },
       {}},
      {"minimum above maximum",
       M::PlanetsMoonsAsteroids,
       [](SystemSettings& s) {
         // The minimum size of 9000 is above the maximum of 5000, and the minimum distance of 9
         // above 3.5, yet neither pair gives a line: a swapped range is accepted silently.
         s.planetMinSize = 9000;
         s.asteroidMinDistance = 9;
       },
       {}},
      {"one planet, no moons",
       M::PlanetsMoons,
       [](SystemSettings& s) {
         s.planetCount = 1;
         s.moonMax = 0;
         s.moonMin = 0;
       },
       {}},
      {"names with blanks, commas, quotes, UTF-8",
       M::PlanetsMoonsAsteroids,
       [](SystemSettings& s) {
         s.starName = "  Alpha, \"Centauri\" \xE2\x98\x85";
         s.planetPrefix = "Terra Nova";
         // The planets are named "Terra Nova 1" with one blank before the number. The blank that
         // ends this prefix adds a second one, so no name is defined twice and no line is due.
         s.asteroidPrefix = "Terra Nova ";  // another name: "Terra Nova  1"
       },
       {}},
      {"prefixes alike in mode 2 and 3",
       M::AsteroidsOnly,
       [](SystemSettings& s) { s.asteroidPrefix = s.planetPrefix; },
       {}},
      {"the other mode's bad answers are not asked",
       M::PlanetsMoons,
       [](SystemSettings& s) {
         // Mode 3 makes no asteroids, so their empty prefix, eccentricity of 5 and count of 0 must
         // all go unmentioned, though the first two would warn in a mode that uses them.
         s.asteroidPrefix = "";
         s.asteroidMaxEccentricity = 5;
         s.asteroidCount = 0;
       },
       {}},
      {"no planets, asteroids left",
       M::PlanetsMoonsAsteroids,
       [](SystemSettings& s) { s.planetCount = 0; },
       {}},

      // Must warn.
      {"planet eccentricity 1.5",
       M::PlanetsMoons,
       [](SystemSettings& s) { s.planetMaxEccentricity = 1.5F; },
       {"the answer 1.5 to \"Max Eccentricity: 0 = circle 0.9 = elipse\""}},
      {"asteroid eccentricity exactly 1",
       M::AsteroidsOnly,
       [](SystemSettings& s) { s.asteroidMaxEccentricity = 1; },
       {"\"Max Eccentricity for Astroid orbit: 0 = circle 0.9 = elipse\": asteroids may get"}},
      {"negative planet size",
       M::PlanetsMoons,
       [](SystemSettings& s) { s.planetMinSize = -5; },
       {"the answer -5 to \"Min size of Planets (km)\""}},
      {"zero asteroid sizes",
       M::AsteroidsOnly,
       [](SystemSettings& s) {
         // Each bad size gets its own line, the minimum before the maximum, and 0 is as bad as -1.
         s.asteroidMinSize = 0;
         s.asteroidMaxSize = -1;
       },
       {"\"Min size of Astroid (km)\"", "\"Max size of Astroid (km)\""}},
      {"distances at or below 0",
       M::PlanetsMoonsAsteroids,
       [](SystemSettings& s) {
         s.asteroidMinDistance = 0;
         s.asteroidMaxDistance = -2;
       },
       {"\"Min distance from star for Astroid (AU)\"",
        "\"Max distance from star for Astroid (AU)\""}},
      {"system size 0",
       M::PlanetsMoons,
       [](SystemSettings& s) { s.systemSize = 0; },
       {"the answer 0 to \"Size of solar system (1 - 10)\""}},
      {"empty star name",
       M::AsteroidsOnly,
       [](SystemSettings& s) { s.starName = ""; },
       {"the answer to \"Name of star system\" is empty: every body names the star"}},
      {"empty prefixes",
       M::PlanetsMoonsAsteroids,
       [](SystemSettings& s) {
         // Two empty prefixes give three lines: one for each prefix, then one for the clash they
         // cause. A name is the prefix, a blank and a number, so both kinds start at " 1". The
         // shared names end at " 4" because there are 4 planets against 200 asteroids, and the
         // smaller count limits the overlap.
         s.planetPrefix = "";
         s.asteroidPrefix = "";
       },
       {"\"Prefix Name of planets\" is empty", "\"Prefix Name of Astroids\" is empty",
        "the planets and the asteroids are both named \" 1\" to \" 4\""}},
      {"a slash in the star's name",
       M::PlanetsMoons,
       [](SystemSettings& s) { s.starName = "Sol/2"; },
       {"the answer \"Sol/2\" to \"Name of star system\" holds \"/\""}},
      {"a negative eccentricity",
       M::PlanetsMoons,
       [](SystemSettings& s) { s.planetMaxEccentricity = -0.1F; },
       {"\"Max Eccentricity: 0 = circle 0.9 = elipse\": planets and their moons get an "
        "eccentricity below 0"}},
      {"a colon in a prefix",
       M::PlanetsMoons,
       [](SystemSettings& s) { s.planetPrefix = "a:b"; },
       {"the answer \"a:b\" to \"Prefix Name of planets\" holds \":\""}},
      {"a slash in a prefix",
       M::AsteroidsOnly,
       [](SystemSettings& s) { s.asteroidPrefix = "Rock/"; },
       {"\"Prefix Name of Astroids\" holds \"/\""}},
      {"no body in mode 1",
       M::PlanetsMoonsAsteroids,
       [](SystemSettings& s) {
         // Half an asteroid counts as none, so both counts come to no body. The two questions
         // share a single line here, and the fraction is expected as ".5", without a leading zero.
         s.planetCount = 0;
         s.asteroidCount = 0.5F;
       },
       {"the answer 0 to \"How many Planets in solar system\" and the answer .5 to \"How many "
        "Astriods in your solar system\" give no body at all"}},
      {"no body in mode 3",
       M::PlanetsMoons,
       [](SystemSettings& s) { s.planetCount = -3; },
       {"the answer -3 to \"How many Planets in solar system\" give no body"}},
      {"prefixes alike in mode 1",
       M::PlanetsMoonsAsteroids,
       [](SystemSettings& s) { s.asteroidPrefix = "Terra"; },
       {"the planets and the asteroids are both named \"Terra 1\" to \"Terra 4\" around \"Sol\""}},
      {"prefixes alike once in the catalog",
       M::PlanetsMoonsAsteroids,
       [](SystemSettings& s) {
         // The prefixes differ as typed but not in catalog form, where the comma becomes a blank:
         // both give "Rock A". With a single planet the overlap is one name, so the text goes
         // straight from "Rock A 1" to "around", with no "to".
         s.planetPrefix = "Rock,A";
         s.asteroidPrefix = "Rock A";
         s.planetCount = 1;
       },
       {"both named \"Rock A 1\" around"}},
  };
  for (const Case& c : cases) {
    // A fresh copy for each row keeps one row's change from reaching the next.
    SystemSettings settings = ordinary();
    c.change(settings);
    const std::vector<std::string> lines = answerWarnings(c.mode, settings);
    // This has to be an ASSERT: the loop below indexes c.warnings by line number, and surplus
    // lines would read past its end. A mismatch ends the whole test, so the message carries the
    // row's name and the lines received.
    ASSERT_EQ(lines.size(), c.warnings.size()) << c.what << ": " << ::testing::PrintToString(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Searching backwards from position 0 can match at the very start only, which makes this a
      // test of the prefix.
      EXPECT_EQ(lines[i].rfind("vornhelm: warning: ", 0), 0U) << lines[i];
      EXPECT_NE(lines[i].find(c.warnings[i]), std::string::npos)
          << c.what << ": " << lines[i] << "\n  wanted: " << c.warnings[i];
      // A line comes without its line end, so whoever prints it has to add one.
      EXPECT_EQ(lines[i].find('\n'), std::string::npos);
    }
  }
}

TEST(AnswerWarnings, NamesTheCatalogsNamesTheRunDefinesAgain) {
  SystemSettings settings = ordinary();
  // Mode 1 gives two runs, planets before asteroids, and each count is the number of bodies
  // answered. The findings passed to clashWarnings below follow the same order.
  const std::vector<output::NameRun> runs = namesDefined(RunMode::PlanetsMoonsAsteroids, settings);
  ASSERT_EQ(runs.size(), 2U);
  EXPECT_EQ(runs[0].prefix, "Terra");
  EXPECT_EQ(runs[0].count, 4U);
  EXPECT_EQ(runs[1].prefix, "Rock");
  EXPECT_EQ(runs[1].count, 200U);
  // The first finding, all zeros, says that no "Terra" name is in the catalog and must yield no
  // line. The second belongs to "Rock": 200 names found, from number 1 to number 200.
  const std::vector<std::string> lines =
      clashWarnings("/a/home.ssc", runs, {{0, 0, 0}, {200, 1, 200}});
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0],
            "vornhelm: warning: /a/home.ssc already defines 200 names from \"Rock 1\" to \"Rock "
            "200\" around \"Sol\", which this run defines again: the reader loads the first of "
            "each and reports the rest as duplicates; answer another \"Prefix Name of "
            "Astroids\" or \"Name of SSC FILE (dont type the .ssc):\"");
  EXPECT_TRUE(namesDefined(RunMode::AsteroidsOnly,
                           [] {
                             SystemSettings s = ordinary();
                             // A count of 0 must leave the run out of the list altogether instead
                             // of giving one with no names in it.
                             s.asteroidCount = 0;
                             return s;
                           }())
                  .empty());
}

}  // namespace
}  // namespace control
