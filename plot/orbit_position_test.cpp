#include "plot/orbit_position.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace plot {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

double degrees(double radians) {
  return radians * 180.0 / kPi;
}

// A record of a body around the star at J2000 with a semi-major axis of 2 AU,
// a period of 3 years and every angle 0; the cases change what they need.
RecordOrbit record() {
  RecordOrbit r;
  r.period = 3.0;
  r.semiMajorAxis = 2.0;
  r.eccentricity = 0.0;
  r.inclination = 0.0;
  r.ascendingNode = 0.0;
  r.longOfPericenter = 0.0;
  r.meanLongitude = 0.0;
  return r;
}

struct PlaceCase {
  const char* what;
  RecordOrbit orbit;
  double x, y, z;
};

RecordOrbit with(RecordOrbit r, void (*change)(RecordOrbit&)) {
  change(r);
  return r;
}

TEST(OrbitPosition, KnownPlaces) {
  const double a = 2.0;
  const double root3 = std::sqrt(3.0);
  const std::vector<PlaceCase> cases = {
      {"circular, at longitude 0", record(), a, 0, 0},
      {"circular, a quarter on", with(record(), [](RecordOrbit& r) { r.meanLongitude = 90.0; }), 0,
       a, 0},
      {"circular, half way", with(record(), [](RecordOrbit& r) { r.meanLongitude = 180.0; }), -a, 0,
       0},
      // e = 0.5: at pericentre a(1 - e), at apocentre a(1 + e) the other way.
      {"e 0.5 at pericentre", with(record(), [](RecordOrbit& r) { r.eccentricity = 0.5; }), a * 0.5,
       0, 0},
      {"e 0.5 at apocentre",
       with(record(),
            [](RecordOrbit& r) {
              r.eccentricity = 0.5;
              r.meanLongitude = 180.0;
            }),
       -a * 1.5, 0, 0},
      // E = 90 degrees is M = 90 degrees - e radians: x = -a e, y = b.
      {"e 0.5 at E = 90",
       with(record(),
            [](RecordOrbit& r) {
              r.eccentricity = 0.5;
              r.meanLongitude = 90.0 - degrees(0.5);
            }),
       -a * 0.5, a * std::sqrt(0.75), 0},
      // E = -90 degrees, below the line of apsides.
      {"e 0.5 at E = -90",
       with(record(),
            [](RecordOrbit& r) {
              r.eccentricity = 0.5;
              r.meanLongitude = -90.0 + degrees(0.5);
            }),
       -a * 0.5, -a * std::sqrt(0.75), 0},
      // Tilted about the x axis (the line of nodes at node 0).
      {"inclined 60, a quarter on",
       with(record(),
            [](RecordOrbit& r) {
              r.inclination = 60.0;
              r.meanLongitude = 90.0;
            }),
       0, a / 2, a * root3 / 2},
      {"inclined 90, a quarter on",
       with(record(),
            [](RecordOrbit& r) {
              r.inclination = 90.0;
              r.meanLongitude = 90.0;
            }),
       0, 0, a},
      {"inclined -30 (south), a quarter on",
       with(record(),
            [](RecordOrbit& r) {
              r.inclination = -30.0;
              r.meanLongitude = 90.0;
            }),
       0, a * root3 / 2, -a / 2},
      // The node turns the line of nodes; the inclination tilts about it.
      {"node 90, at the node",
       with(record(),
            [](RecordOrbit& r) {
              r.ascendingNode = 90.0;
              r.longOfPericenter = 90.0;
              r.meanLongitude = 90.0;
            }),
       0, a, 0},
      {"node 90, inclined 30, a quarter past the node",
       with(record(),
            [](RecordOrbit& r) {
              r.ascendingNode = 90.0;
              r.longOfPericenter = 90.0;
              r.inclination = 30.0;
              r.meanLongitude = 180.0;
            }),
       -a * root3 / 2, 0, a / 2},
      // The pericentre turns the ellipse within its plane.
      {"pericentre at 90, e 0.5, at pericentre",
       with(record(),
            [](RecordOrbit& r) {
              r.eccentricity = 0.5;
              r.longOfPericenter = 90.0;
              r.meanLongitude = 90.0;
            }),
       0, a * 0.5, 0},
      {"node 30 and argument 60 make the pericentre's longitude 90",
       with(record(),
            [](RecordOrbit& r) {
              r.eccentricity = 0.5;
              r.ascendingNode = 30.0;
              r.longOfPericenter.reset();
              r.argOfPericenter = 60.0;
              r.meanLongitude.reset();
              r.meanAnomaly = 0.0;
            }),
       0, a * 0.5, 0},
      // The reader's precedence: an argument of pericentre wins over a
      // longitude of pericentre, a mean anomaly over a mean longitude.
      {"ArgOfPericenter wins over LongOfPericenter",
       with(record(),
            [](RecordOrbit& r) {
              r.eccentricity = 0.5;
              r.argOfPericenter = 180.0;
              r.longOfPericenter = 90.0;
              r.meanAnomaly = 0.0;
            }),
       -a * 0.5, 0, 0},
      {"MeanAnomaly wins over MeanLongitude",
       with(record(),
            [](RecordOrbit& r) {
              r.meanAnomaly = 0.0;
              r.meanLongitude = 123.0;
            }),
       a, 0, 0},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Elements elements = elementsOf(c.orbit, OrbitUnits::AuAndYears);
    const auto place = positionAt(elements, kJ2000);
    ASSERT_TRUE(place.has_value());
    EXPECT_NEAR(place->x, c.x, 1e-12);
    EXPECT_NEAR(place->y, c.y, 1e-12);
    EXPECT_NEAR(place->z, c.z, 1e-12);
    // In single precision, within a few millionths of the distance.
    const auto single = positionAt<float>(elements, kJ2000);
    ASSERT_TRUE(single.has_value());
    EXPECT_NEAR(single->x, c.x, 1e-5);
    EXPECT_NEAR(single->y, c.y, 1e-5);
    EXPECT_NEAR(single->z, c.z, 1e-5);
  }
}

