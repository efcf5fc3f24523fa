// Where the catalog reader puts a body at a date, from the orbit values of
// its record: the one piece of celestial mechanics in the picture.
//
// The reader's rules: a record with a MeanAnomaly is placed by it, one
// without by its MeanLongitude less its longitude of pericentre; an
// ArgOfPericenter wins over a LongOfPericenter (which is the node plus the
// argument); a record without an Epoch is at J2000.0; the mean anomaly moves
// on by the record's Period from the epoch to the date. SemiMajorAxis and
// Period are in AU and years for a body whose parent is the star, in km and
// days for a moon. An absent angle is 0.
//
// Positions are in the parent's reference frame: x and y span the reference
// plane (x towards longitude 0, y towards longitude 90 degrees), z is its
// north. A record the reader cannot place (a semi-major axis that is not
// above 0, an eccentricity outside [0, 1), a Period not above 0 when the body
// must be moved, a value that is not finite) has no position and no orbit;
// nothing here fails or loops on any input.
#pragma once

#include <optional>

namespace plot {

// The date every picture shows, and the epoch of a record without one.
inline constexpr double kJ2000 = 2451545.0;  // Julian date of 2000-01-01 12:00
inline constexpr double kDaysPerYear = 365.25;

// The orbit values one record holds, as the catalog reader reads them.
struct RecordOrbit {
  std::optional<double> period;
  std::optional<double> semiMajorAxis;
  std::optional<double> eccentricity;
  std::optional<double> inclination;  // degrees, as all the angles
  std::optional<double> ascendingNode;
  std::optional<double> argOfPericenter;
  std::optional<double> longOfPericenter;
  std::optional<double> meanAnomaly;
  std::optional<double> meanLongitude;
  std::optional<double> epoch;  // a Julian date
};

enum class OrbitUnits : unsigned char {
  AuAndYears,  // the parent is the star
  KmAndDays,   // the parent is a planet
};

// The elements the reader works with once its rules are applied: angles in
// radians, the period in days, the semi-major axis in the record's unit.
struct Elements {
  double periodDays = 0;
  double semiMajorAxis = 0;
  double eccentricity = 0;
  double inclination = 0;
  double ascendingNode = 0;
  double argOfPericenter = 0;
  double meanAnomalyAtEpoch = 0;
  double epoch = kJ2000;
};

Elements elementsOf(const RecordOrbit& record, OrbitUnits units);

// Whether a body with these elements has an orbit the reader can draw.
bool hasOrbit(const Elements& elements);

// E with E - e sin E = M, for any finite M and 0 <= e < 1, to a residual of
// at most kKeplerTolerance<Real> radians; E lies in [-pi, pi] for M reduced
// into that range. Newton's method, kept inside a bracket that halves when
// a step would leave it, so that it ends for every e up to just below 1.
template <class Real>
inline constexpr Real kKeplerTolerance = Real{1e-12};
// A few units of the last place of pi in single precision.
template <>
inline constexpr float kKeplerTolerance<float> = 2e-6F;

template <class Real>
Real solveKepler(Real meanAnomaly, Real eccentricity);

struct Position {
  double x = 0;
  double y = 0;
  double z = 0;
};

// The body's place at the Julian date, in the semi-major axis's unit. The
// revolutions from the epoch to the date are always counted in double
// precision; the angle they leave, Kepler's equation and the turn into the
// reference frame are worked in Real. Single precision places a body within
// a few millionths of its distance: the belt's asteroids, which are many and
// need no more than a pixel, are placed so.
template <class Real = double>
std::optional<Position> positionAt(const Elements& elements, double julianDate);

extern template float solveKepler<float>(float, float);
extern template double solveKepler<double>(double, double);
extern template std::optional<Position> positionAt<float>(const Elements&, double);
extern template std::optional<Position> positionAt<double>(const Elements&, double);

// The point of the orbit at eccentric anomaly E (radians), in the
// reference frame: what positionAt gives once Kepler's equation is solved.
// For drawing an orbit point by point; the elements must have an orbit.
Position pointOfOrbit(const Elements& elements, double eccentricAnomaly);

// The orbit seen from the reference plane's north: the ellipse it projects
// to, its centre, its semi-axes (major >= minor >= 0, minor 0 for an orbit
// seen edge-on) and the angle of its major axis from the x axis, counter-
// clockwise, in radians.
struct ProjectedOrbit {
  double centerX = 0;
  double centerY = 0;
  double major = 0;
  double minor = 0;
  double angle = 0;
};

std::optional<ProjectedOrbit> projectedOrbit(const Elements& elements);

}  // namespace plot
