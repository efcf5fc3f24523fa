// The body of a planet or moon record, from its "{" to its closing "}":
// the two records share every line of it but the texture and the
// AscendingNode label, which ends in a blank for planets only.
#pragma once

#include <string_view>

#include "output/record_sink.h"

namespace generation {

// The values of a body's lines, in the order written.
struct BodyValues {
  float radius;
  float period;
  float semiMajorAxis;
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

struct BodyLabels {
  std::string_view textureStem;    // " 8" for planet texture 8, "moon.jpg" for moons
  std::string_view textureSuffix;  // ".jpg" for planets, empty for moons
  std::string_view ascendingNode;  // "     AscendingNode " or "     AscendingNode"
};

void writeBody(output::RecordSink& sink, const BodyLabels& labels, const BodyValues& body);

}  // namespace generation
