#include "generation/planet_generator.h"

#include <string>

#include "generation/count_loop.h"
#include "generation/extended.h"
#include "generation/moon_generator.h"
#include "generation/record_parts.h"

namespace generation {

namespace {

struct Planet {
  float sizeDivisor;
  float radius;
  float eccentricity;
  float inclination;
  float ascendingNode;
  float longOfPericenter;
  float meanLongitude;
  float rotationPeriod;
  float obliquity;
  float rotationOffset;
  float albedo;
};

// The running values carry from one planet to the next; the record shows
// them after this planet's growth.
struct Orbit {
  float runningSemiMajorAxis = kHundredth;
  float runningPeriod = kHundredth;
};

void writePlanet(output::RecordSink& sink, std::string_view planetName, std::string_view starName,
                 std::string_view textureNumber, const Planet& planet, const Orbit& orbit) {
  sink.printLine({"###########"});
  sink.printLine({"# PLANETS #"});
  sink.printLine({"###########"});
  sink.writeLine(planetName, starName);
  sink.printLine({"{"});
  sink.printLine({"     Texture *", textureNumber, ".jpg", "*"});
  sink.printLine({"     Color [ 0.85 0.85 1.0 ]"});
  sink.printLine({"     Radius"}, planet.radius);
  sink.printLine({"     EllipticalOrbit"});
  sink.printLine({"     {      "});
  sink.printLine({"     Period"}, orbit.runningPeriod);
  sink.printLine({"     SemiMajorAxis"}, orbit.runningSemiMajorAxis);
  sink.printLine({"     Eccentricity"}, planet.eccentricity);
  sink.printLine({"     Inclination"}, planet.inclination);
  sink.printLine({"     AscendingNode "}, planet.ascendingNode);
  sink.printLine({"     LongOfPericenter"}, planet.longOfPericenter);
  sink.printLine({"     MeanLongitude"}, planet.meanLongitude);
  sink.printLine({"     }"});
  sink.printLine({"     RotationPeriod"}, planet.rotationPeriod);
  sink.printLine({"     Obliquity"}, planet.obliquity);
  sink.printLine({"     RotationOffset"}, planet.rotationOffset);
  sink.printLine({"     Albedo"}, planet.albedo);
  sink.printLine({"     }"});
  sink.printLine({"#--------------------------------"});
}

}  // namespace

void generatePlanets(const control::SystemSettings& s, RandomSource& random,
                     output::RecordSink& sink) {
  Orbit orbit;
  std::string planetName;
  output::NumberBuffer textureNumber{};

  forEachCount(s.planetCount, [&](float planetIndex) {
    formName(planetName, s.planetPrefix, planetIndex);

    Planet planet{};
    output::formatStr(store(floorOf(nextDraw(random) * 28) + 1), textureNumber);
    planet.sizeDivisor = store(floorOf(nextDraw(random) * 20) + 1);
    planet.radius = store(nextDraw(random) * (Extended{s.planetMaxSize} - s.planetMinSize) /
                              planet.sizeDivisor +
                          s.planetMinSize);
    orbit.runningPeriod =
        store(orbit.runningPeriod + nextDraw(random) * kPeriodGrowth * Extended{0.5L});
    orbit.runningSemiMajorAxis =
        store(orbit.runningSemiMajorAxis +
              (nextDraw(random) * 10 + kTwentieth) * s.planetSpacing * s.systemSize);
    planet.eccentricity = store(nextDraw(random) * s.planetMaxEccentricity);
    planet.inclination =
        store(nextDraw(random) * s.planetMaxInclination * -2 + s.planetMaxInclination);
    planet.ascendingNode = store(nextDraw(random) * 360);
    planet.longOfPericenter = store(nextDraw(random) * 360);
    planet.meanLongitude = store(nextDraw(random) * 360);
    planet.rotationPeriod = store(nextDraw(random) * 1000 + 10);
    planet.obliquity = store(nextDraw(random));
    planet.rotationOffset = store(nextDraw(random) * 360);
    planet.albedo = store(nextDraw(random) * kTenth);

    writePlanet(sink, planetName, s.starName,
                std::string_view{textureNumber.text, textureNumber.length}, planet, orbit);

    const float moonCount =
        store(floorOf(nextDraw(random) * (Extended{s.moonMax} - s.moonMin)) + s.moonMin);
    if (moonCount > 0) {
      generateMoons(s, random, sink, planetName, planet.radius, moonCount);
    }
  });
}

}  // namespace generation
