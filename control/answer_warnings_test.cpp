/*
 * Checks the warnings word for word by feeding the functions hand-made input instead of a real
 * run. Most tests start from one set of ordinary settings, change the answers under test, record
 * bodies with chosen values and compare the returned lines. Settings and typed answers are
 * separate inputs: the typed list is read by position and supplies the quoted text, while the
 * settings decide which answers are named, so a test that expects a quoted answer must keep both
 * in step. The clash test needs no recorded bodies and passes scan results directly.
 */
#include "control/answer_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace control {
namespace {

using generation::SystemSettings;

// The README's own answers: ordinary in every way.
SystemSettings ordinary() {
  // The fields are set in the same order as the longest typed list below, which makes it easy to
  // match an answer to its setting.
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

// Records as the notes hand them on: a planet, its moon, an asteroid.
plot::NotedValues valuesOf(float radius, float period, float size, float eccentricity) {
  plot::NotedValues values;
  // Every value goes in as a single, so the judgement sees the precision a run would hand on. The
  // arguments are radius, period, orbit size and eccentricity, in that order.
  values.noteSingle(plot::NotedValues::Field::Radius, radius);
  values.noteSingle(plot::NotedValues::Field::Period, period);
  values.noteSingle(plot::NotedValues::Field::SemiMajorAxis, size);
  values.noteSingle(plot::NotedValues::Field::Eccentricity, eccentricity);
  return values;
}

// Four planets and a moon show that a fault is judged from each body's own values, while the
// answers are only quoted.
TEST(AnswerWarnings, JudgesTheValuesAsWrittenAndNamesTheAnswerAsTyped) {
  using output::BodyKind;
  SystemSettings s = ordinary();
  // Kept equal to the typed " -0.3". For this fault the setting does not alter the line, since
  // both eccentricity remedies name their answer whatever its value.
  s.planetMaxEccentricity = -0.3F;
  // Twelve answers, as many as the planets-and-moons mode needs here. The blank before -0.3 must
  // be gone in the expected lines.
  std::vector<std::string> typed = {"home", "Sol", "Terra", "4", "1000",  "5000",
                                    "3",    "1",   "5",     "5", " -0.3", "10"};
  WrittenBodies written("Sol");
  // Eccentricity 0.5 is fine, so this planet is in no line although the answer was negative. It
  // still counts in the total, hence "1 of 4".
  written.recordNoted(BodyKind::Planet, "Terra 1", "Sol", valuesOf(10, 1, 1, 0.5F));
  written.recordNoted(BodyKind::Planet, "Terra 2", "Sol", valuesOf(10, 1, 1, -0.2F));
  // The moon's own values are fine. It is lost only because its parent, Terra 2, has an
  // eccentricity below 0 and is dropped.
  written.recordNoted(BodyKind::Moon, "Terra 2 moon 1", "Sol/Terra 2", valuesOf(10, 1, 1, 0));
  // The single above 1 prints as 1, and the reader reads the print.
  written.recordNoted(BodyKind::Planet, "Terra 3", "Sol", valuesOf(10, 1, 1, 1.0000001F));
  // The orbit is negative though spacing and system size were both answered with 5, so the
  // expected line must quote both answers without looking at their sign.
  written.recordNoted(BodyKind::Planet, "Terra 4", "Sol", valuesOf(10, 1, -0.5F, 0));
  // The null last argument stands for a catalog that held nothing before the run.
  const std::vector<std::string> lines =
      writtenWarnings(RunMode::PlanetsMoons, s, typed, written, nullptr);
  const std::vector<std::string> wanted = {
      "vornhelm: warning: 1 of 4 planets (Terra 2) got an eccentricity below 0; the reader drops "
      "them; the answer -0.3 to \"Max Eccentricity: 0 = circle 0.9 = elipse\" gives them: answer "
      "0 (circles) to less than 1, such as 0.9",
      "vornhelm: warning: 1 of 4 planets (Terra 3) got an eccentricity of exactly 1; the reader "
      "has no parabolic orbits and drops them; the answer -0.3 to \"Max Eccentricity: 0 = circle "
      "0.9 = elipse\" gives them: answer 0 (circles) to less than 1, such as 0.9",
      "vornhelm: warning: 1 of 4 planets (Terra 4) got an orbit of size 0 or less; the reader "
      "loads an orbit of no size; the answer 5 to \"Space between planets (1 - 10)\" and the "
      "answer 5 to \"Size of solar system (1 - 10)\" give them: answer both above 0 (0 puts every "
      "planet at 0.01 AU)",
      "vornhelm: warning: 1 of 1 moons (Terra 2 moon 1) circle planets the reader drops or cannot "
      "find by name; the reader drops them too",
  };
  // Compares the whole list, so the order counts too: eccentricity below 0, exactly 1, orbit size,
  // then lost parents, as the table of fault texts has them.
  EXPECT_EQ(lines, wanted);

  // Values the reader takes gives no warning, whatever the answers were.
  WrittenBodies clean("Sol");
  // Very small and very large values that are still above 0, with an eccentricity just under 1,
  // must pass. The settings keep the -0.3, which shows that an odd answer alone causes no line.
  clean.recordNoted(BodyKind::Asteroid, "Rock 1", "Sol", valuesOf(1E-30F, 0.1F, 1E30F, 0.9999F));
  EXPECT_TRUE(writtenWarnings(RunMode::AsteroidsOnly, s, typed, clean, nullptr).empty());
}

// Every fault of every kind of body, each line whole: the answers a line
// names are those that give the fault, as typed, and only those at or
// below 0 where either of two would do.
TEST(AnswerWarnings, EachFaultNamesTheAnswersThatGiveIt) {
  using output::BodyKind;
  SystemSettings s = ordinary();
  // Both planet sizes are below 0, so the lines about radius and moon orbits must name both
  // answers.
  s.planetMinSize = -1000;
  s.planetMaxSize = -5000;
  // Only the minimum is at or below 0 here; the maximum stays 50, so the asteroid radius line may
  // name just the answer 0. The distance below works the same way, with -2 against 3.5.
  s.asteroidMinSize = 0;
  s.asteroidMinDistance = -2;
  // Twenty answers in the order the full mode asks them. The numbers repeat the settings above,
  // because the lines quote this list but choose by the settings.
  const std::vector<std::string> typed = {"home", "Sol", "Terra", "10",  "-1000", "-5000", "3",
                                          "1",    "5",   "5",     "0.2", "10",    "Rock",  "10",
                                          "0",    "50",  "-2",    "3.5", "0.3",   "20"};
  // radius, period, orbit size, eccentricity
  const std::vector<plot::NotedValues> faulty = {
      valuesOf(10, 1, 1, -0.1F), valuesOf(10, 1, 1, 1),  valuesOf(10, 0, 1, 0),
      valuesOf(10, 1, 1, 2),     valuesOf(10, -1, 1, 0), valuesOf(10, 1, -1, 0),
      valuesOf(0, 1, 1, 0),
  };
  // Each entry of the list above has one fault, and entry i becomes body i + 1: number 1 has an
  // eccentricity below 0, 2 exactly 1, 3 a period of 0, 4 an eccentricity above 1, 5 a period
  // below 0, 6 a negative orbit and 7 no radius.
  WrittenBodies written("Sol");
  // Planets and asteroids get the same bodies, so each fault is expected once for both kinds, with
  // different prompts quoted.
  for (const auto& [kind, prefix] :
       {std::pair{BodyKind::Planet, "Terra"}, std::pair{BodyKind::Asteroid, "Rock"}}) {
    const std::string name(prefix);
    for (std::size_t i = 0; i < faulty.size(); ++i) {
      written.recordNoted(kind, name + " " + std::to_string(i + 1), "Sol", faulty[i]);
    }
    // Three odd names with ordinary values bring each kind to 10 bodies. The last begins with a
    // colon and so counts for both colon faults, which is why one line says "2 of 10" and the next
    // "1 of 10".
    for (const std::string& odd : {name + "/8", name + ":9", ":" + name + " 10"}) {
      written.recordNoted(kind, odd, "Sol", valuesOf(10, 1, 1, 0));
    }
  }
  // The last planet's name holds a ":": its moons are lost with it.
  for (std::size_t i = 0; i < faulty.size(); ++i) {
    // Every moon has two faults: its own from the list and a lost parent. That gives seven lines
    // of "1 of 7" and a closing "all 7 moons", where three names are listed and dots stand for the
    // rest. The colon in the moons' names gets no line, since the planets' line already covers it.
    written.recordNoted(BodyKind::Moon, ":Terra 10 moon " + std::to_string(i + 1), "Sol/:Terra 10",
                        faulty[i]);
  }
  // Every line is a long one, broken in several literals.
  // NOLINTBEGIN(bugprone-suspicious-missing-comma)
  const std::vector<std::string> wanted = {
      "vornhelm: warning: 1 of 10 planets (Terra 1) got an eccentricity below 0; the reader drops "
      "them; the answer 0.2 to \"Max Eccentricity: 0 = circle 0.9 = elipse\" gives them: answer 0 "
      "(circles) to less than 1, such as 0.9",
      "vornhelm: warning: 1 of 7 moons (:Terra 10 moon 1) got an eccentricity below 0; the reader "
      "drops them; the answer 0.2 to \"Max Eccentricity: 0 = circle 0.9 = elipse\" gives them: "
      "answer 0 (circles) to less than 1, such as 0.9",
      "vornhelm: warning: 1 of 10 asteroids (Rock 1) got an eccentricity below 0; the reader drops "
      "them; the answer 0.3 to \"Max Eccentricity for Astroid orbit: 0 = circle 0.9 = elipse\" "
      "gives them: answer 0 (circles) to less than 1, such as 0.9",
      "vornhelm: warning: 1 of 10 planets (Terra 2) got an eccentricity of exactly 1; the reader "
      "has no parabolic orbits and drops them; the answer 0.2 to \"Max Eccentricity: 0 = circle "
      "0.9 = elipse\" gives them: answer 0 (circles) to less than 1, such as 0.9",
      "vornhelm: warning: 1 of 7 moons (:Terra 10 moon 2) got an eccentricity of exactly 1; the "
      "reader has no parabolic orbits and drops them; the answer 0.2 to \"Max Eccentricity: 0 = "
      "circle 0.9 = elipse\" gives them: answer 0 (circles) to less than 1, such as 0.9",
      "vornhelm: warning: 1 of 10 asteroids (Rock 2) got an eccentricity of exactly 1; the reader "
      "has no parabolic orbits and drops them; the answer 0.3 to \"Max Eccentricity for Astroid "
      "orbit: 0 = circle 0.9 = elipse\" gives them: answer 0 (circles) to less than 1, such as 0.9",
      "vornhelm: warning: 1 of 10 planets (Terra 3) got a period of 0; the reader drops them; "
      "another seed draws them anew",
      "vornhelm: warning: 1 of 7 moons (:Terra 10 moon 3) got a period of 0; the reader drops "
      "them; another seed draws them anew",
      "vornhelm: warning: 1 of 10 asteroids (Rock 3) got a period of 0; the reader drops them; "
      "another seed draws them anew",
      "vornhelm: warning: 1 of 10 planets (Terra 4) got an eccentricity above 1; the reader loads "
      "them on open orbits, where it computes no position; the answer 0.2 to \"Max Eccentricity: 0 "
      "= circle 0.9 = elipse\" gives them: answer 0 (circles) to less than 1, such as 0.9",
      "vornhelm: warning: 1 of 7 moons (:Terra 10 moon 4) got an eccentricity above 1; the reader "
      "loads them on open orbits, where it computes no position; the answer 0.2 to \"Max "
      "Eccentricity: 0 = circle 0.9 = elipse\" gives them: answer 0 (circles) to less than 1, such "
      "as 0.9",
      "vornhelm: warning: 1 of 10 asteroids (Rock 4) got an eccentricity above 1; the reader loads "
      "them on open orbits, where it computes no position; the answer 0.3 to \"Max Eccentricity "
      "for Astroid orbit: 0 = circle 0.9 = elipse\" gives them: answer 0 (circles) to less than 1, "
      "such as 0.9",
      "vornhelm: warning: 1 of 10 planets (Terra 5) got a period below 0; the reader runs them "
      "backwards; another seed draws them anew",
      "vornhelm: warning: 1 of 7 moons (:Terra 10 moon 5) got a period below 0; the reader runs "
      "them backwards; another seed draws them anew",
      "vornhelm: warning: 1 of 10 asteroids (Rock 5) got a period below 0; the reader runs them "
      "backwards; another seed draws them anew",
      "vornhelm: warning: 1 of 10 planets (Terra 6) got an orbit of size 0 or less; the reader "
      "loads an orbit of no size; the answer 5 to \"Space between planets (1 - 10)\" and the "
      "answer 5 to \"Size of solar system (1 - 10)\" give them: answer both above 0 (0 puts every "
      "planet at 0.01 AU)",
      "vornhelm: warning: 1 of 7 moons (:Terra 10 moon 6) got an orbit of size 0 or less; the "
      "reader loads an orbit of no size; the answer -1000 to \"Min size of Planets (km)\" and the "
      "answer -5000 to \"Max size of Planets (km)\" gives them: answer a size above 0 km",
      "vornhelm: warning: 1 of 10 asteroids (Rock 6) got an orbit of size 0 or less; the reader "
      "loads an orbit of no size; the answer -2 to \"Min distance from star for Astroid (AU)\" "
      "gives them: answer a distance above 0 AU",
      "vornhelm: warning: 1 of 10 planets (Terra 7) got a radius of 0 or less; the reader does not "
      "draw them; the answer -1000 to \"Min size of Planets (km)\" and the answer -5000 to \"Max "
      "size of Planets (km)\" gives them: answer a size above 0 km",
      "vornhelm: warning: 1 of 7 moons (:Terra 10 moon 7) got a radius of 0 or less; the reader "
      "does not draw them; the answer -1000 to \"Min size of Planets (km)\" and the answer -5000 "
      "to \"Max size of Planets (km)\" gives them: answer a size above 0 km",
      "vornhelm: warning: 1 of 10 asteroids (Rock 7) got a radius of 0 or less; the reader does "
      "not draw them; the answer 0 to \"Min size of Astroid (km)\" gives them: answer a size above "
      "0 km",
      "vornhelm: warning: 1 of 10 planets (Terra/8) have \"/\" in their names; the reader takes a "
      "\"/\" for a path, so no body can name them as its parent; the answer \"Terra\" to \"Prefix "
      "Name of planets\" gives them: answer a prefix without \"/\"",
      "vornhelm: warning: 1 of 10 asteroids (Rock/8) have \"/\" in their names; the reader takes a "
      "\"/\" for a path, so no body can name them as its parent; the answer \"Rock\" to \"Prefix "
      "Name of Astroids\" gives them: answer a prefix without \"/\"",
      "vornhelm: warning: 2 of 10 planets (Terra:9, :Terra 10) have \":\" in their names; the "
      "reader takes what comes before it for the name and the rest for another name, so all but "
      "the first of each name are duplicates it drops; the answer \"Terra\" to \"Prefix Name of "
      "planets\" gives them: answer a prefix without \":\"",
      "vornhelm: warning: 2 of 10 asteroids (Rock:9, :Rock 10) have \":\" in their names; the "
      "reader takes what comes before it for the name and the rest for another name, so all but "
      "the first of each name are duplicates it drops; the answer \"Rock\" to \"Prefix Name of "
      "Astroids\" gives them: answer a prefix without \":\"",
      "vornhelm: warning: 1 of 10 planets (:Terra 10) have names that begin with \":\"; the reader "
      "gives them an empty name; the answer \"Terra\" to \"Prefix Name of planets\" gives them: "
      "answer a prefix without \":\"",
      "vornhelm: warning: 1 of 10 asteroids (:Rock 10) have names that begin with \":\"; the "
      "reader gives them an empty name; the answer \"Rock\" to \"Prefix Name of Astroids\" gives "
      "them: answer a prefix without \":\"",
      "vornhelm: warning: all 7 moons (:Terra 10 moon 1, :Terra 10 moon 2, :Terra 10 moon 3, ...) "
      "circle planets the reader drops or cannot find by name; the reader drops them too",
  };
  // NOLINTEND(bugprone-suspicious-missing-comma)
  EXPECT_EQ(writtenWarnings(RunMode::PlanetsMoonsAsteroids, s, typed, written, nullptr), wanted);
}

// A star name with a slash is a path, so whether it warns depends on what the scan of the old
// catalog found.
TEST(AnswerWarnings, TheStarsNameAsTheCatalogHasIt) {
  using output::BodyKind;
  // The lambda lets the settings be const after one field has been changed.
  const SystemSettings s = [] {
    SystemSettings settings = ordinary();
    settings.starName = "Sol/Terra 1";
    return settings;
  }();
  // A short list is enough: the only answer a line could quote here is the star's, second in this
  // mode.
  const std::vector<std::string> typed = {"home", "Sol/Terra 1", "Rock", "1"};
  WrittenBodies written("Sol/Terra 1");
  written.recordNoted(BodyKind::Asteroid, "Rock 1", "Sol/Terra 1", valuesOf(1, 1, 1, 0));
  output::DefinitionScan::StarFound found;
  found.definitions = 4;
  // The scan met the body the path leads to, so the asteroid has a parent and no line is due.
  found.pathFound = true;
  EXPECT_TRUE(writtenWarnings(RunMode::AsteroidsOnly, s, typed, written, &found).empty());
  // Only this flag changes between the two calls, so the line that now appears comes from the
  // missing path alone.
  found.pathFound = false;
  const std::vector<std::string> lines =
      writtenWarnings(RunMode::AsteroidsOnly, s, typed, written, &found);
  // Must stop the test on failure, because the next check reads lines[0].
  ASSERT_EQ(lines.size(), 1U);
  // Checks the split at the last slash and the singular "1 body".
  EXPECT_NE(lines[0].find("defines no \"Terra 1\" around \"Sol\": the reader drops all 1 body"),
            std::string::npos)
      << lines[0];
  // A body named like the star makes it no star; one named after its own
  // star does not.
  WrittenBodies own("Terra 1");
  // Differs from the star only in case and circles the star itself, so it does not count as a body
  // that takes the star's name.
  own.recordNoted(BodyKind::Planet, "terra 1", "Terra 1", valuesOf(1, 1, 1, 0));
  EXPECT_EQ(own.tally(BodyFault::StarBaseIsBody, BodyKind::Planet).count, 0U);
  // Has the star's name too, but circles the planet "terra 1" rather than the star, so this one
  // counts.
  own.recordNoted(BodyKind::Moon, "Terra 1", "Terra 1/terra 1", valuesOf(1, 1, 1, 0));
  EXPECT_EQ(own.tally(BodyFault::StarBaseIsBody, BodyKind::Moon).count, 1U);
}

// Covers the way from settings to names and from scan results to lines; the scan itself is
// replaced by literal results.
TEST(AnswerWarnings, NamesTheCatalogsNamesTheRunDefinesAgain) {
  SystemSettings settings = ordinary();
  const std::vector<output::NameRun> runs = namesDefined(RunMode::PlanetsMoonsAsteroids, settings);
  // Planets first, then asteroids. Moons add no entry, though the mode writes them. The size must
  // hold before the entries are read.
  ASSERT_EQ(runs.size(), 2U);
  EXPECT_EQ(runs[0].prefix, "Terra");
  EXPECT_EQ(runs[0].count, 4U);
  EXPECT_EQ(runs[1].prefix, "Rock");
  EXPECT_EQ(runs[1].count, 200U);
  // Each result gives the number of names met, then the lowest and the highest. The zeros for the
  // planets must give no line, so only the asteroids' clash is left.
  const std::vector<std::string> lines =
      clashWarnings("/a/home.ssc", runs, {{0, 0, 0}, {200, 1, 200}});
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0],
            "vornhelm: warning: /a/home.ssc already defines 200 names from \"Rock 1\" to \"Rock "
            "200\" around \"Sol\", which this run defines again: the reader loads the first of "
            "each and reports the rest as duplicates; answer another \"Prefix Name of "
            "Astroids\" or \"Name of SSC FILE (dont type the .ssc):\"");
  // One name of the run already there is one clash too, named alone.
  EXPECT_EQ(clashWarnings("/a/home.ssc", runs, {{1, 3, 3}, {0, 0, 0}}),
            std::vector<std::string>{
                "vornhelm: warning: /a/home.ssc already defines \"Terra 3\" around \"Sol\", "
                "which this run defines again: the reader loads the first of each and reports "
                "the rest as duplicates; answer another \"Prefix Name of planets\" or \"Name "
                "of SSC FILE (dont type the .ssc):\""});
  // The planets' count is still 4, but this mode writes none, and the asteroids' count of 0 gives
  // no entry either, so the list must be empty.
  EXPECT_TRUE(namesDefined(RunMode::AsteroidsOnly,
                           [] {
                             SystemSettings s = ordinary();
                             s.asteroidCount = 0;
                             return s;
                           }())
                  .empty());
}

