/*
 * Writes the planets of a system, each followed at once by its moons. A pass of the count loop
 * takes 14 draws for the planet, writes its record, then takes one more for the moon count and
 * hands the same random source and sink to generateMoons. The moons' draws therefore shift the
 * state the next planet starts from. Period and orbit size accumulate over the planets in Orbit,
 * which has to live outside the loop.
 */
#include "generation/planet_generator.h"

#include <string>

#include "generation/body_record.h"
#include "generation/count_loop.h"
#include "generation/extended.h"
#include "generation/moon_generator.h"
#include "generation/record_parts.h"

namespace generation {

namespace {

// The running values carry from one planet to the next; the record shows
// them after this planet's growth.
struct Orbit {
  float runningSemiMajorAxis = kHundredth;
  float runningPeriod = kHundredth;
};

void writePlanet(output::RecordSink& sink, std::string_view planetName, std::string_view starName,
                 std::string_view textureNumber, const BodyValues& planet) {
  sink.printLine({"###########"});
  sink.printLine({"# PLANETS #"});
  sink.printLine({"###########"});
  sink.writeLine(planetName, starName);
  writeBody(sink, {textureNumber, ".jpg", "     AscendingNode "}, planet);
  sink.printLine({"#--------------------------------"});
  sink.endRecord(output::BodyKind::Planet);
}

}  // namespace

void generatePlanets(const SystemSettings& settings, RandomSource& random,
                     output::RecordSink& sink) {
  Orbit orbit;
  std::string planetName;
  output::NumberBuffer textureNumber{};

  forEachCount(settings.planetCount, [&](float planetIndex) {
    formName(planetName, settings.planetPrefix, planetIndex);

    BodyValues planet{};
    output::formatStr(store(floorOf(nextDraw(random) * 28) + 1), textureNumber);
    // Kept in a statement of its own so its draw comes before the radius's: C++ does not fix the
    // order of two draws within one division.
    const float sizeDivisor = store(floorOf(nextDraw(random) * 20) + 1);
    // Sizes 1000 to 4000 with divisor 3 and a draw of 0.5 give 0.5 × 3000 / 3 + 1000 = 1500.
    planet.radius =
        store(nextDraw(random) * (Extended{settings.planetMaxSize} - settings.planetMinSize) /
                  sizeDivisor +
              settings.planetMinSize);
    orbit.runningPeriod =
        store(orbit.runningPeriod + nextDraw(random) * kPeriodGrowth * Extended{0.5F});
    // The twentieth keeps a step from being zero on a draw of 0. With spacing 0.6 and size 0.8, a
    // first draw of about .96176 gives 4.650455.
    orbit.runningSemiMajorAxis =
        store(orbit.runningSemiMajorAxis +
              (nextDraw(random) * 10 + kTwentieth) * settings.planetSpacing * settings.systemSize);
    planet.eccentricity = store(nextDraw(random) * settings.planetMaxEccentricity);
    // Runs from the maximum down toward its negative: with 10, a draw of 0 gives 10, 0.5 gives 0
    // and 0.75 gives -5.
    planet.inclination = store(nextDraw(random) * settings.planetMaxInclination * -2 +
                               settings.planetMaxInclination);
    planet.ascendingNode = store(nextDraw(random) * 360);
    planet.longOfPericenter = store(nextDraw(random) * 360);
    planet.meanLongitude = store(nextDraw(random) * 360);
    planet.rotationPeriod = store(nextDraw(random) * 1000 + 10);
    planet.obliquity = store(nextDraw(random));
    planet.rotationOffset = store(nextDraw(random) * 360);
    planet.albedo = store(nextDraw(random) * kTenth);

    planet.period = orbit.runningPeriod;
    planet.semiMajorAxis = orbit.runningSemiMajorAxis;
    writePlanet(sink, planetName, settings.starName,
                std::string_view{textureNumber.text, textureNumber.length}, planet);

    // The floor goes toward minus infinity, which shows when moonMax is below moonMin: a draw of
    // 0.25 with limits 1 and 3 gives floor(-0.5) + 3 = 2.
    const float moonCount =
        store(floorOf(nextDraw(random) * (Extended{settings.moonMax} - settings.moonMin)) +
              settings.moonMin);
    if (moonCount > 0) {
      generateMoons(settings, random, sink, planetName, planet.radius, moonCount);
    }
  });
}

}  // namespace generation
