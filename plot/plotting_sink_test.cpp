/*
 * Sends the worked planets and asteroids, and records written by hand, through a PlottingSink with
 * a MemorySink behind it, then checks both ends: the lines that come out behind, and what the
 * notes made of them on the way. A record is a names line, its text and number lines, and then
 * endRecord, which closes it, so the calls must come in that order. The worked runs start from one
 * fixed random state, which makes their values repeatable and lets them be compared with printed
 * figures. The notes are read once the records of a test have gone through.
 */
#include "plot/plotting_sink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "generation/asteroid_generator.h"
#include "generation/memory_sink_test_support.h"
#include "generation/planet_generator.h"
#include "generation/random_source.h"
#include "generation/system_settings.h"
#include "generation/worked_examples_test_support.h"
#include "output/number_forms_test_support.h"
#include "output/number_text.h"

namespace plot {
namespace {

// The state the worked examples start from.
constexpr std::uint32_t kWorkedState = 0x58E400;

// The worked planets and then asteroids, as one run of the first mode.
void generate(const generation::SystemSettings& planets, const generation::SystemSettings& belt,
              output::RecordSink& sink) {
  // One source serves both generators, so the asteroids start from the state the planets left
  // behind. Swapping the two calls, or setting the state again between them, would change the
  // belt. A fresh source in each call is what makes two runs comparable.
  generation::RandomSource random;
  random.setState(kWorkedState);
  generation::generatePlanets(planets, random, sink);
  generation::generateAsteroids(belt, random, sink);
}

TEST(PlottingSink, PassesEveryLineOnUnchanged) {
  generation::MemorySink straight;
  generate(generation::workedPlanetSettings(), generation::workedAsteroidSettings(300), straight);
  generation::MemorySink behind;
  PlottingSink<generation::MemorySink> plotting(behind);
  generate(generation::workedPlanetSettings(), generation::workedAsteroidSettings(300), plotting);
  EXPECT_EQ(behind.lines, straight.lines);
  // The lines alone would not show a lost endRecord, so the ends of the records are compared as
  // well.
  EXPECT_EQ(behind.recordEnds, straight.recordEnds);
  EXPECT_EQ(behind.bodies, straight.bodies);
}

// Each record as the watch sees it: kind, name, parent and its eccentricity.
struct Seen final : RecordWatch {
  std::vector<std::string> records;
  void recordNoted(output::BodyKind kind, std::string_view name, std::string_view parent,
                   const NotedValues& values) override {
    // The kind goes in as its number, so that a test can tell kinds by the first character. A
    // missing eccentricity becomes -1, which no closed orbit can have, and the test looks for it
    // as "e -1".
    records.push_back(std::to_string(static_cast<int>(kind)) + " " + std::string(name) + " / " +
                      std::string(parent) + " e " +
                      output::strForm(static_cast<float>(
                          values.valueOf(NotedValues::Field::Eccentricity).value_or(-1))));
  }
};

TEST(PlottingSink, AWatchSeesEveryRecordWithOrWithoutAPicture) {
  for (const bool drawing : {true, false}) {
    generation::MemorySink behind;
    Seen seen;
    // No placer is passed, only the watch. The sink works through a reference to behind and a
    // pointer to seen, so both are declared before it and outlive it.
    PlottingSink<generation::MemorySink> plotting(behind, nullptr, &seen, drawing);
    generate(generation::workedPlanetSettings(), generation::workedAsteroidSettings(2), plotting);
    // One planet, its two moons and two asteroids make five records. They arrive in that order, so
    // index 0 is the planet, 1 a moon and 4 the last asteroid.
    ASSERT_EQ(seen.records.size(), 5U) << drawing;
    EXPECT_EQ(seen.records[0].substr(0, 2), "0 ") << seen.records[0];
    // The first slash with its blanks is the separator recordNoted puts in. The one after Vega
    // belongs to the parent, which for a moon is a path that starts at the star.
    EXPECT_NE(seen.records[1].find(" / Vega/"), std::string::npos) << seen.records[1];
    EXPECT_EQ(seen.records[4].substr(0, 2), "2 ") << seen.records[4];
    // Every record has its eccentricity noted.
    for (const std::string& record : seen.records) {
      EXPECT_EQ(record.find("e -1"), std::string::npos) << record;
    }
    // With drawing false nothing is kept for a picture, so the counts are checked only when it is
    // true.
    if (drawing) {
      EXPECT_EQ(plotting.notes().system().counts, (output::BodyCounts{1, 2, 2}));
    }
  }
}

// A noted value as the catalog prints it.
std::string printed(const std::optional<double>& value) {
  // Values are noted as doubles but the catalog prints singles, hence the cast. The text has a
  // blank where a minus sign would stand, which is why positive values are expected as " 2225.572"
  // and negative ones as "-5.530597".
  return value ? output::strForm(static_cast<float>(*value)) : "(none)";
}

TEST(PlottingSink, NotesTheWorkedRecordsByTheirLabels) {
  generation::MemorySink behind;
  PlottingSink<generation::MemorySink> plotting(behind);
  generation::RandomSource random;
  random.setState(kWorkedState);
  generation::generatePlanets(generation::workedPlanetSettings(), random, plotting);
  const PlottedSystem& system = plotting.notes().system();

  EXPECT_EQ(system.starName, "Vega");
  EXPECT_EQ(system.counts, (output::BodyCounts{1, 2, 0}));
  ASSERT_EQ(system.planets.size(), 1U);
  const PlottedPlanet& planet = system.planets[0];
  EXPECT_EQ(planet.name, "Planet 1");
  EXPECT_EQ(printed(planet.radius), " 2225.572");
  const RecordOrbit& o = planet.orbit;
  EXPECT_EQ(printed(o.semiMajorAxis), " 122.2335");
  EXPECT_EQ(printed(o.eccentricity), " .1082805");
  EXPECT_EQ(printed(o.inclination), "-5.530597");
  EXPECT_EQ(printed(o.ascendingNode), " 102.8473");
  EXPECT_EQ(printed(o.longOfPericenter), " 288.756");
  EXPECT_EQ(printed(o.meanLongitude), " 21.13499");
  // The Period as printed, the decimal a reader takes, not the single.
  ASSERT_TRUE(o.period.has_value());
  EXPECT_EQ(printed(o.period), " .8408053");
  EXPECT_EQ(*o.period, output::printedValue(static_cast<float>(*o.period)));
  EXPECT_FALSE(o.meanAnomaly.has_value());
  EXPECT_FALSE(o.epoch.has_value());

  EXPECT_EQ(planet.moonCount, 2U);
  ASSERT_EQ(planet.moons.size(), 2U);
  EXPECT_EQ(planet.moons[0].name, "Planet 1 moon 1");
  EXPECT_EQ(planet.moons[0].radius, 63.0);
  EXPECT_EQ(printed(planet.moons[0].orbit.semiMajorAxis), " 89288.24");
  EXPECT_EQ(printed(planet.moons[1].orbit.semiMajorAxis), " 124597.2");
}

TEST(PlottingSink, PlacesTheWorkedAsteroidByItsTextLines) {
  generation::MemorySink behind;
  PlottingSink<generation::MemorySink> plotting(behind);
  generation::RandomSource random;
  random.setState(kWorkedState);
  generation::generateAsteroids(generation::workedAsteroidSettings(1), random, plotting);
  const PlottedSystem& system = plotting.notes().system();
  EXPECT_EQ(system.starName, "Vega");
  ASSERT_EQ(system.belt.placed(), 1U);

  // Its place by the record's text: Epoch 20031111 and MeanAnomaly 0 come
  // from literal lines, the rest from the numbers as printed.
  RecordOrbit orbit;
  // The period stays a plain decimal while the others are widened singles. Epoch 20031111 is about
  // 17.6 million days after J2000, some 1,444 periods, and an error in the period grows by that
  // factor: rounding to a single can be off by 1.9e-6 years, which may shift the body by 0.03
  // degrees, far beyond the 1e-5 allowed below.
  orbit.period = 33.33221;
  orbit.semiMajorAxis = double{2.725841F};
  orbit.eccentricity = double{0.1624208F};
  orbit.inclination = double{-11.06119F};
  orbit.ascendingNode = double{102.8473F};
  orbit.argOfPericenter = double{288.756F};
  orbit.meanAnomaly = 0.0;
  orbit.meanLongitude = double{21.13499F};
  orbit.epoch = 20031111.0;
  const auto place = positionAt<float>(elementsOf(orbit, OrbitUnits::AuAndYears), kShownDate);
  ASSERT_TRUE(place.has_value());
  // Within what the singles' last digits beyond their print forms move it.
  EXPECT_NEAR(system.belt.kept()[0].x, place->x, 1e-5);
  EXPECT_NEAR(system.belt.kept()[0].y, place->y, 1e-5);
  // Moved by the epoch: not where the mean longitude alone would put it.
  orbit.epoch.reset();
  // Without an epoch the record counts as being at J2000, and its mean anomaly of 0 then puts it
  // at pericentre.
  const auto unmoved = positionAt(elementsOf(orbit, OrbitUnits::AuAndYears), kShownDate);
  EXPECT_GT(std::hypot(unmoved->x - place->x, unmoved->y - place->y), 0.01);

  const BeltRanges& ranges = system.beltRanges;
  // With a single asteroid the low and high of a range are the same value, so either end will do.
  EXPECT_EQ(printed(ranges.semiMajorAxis.low), " 2.725841");
  EXPECT_EQ(printed(ranges.radius.high), " 1.879581");
  EXPECT_TRUE(ranges.distance.seen);
}

// Records written by hand: what no generator writes today, as the reader
// would take it.
void writeRecord(output::RecordSink& sink, output::BodyKind kind, std::string_view name,
                 std::string_view parent,
                 std::initializer_list<std::pair<std::string_view, float>> numbers,
                 std::initializer_list<std::string_view> texts = {}) {
  sink.writeLine(name, parent);
  sink.printLine({"{"});
  for (const std::string_view text : texts) {
    sink.printLine({text});
  }
  // Each label goes as one piece, so it reaches the notes as it stands and is not joined first.
  // The numbers follow the text lines.
  for (const auto& [label, number] : numbers) {
    sink.printLine({label}, number);
  }
  sink.printLine({"     }"});
  sink.endRecord(kind);
}

TEST(PlottingSink, ReadsAnyLabelAndLiteralTheReaderWould) {
  generation::MemorySink behind;
  PlottingSink<generation::MemorySink> plotting(behind);
  // Blanks around a label or after a value must not matter. "Epochs 7" comes after the real Epoch
  // and only begins like it, so an epoch of 7 would mean labels are matched by their beginning.
  writeRecord(plotting, output::BodyKind::Planet, "Far", "Star",
              {{"     SemiMajorAxis", 5}, {"  Eccentricity ", 0.5F}, {"     Radius", 10}},
              {"     Epoch 2451000.5", "     MeanAnomaly 90 ", "     ArgOfPericenter 45",
               "     Color [ 0.85 0.85 1.0 ]", "     Epochs 7", "     {      "});
  // A label in two pieces is read whole.
  plotting.printLine({"     Incli", "nation"}, 3);
  // This closes a second planet that had no names line and only an inclination. The first planet
  // must therefore have no inclination, and the second no semi-major axis.
  plotting.endRecord(output::BodyKind::Planet);
  const PlottedSystem& system = plotting.notes().system();
  ASSERT_EQ(system.planets.size(), 2U);
  const RecordOrbit& o = system.planets[0].orbit;
  EXPECT_EQ(o.semiMajorAxis, 5.0);
  EXPECT_EQ(o.eccentricity, 0.5);
  EXPECT_EQ(o.epoch, 2451000.5);
  EXPECT_EQ(o.meanAnomaly, 90.0);
  EXPECT_EQ(o.argOfPericenter, 45.0);
  EXPECT_FALSE(o.inclination.has_value());
  EXPECT_EQ(system.planets[1].orbit.inclination, 3.0);
  EXPECT_FALSE(system.planets[1].orbit.semiMajorAxis.has_value());  // nothing carries over
}

TEST(PlottingSink, LabelsThatShareASlotAreStillToldApart) {
  generation::MemorySink behind;
  PlottingSink<generation::MemorySink> plotting(behind);
  // Many labels the picture does not read, among the ones it does: every
  // slot is taken many times over, and the values still land right.
  for (int k = 0; k < 300; ++k) {
    const std::string other = "     Other" + std::to_string(k);
    const std::string text = "     Text" + std::to_string(k) + " 5";
    plotting.printLine({other}, 1);
    plotting.printLine({text});
    plotting.printLine({"     SemiMajorAxis"}, static_cast<float>(k + 1));
    plotting.printLine({"     Period"}, 2);
    // The temporary string lives until the call returns, so the view of it is good for that long
    // only.
    plotting.printLine({"     Epoch " + std::to_string(k)});
    plotting.endRecord(output::BodyKind::Asteroid);
  }
  const PlottedSystem& system = plotting.notes().system();
  // The axes run from 1 to 300, one step a record, so a value lost or mixed up at either end would
  // show in the range.
  EXPECT_EQ(system.beltRanges.semiMajorAxis.low, 1.0);
  EXPECT_EQ(system.beltRanges.semiMajorAxis.high, 300.0);
  EXPECT_EQ(system.unplacedAsteroids, 0U);
  EXPECT_EQ(system.belt.placed(), 300U);
}

TEST(PlottingSink, WhatTheReaderCannotPlaceIsCountedNotPlaced) {
  generation::MemorySink behind;
  PlottingSink<generation::MemorySink> plotting(behind);
  writeRecord(plotting, output::BodyKind::Asteroid, "Open", "Star",
              {{"     SemiMajorAxis", 2}, {"     Eccentricity", 1.5F}, {"     Period", 1}});
  writeRecord(plotting, output::BodyKind::Asteroid, "Inside", "Star",
              {{"     SemiMajorAxis", -2}, {"     Period", 1}});
  // The orbit itself is usable, but the epoch is not the shown date and a period of 0 cannot move
  // the body there. "Fine" has no epoch and needs no moving.
  writeRecord(plotting, output::BodyKind::Asteroid, "Still", "Star",
              {{"     SemiMajorAxis", 2}, {"     Period", 0}}, {"     Epoch 2000000"});
  writeRecord(plotting, output::BodyKind::Asteroid, "Fine", "Star",
              {{"     SemiMajorAxis", 2}, {"     Period", 1}});
  const PlottedSystem& system = plotting.notes().system();
  EXPECT_EQ(system.counts.asteroids, 4U);
  EXPECT_EQ(system.unplacedAsteroids, 3U);
  EXPECT_EQ(system.belt.placed(), 1U);
}

TEST(PlottingSink, KeepsPlanetsAndMoonsUpToTheirBounds) {
  generation::MemorySink behind;
  PlottingSink<generation::MemorySink> plotting(behind);
  for (std::size_t k = 0; k < kPlanetsShown + 5; ++k) {
    writeRecord(plotting, output::BodyKind::Planet, "P" + std::to_string(k), "Star",
                {{"     SemiMajorAxis", 1}});
    // The first planet, and the first one beyond the bound, get 15 moons where 12 are kept; the
    // others get one each.
    const std::size_t moons = k == 0 || k == kPlanetsShown ? kMoonsShown + 3 : 1;
    for (std::size_t m = 0; m < moons; ++m) {
      // Every moon names the same parent, which matches no planet's name, so the counts below come
      // out right only if a moon goes to the planet written before it.
      writeRecord(plotting, output::BodyKind::Moon, "M", "Star/P", {{"     Radius", 1}});
    }
  }
  const PlottedSystem& system = plotting.notes().system();
  EXPECT_EQ(system.counts.planets, kPlanetsShown + 5);
  ASSERT_EQ(system.planets.size(), kPlanetsShown);
  EXPECT_EQ(system.planets[0].moonCount, kMoonsShown + 3);
  EXPECT_EQ(system.planets[0].moons.size(), kMoonsShown);
  EXPECT_EQ(system.planets[1].moonCount, 1U);
  EXPECT_EQ(system.planets.back().name, "P" + std::to_string(kPlanetsShown - 1));
  EXPECT_EQ(system.planets.back().moonCount, 1U);  // the later moons are not its
  // Two planets with 15 moons and the other 103 with one make 133, including the moons of planets
  // that were not kept.
  EXPECT_EQ(system.counts.moons, 2 * (kMoonsShown + 3) + kPlanetsShown + 3);
}

}  // namespace
}  // namespace plot
