#include "generation/moon_generator.h"

#include <string>

#include "generation/count_loop.h"
#include "generation/extended.h"
#include "generation/record_parts.h"

namespace generation {

namespace {

struct Moon {
  float sizeDivisor;
  float radius;
  float period;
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

void writeMoon(output::RecordSink& sink, std::string_view moonName, std::string_view parentPath,
               const Moon& moon, float moonSemiMajorAxis) {
  sink.printLine({"#########"});
  sink.printLine({"# MOONS #"});
  sink.printLine({"#########"});
  sink.writeLine(moonName, parentPath);
  sink.printLine({"{"});
  sink.printLine({"     Texture *", "moon.jpg", "*"});
  sink.printLine({"     Color [ 0.85 0.85 1.0 ]"});
  sink.printLine({"     Radius"}, moon.radius);
  sink.printLine({"     EllipticalOrbit"});
  sink.printLine({"     {      "});
  sink.printLine({"     Period"}, moon.period);
  sink.printLine({"     SemiMajorAxis"}, moonSemiMajorAxis);
  sink.printLine({"     Eccentricity"}, moon.eccentricity);
  sink.printLine({"     Inclination"}, moon.inclination);
  sink.printLine({"     AscendingNode"}, moon.ascendingNode);
  sink.printLine({"     LongOfPericenter"}, moon.longOfPericenter);
  sink.printLine({"     MeanLongitude"}, moon.meanLongitude);
  sink.printLine({"     }"});
  sink.printLine({"     RotationPeriod"}, moon.rotationPeriod);
  sink.printLine({"     Obliquity"}, moon.obliquity);
  sink.printLine({"     RotationOffset"}, moon.rotationOffset);
  sink.printLine({"     Albedo"}, moon.albedo);
  sink.printLine({"     }"});
  sink.printLine({"#   MOON MOON MOON MOON"});
  sink.printLine({"#--------------------------------"});
  sink.printLine({""});
}

}  // namespace

void generateMoons(const control::SystemSettings& settings, RandomSource& random,
                   output::RecordSink& sink, std::string_view planetName, float planetRadius,
                   float moonCount) {
  float moonSemiMajorAxis = store(Extended{planetRadius} * 1.5L);

  std::string parentPath = settings.starName;
  parentPath += '/';
  parentPath.append(planetName);
  std::string moonName;
  std::string namePrefix{planetName};
  namePrefix += " moon";

  forEachCount(moonCount, [&](float moonIndex) {
    formName(moonName, namePrefix, moonIndex);

    Moon moon{};
    moon.sizeDivisor = store(floorOf(nextDraw(random) * 20) + 1);
    moon.radius = store(floorOf(nextDraw(random) * 10000 / moon.sizeDivisor) + 10);
    moon.period = store(nextDraw(random) * 2);
    moonSemiMajorAxis = store(moonSemiMajorAxis + (nextDraw(random) * 80000 + 10000));
    moon.eccentricity = store(nextDraw(random) * settings.planetMaxEccentricity / 2);
    moon.inclination = store(nextDraw(random) * 360);
    moon.ascendingNode = store(nextDraw(random) * 360);
    moon.longOfPericenter = store(nextDraw(random) * 360);
    moon.meanLongitude = store(nextDraw(random) * 360);
    moon.rotationPeriod = store(nextDraw(random) * 100 + 10);
    moon.obliquity = store(nextDraw(random));
    moon.rotationOffset = store(nextDraw(random) * 360);
    moon.albedo = store(nextDraw(random) * kTenth);

    writeMoon(sink, moonName, parentPath, moon, moonSemiMajorAxis);
  });
}

}  // namespace generation
