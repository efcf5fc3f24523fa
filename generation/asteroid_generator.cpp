/*
 * Writes one text record per asteroid to the sink, mixing fixed lines with numbers scaled from
 * random draws. The loop forms the name, settles the radius from two draws, then prints the
 * record, taking each further draw in the argument of its print call, and closes with endRecord.
 */
#include "generation/asteroid_generator.h"

#include <string>

#include "generation/count_loop.h"
#include "generation/extended.h"
#include "generation/record_parts.h"

namespace generation {

void generateAsteroids(const SystemSettings& settings, RandomSource& random,
                       output::RecordSink& sink) {
  std::string asteroidName;

  forEachCount(settings.asteroidCount, [&](float asteroidIndex) {
    formName(asteroidName, settings.asteroidPrefix, asteroidIndex);

    // For draws from 0 up to but not including 1 the divisor is a whole number from 1 to 20: 0.37
    // gives 7.4, cut to 7, plus 1 is 8. With sizes 1 to 50 and a second draw of 0.5, the radius is
    // 49 * 0.5 / 8 + 1 = 4.0625; a larger divisor pulls it towards the minimum.
    const float sizeDivisor = store(floorOf(nextDraw(random) * 20) + 1);
    const float radius =
        store(nextDraw(random) * (Extended{settings.asteroidMaxSize} - settings.asteroidMinSize) /
                  sizeDivisor +
              settings.asteroidMinSize);

    // From here on each line takes its own draw as it is written, so the
    // statements below must stay in this order.
    sink.printLine({"############"});
    sink.printLine({"# ASTROIDS #"});
    sink.printLine({"############"});
    sink.printLine({""});
    sink.writeLine(asteroidName, settings.starName);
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
    // Extended on the first operand makes the subtraction itself run in that type, before store
    // takes the finished sum.
    sink.printLine({"     SemiMajorAxis"},
                   store(nextDraw(random) * (Extended{settings.asteroidMaxDistance} -
                                             settings.asteroidMinDistance) +
                         settings.asteroidMinDistance));
    sink.printLine({"     Eccentricity"},
                   store(nextDraw(random) * settings.asteroidMaxEccentricity));
    // Runs from the maximum down towards its negative: with a maximum of 10, a draw of 0 gives 10
    // and 0.75 gives -5.
    sink.printLine({"     Inclination"},
                   store(nextDraw(random) * settings.asteroidMaxInclination * -2 +
                         settings.asteroidMaxInclination));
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