// A single asteroid named as the planets are already has the name of the
// first planet.
TEST(AnswerWarnings, PlanetsAndOneAsteroidNamedAlike) {
  using output::BodyKind;
  SystemSettings s = ordinary();
  // Lower case on purpose: the two prefixes must match as catalog names even though the strings
  // differ. The expected line spells the name the planets' way.
  s.asteroidPrefix = "terra";
  // Agrees with the one asteroid recorded below. The warning itself counts recorded bodies: the
  // settings say 4 planets, but 2 are recorded, and the smaller of 2 and 1 makes "Terra 1" the
  // only shared name.
  s.asteroidCount = 1;
  WrittenBodies written("Sol");
  written.recordNoted(BodyKind::Planet, "Terra 1", "Sol", valuesOf(10, 1, 1, 0));
  written.recordNoted(BodyKind::Planet, "Terra 2", "Sol", valuesOf(10, 1, 2, 0));
  written.recordNoted(BodyKind::Asteroid, "terra 1", "Sol", valuesOf(1, 1, 3, 0));
  // The empty list of typed answers does no harm here, since this line names the prompt to answer
  // anew and quotes no answer. All three bodies have ordinary values, so no fault line may join
  // it.
  EXPECT_EQ(writtenWarnings(RunMode::PlanetsMoonsAsteroids, s, {}, written, nullptr),
            std::vector<std::string>{
                "vornhelm: warning: the planets and the asteroids are both named \"Terra 1\" "
                "around \"Sol\": the reader loads the first of each name and drops the rest as "
                "duplicates; answer another \"Prefix Name of Astroids\""});
}

}  // namespace
}  // namespace control
