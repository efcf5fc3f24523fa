/*
 * Writes the braced part of a body's record in a fixed order of 19 lines, 12 of them with a
 * number. The numbers arrive finished in BodyValues and no random draw is taken here, so the
 * caller must have made its draws beforehand. Name line and endRecord are not written here either.
 */
#include "generation/body_record.h"

namespace generation {

void writeBody(output::RecordSink& sink, const BodyLabels& labels, const BodyValues& body) {
  sink.printLine({"{"});
  sink.printLine({"     Texture *", labels.textureStem, labels.textureSuffix, "*"});
  sink.printLine({"     Color [ 0.85 0.85 1.0 ]"});
  sink.printLine({"     Radius"}, body.radius);
  sink.printLine({"     EllipticalOrbit"});
  sink.printLine({"     {      "});
  sink.printLine({"     Period"}, body.period);
  sink.printLine({"     SemiMajorAxis"}, body.semiMajorAxis);
  sink.printLine({"     Eccentricity"}, body.eccentricity);
  sink.printLine({"     Inclination"}, body.inclination);
  sink.printLine({labels.ascendingNode}, body.ascendingNode);
  sink.printLine({"     LongOfPericenter"}, body.longOfPericenter);
  sink.printLine({"     MeanLongitude"}, body.meanLongitude);
  sink.printLine({"     }"});
  sink.printLine({"     RotationPeriod"}, body.rotationPeriod);
  sink.printLine({"     Obliquity"}, body.obliquity);
  sink.printLine({"     RotationOffset"}, body.rotationOffset);
  sink.printLine({"     Albedo"}, body.albedo);
  sink.printLine({"     }"});
}

}  // namespace generation
