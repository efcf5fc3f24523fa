#include "generation/asteroid_generator.h"

#include <string>

#include "generation/count_loop.h"
#include "generation/extended.h"
#include "generation/record_parts.h"

namespace generation {

void generateAsteroids(const SystemSettings& s, RandomSource& random, output::RecordSink& sink) {
  std::string asteroidName;

  forEachCount(s.asteroidCount, [&](float asteroidIndex) {
    formName(asteroidName, s.asteroidPrefix, asteroidIndex);

    const float sizeDivisor = store(floorOf(nextDraw(random) * 20) + 1);
    const float radius =
        store(nextDraw(random) * (Extended{s.asteroidMaxSize} - s.asteroidMinSize) / sizeDivisor +
              s.asteroidMinSize);

    // From here on each line takes its own draw as it is written, so the
    // statements below must stay in this order.
    sink.printLine({"############"});
    sink.printLine({"# ASTROIDS #"});
    sink.printLine({"############"});
    sink.printLine({""});
    sink.writeLine(asteroidName, s.starName);
    sink.printLine({""});
    sink.printLine({"{"});
    sink.printLine({"     Class *asteroid*"});
    sink.printLine({"     Texture *asteroid.png*"});
    sink.printLine({"     Color [ 0.85 0.85 1.0 ]"});
    sink.printLine({"     Mesh *roughsphere.cms*"});
    sink.printLine({"     Radius"}, radius);
    sink.printLine({"     Albedo"}, store(nextDraw(random) * kTenth));
    sink.printLine({"     EllipticalOrbit"});
    sink.printLine({"     {      "});
    sink.printLine({"     Epoch 20031111"});
    sink.printLine({"     Period"}, store(nextDraw(random) * 400 + kTenth));
    sink.printLine(
        {"     SemiMajorAxis"},
        store(nextDraw(random) * (Extended{s.asteroidMaxDistance} - s.asteroidMinDistance) +
              s.asteroidMinDistance));
    sink.printLine({"     Eccentricity"}, store(nextDraw(random) * s.asteroidMaxEccentricity));
    sink.printLine({"     Inclination"}, store(nextDraw(random) * s.asteroidMaxInclination * -2 +
                                               s.asteroidMaxInclination));
    sink.printLine({"     AscendingNode "}, store(nextDraw(random) * 360));
    sink.printLine({"     ArgOfPericenter"}, store(nextDraw(random) * 360));
    sink.printLine({"     MeanAnomaly 0"});
    sink.printLine({"     MeanLongitude"}, store(nextDraw(random) * 360));
    sink.printLine({"     }"});
    sink.printLine({"     RotationPeriod"}, store(nextDraw(random) * 100));
    sink.printLine({"     }"});
    sink.endRecord(output::BodyKind::Asteroid);
  });
}

}  // namespace generation