// The mean anomaly moves on by the Period from the epoch to the date: in
// years around the star, in days around a planet.
TEST(OrbitPosition, MovesByThePeriodFromTheEpoch) {
  RecordOrbit r = record();
  r.epoch = kJ2000 - 0.25 * 3.0 * kDaysPerYear;  // a quarter period before J2000
  auto place = positionAt(elementsOf(r, OrbitUnits::AuAndYears), kJ2000);
  ASSERT_TRUE(place.has_value());
  EXPECT_NEAR(place->x, 0, 1e-9);
  EXPECT_NEAR(place->y, 2, 1e-9);

  // The same numbers for a moon: a period of 3 days, 2 km.
  r.epoch = kJ2000 + 1.5;  // half a period after the date: half a turn back
  place = positionAt(elementsOf(r, OrbitUnits::KmAndDays), kJ2000);
  ASSERT_TRUE(place.has_value());
  EXPECT_NEAR(place->x, -2, 1e-9);
  EXPECT_NEAR(place->y, 0, 1e-9);

  // Without an epoch the record is at J2000; a date a third of a period on
  // moves it by 120 degrees.
  r.epoch.reset();
  place = positionAt(elementsOf(r, OrbitUnits::AuAndYears), kJ2000 + kDaysPerYear);
  ASSERT_TRUE(place.has_value());
  EXPECT_NEAR(place->x, 2 * std::cos(2 * kPi / 3), 1e-9);
  EXPECT_NEAR(place->y, 2 * std::sin(2 * kPi / 3), 1e-9);
}

