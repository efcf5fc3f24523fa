/*
 * Turns random draws into the moon records of one planet. A pass of the count loop takes 13 draws
 * into a BodyValues, then writeMoon puts the moon's own lines around the shared body. The order of
 * the draws decides which value gets which number, so moving a formula changes the records of a
 * given seed. Besides the random state, only the orbit size carries over from moon to moon.
 */
#include "generation/moon_generator.h"

#include <string>

#include "generation/body_record.h"
#include "generation/count_loop.h"
#include "generation/extended.h"
#include "generation/record_parts.h"

namespace generation {

namespace {

void writeMoon(output::RecordSink& sink, std::string_view moonName, std::string_view parentPath,
               const BodyValues& moon) {
  sink.printLine({"#########"});
  sink.printLine({"# MOONS #"});
  sink.printLine({"#########"});
  sink.writeLine(moonName, parentPath);
  writeBody(sink, {"moon.jpg", "", "     AscendingNode"}, moon);
  sink.printLine({"#   MOON MOON MOON MOON"});
  sink.printLine({"#--------------------------------"});
  sink.printLine({""});
  sink.endRecord(output::BodyKind::Moon);
}

}  // namespace

void generateMoons(const SystemSettings& settings, RandomSource& random, output::RecordSink& sink,
                   std::string_view planetName, float planetRadius, float moonCount) {
  // Stored before the loop, so a start beyond the single range raises Overflow before a draw is
  // taken or a line written.
  float moonSemiMajorAxis = store(Extended{planetRadius} * 1.5F);

  std::string parentPath = settings.starName;
  parentPath += '/';
  parentPath.append(planetName);
  std::string moonName;
  std::string namePrefix{planetName};
  namePrefix += " moon";

  forEachCount(moonCount, [&](float moonIndex) {
    formName(moonName, namePrefix, moonIndex);

    BodyValues moon{};
    const float sizeDivisor = store(floorOf(nextDraw(random) * 20) + 1);
    // The 10 added after the floor is the smallest radius: a quotient between 53 and 54 gives 63.
    moon.radius = store(floorOf(nextDraw(random) * 10000 / sizeDivisor) + 10);
    moon.period = store(nextDraw(random) * 2);
    // Rounded to single before the next moon builds on it: 3338.358 + 85949.88 = 89288.24, and the
    // second moon adds its own step to that.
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

    moon.semiMajorAxis = moonSemiMajorAxis;
    writeMoon(sink, moonName, parentPath, moon);
  });
}

}  // namespace generation