// Tens of thousands of revolutions between epoch and date (the asteroids'
// case) still land where the fraction of the last one says.
TEST(OrbitPosition, ManyRevolutionsKeepTheirFraction) {
  RecordOrbit r = record();
  r.period = 0.1;
  r.epoch = kJ2000 - (480000.0 + 0.25) * 0.1 * kDaysPerYear;
  const auto place = positionAt(elementsOf(r, OrbitUnits::AuAndYears), kJ2000);
  ASSERT_TRUE(place.has_value());
  EXPECT_NEAR(place->x, 0, 1e-6);
  EXPECT_NEAR(place->y, 2, 1e-6);
}

// In double precision to the stated residual; in single precision to that
// and the few units of the last place the residual's own sum rounds by.
template <class Real>
void expectKeplerResiduals(const std::vector<Real>& eccentricities, double bound) {
  std::vector<Real> anomalies = {0,           Real{1e-30},   Real{1e-12},    Real{1e-6},
                                 Real{0.01},  Real{3.1},     Real{kPi},      Real{-kPi},
                                 Real{-1e-9}, Real{7 * kPi}, Real{-123.456}, Real{1e6}};
  for (int i = 0; i <= 64; ++i) {
    anomalies.push_back(static_cast<Real>(-kPi + 2 * kPi * i / 64));
  }
  for (const Real e : eccentricities) {
    for (const Real m : anomalies) {
      // The contract is for M reduced into [-pi, pi], which is exact.
      const Real reduced = std::remainder(m, 2 * std::numbers::pi_v<Real>);
      const Real anomaly = solveKepler(m, e);
      const double residual =
          double{anomaly} - double{e} * std::sin(double{anomaly}) - double{reduced};
      EXPECT_LE(std::fabs(residual), bound) << "e " << e << " M " << m;
      EXPECT_LE(std::fabs(anomaly), std::numbers::pi_v<Real>) << "e " << e << " M " << m;
    }
  }
}

TEST(OrbitPosition, KeplerResidualUpToAlmostOne) {
  expectKeplerResiduals<double>({0, 0.1, 0.3, 0.5, 0.8, 0.9, 0.99, 0.999999, 1 - 1e-12},
                                kKeplerTolerance<double>);
  expectKeplerResiduals<float>(
      {0, 0.1F, 0.3F, 0.5F, 0.8F, 0.9F, 0.99F, 0.999999F, std::nextafter(1.0F, 0.0F)},
      2 * kKeplerTolerance<float>);
}

// What the reader cannot use has no place and no orbit, and nothing fails.
TEST(OrbitPosition, UnusableRecordsHaveNoPlace) {
  struct Case {
    const char* what;
    void (*change)(RecordOrbit&);
  };
  const std::vector<Case> cases = {
      {"e 1", [](RecordOrbit& r) { r.eccentricity = 1.0; }},
      {"e above 1", [](RecordOrbit& r) { r.eccentricity = 1.5; }},
      {"e below 0", [](RecordOrbit& r) { r.eccentricity = -0.1; }},
      {"e not a number", [](RecordOrbit& r) { r.eccentricity = kNaN; }},
      {"semi-major axis 0", [](RecordOrbit& r) { r.semiMajorAxis = 0.0; }},
      {"semi-major axis below 0", [](RecordOrbit& r) { r.semiMajorAxis = -2.0; }},
      {"no semi-major axis", [](RecordOrbit& r) { r.semiMajorAxis.reset(); }},
      {"semi-major axis infinite", [](RecordOrbit& r) { r.semiMajorAxis = kInfinity; }},
      {"inclination infinite", [](RecordOrbit& r) { r.inclination = kInfinity; }},
      {"node not a number", [](RecordOrbit& r) { r.ascendingNode = kNaN; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordOrbit r = record();
    c.change(r);
    const Elements e = elementsOf(r, OrbitUnits::AuAndYears);
    EXPECT_FALSE(positionAt(e, kJ2000).has_value());
    EXPECT_FALSE(positionAt<float>(e, kJ2000).has_value());
    EXPECT_FALSE(projectedOrbit(e).has_value());
  }

  // A period that is not above 0 cannot move a body, but one at its epoch
  // needs none: it keeps its place and its orbit.
  for (const double period : {0.0, -3.0, kNaN}) {
    SCOPED_TRACE(period);
    RecordOrbit r = record();
    r.period = period;
    const Elements e = elementsOf(r, OrbitUnits::AuAndYears);
    EXPECT_TRUE(positionAt(e, kJ2000).has_value());
    EXPECT_FALSE(positionAt(e, kJ2000 + 1).has_value());
    EXPECT_TRUE(projectedOrbit(e).has_value());
  }
  RecordOrbit r = record();
  r.meanLongitude = kInfinity;
  EXPECT_FALSE(positionAt(elementsOf(r, OrbitUnits::AuAndYears), kJ2000).has_value());
  r = record();
  EXPECT_FALSE(positionAt(elementsOf(r, OrbitUnits::AuAndYears), kNaN).has_value());
}

// The projected orbit is the ellipse the body runs along, seen from above.
TEST(OrbitPosition, ProjectedOrbitHoldsEveryPlace) {
  struct Case {
    double e, inclination, node, pericentre;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, 0},       {0.5, 0, 0, 0},      {0.3, 60, 0, 0},     {0.2, 10, 45, 100},
      {0.9, 80, 200, 30}, {0.1, -40, 300, 10}, {0.6, 170, 20, 250}, {0.0, 90, 30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "e " << c.e << " i " << c.inclination << " node " << c.node
                                    << " pericentre " << c.pericentre);
    RecordOrbit r = record();
    r.eccentricity = c.e;
    r.inclination = c.inclination;
    r.ascendingNode = c.node;
    r.longOfPericenter = c.pericentre;
    const auto orbit = projectedOrbit(elementsOf(r, OrbitUnits::AuAndYears));
    ASSERT_TRUE(orbit.has_value());
    EXPECT_GE(orbit->major, orbit->minor);
    EXPECT_LE(orbit->major, 2.0 + 1e-12);
    for (int k = 0; k < 12; ++k) {
      r.meanLongitude = 30.0 * k;
      const Elements elements = elementsOf(r, OrbitUnits::AuAndYears);
      const auto place = positionAt(elements, kJ2000);
      ASSERT_TRUE(place.has_value());
      // The point of the orbit at the anomaly Kepler's equation gives.
      const Position point =
          pointOfOrbit(elements, solveKepler(elements.meanAnomalyAtEpoch, elements.eccentricity));
      EXPECT_NEAR(point.x, place->x, 1e-12);
      EXPECT_NEAR(point.y, place->y, 1e-12);
      EXPECT_NEAR(point.z, place->z, 1e-12);
      const double dx = place->x - orbit->centerX;
      const double dy = place->y - orbit->centerY;
      const double along = dx * std::cos(orbit->angle) + dy * std::sin(orbit->angle);
      const double across = -dx * std::sin(orbit->angle) + dy * std::cos(orbit->angle);
      if (orbit->minor > 1e-9) {
        EXPECT_NEAR(along * along / (orbit->major * orbit->major) +
                        across * across / (orbit->minor * orbit->minor),
                    1.0, 1e-9);
      } else {
        EXPECT_NEAR(across, 0, 1e-9);  // edge-on: a segment
        EXPECT_LE(std::fabs(along), orbit->major + 1e-9);
      }
    }
  }

  // A circle tilted by 60 degrees about the x axis: 2 along x, 1 along y.
  RecordOrbit r = record();
  r.inclination = 60.0;
  const auto tilted = projectedOrbit(elementsOf(r, OrbitUnits::AuAndYears));
  ASSERT_TRUE(tilted.has_value());
  EXPECT_NEAR(tilted->major, 2.0, 1e-12);
  EXPECT_NEAR(tilted->minor, 1.0, 1e-12);
  EXPECT_NEAR(std::sin(tilted->angle), 0.0, 1e-12);
}

}  // namespace
}  // namespace plot
