#include "plot/orbit_position.h"

#include <cmath>
#include <numbers>

namespace plot {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Below this the sine series to t^7 and the cosine series to t^8 are off by
// less than 1E-17.
constexpr double kSmallTurn = 0.05;

double radians(const std::optional<double>& degrees) {
  return degrees.value_or(0.0) * kRadiansPerDegree;
}

// The two directions the orbit's own plane is spanned by, seen in the
// reference frame: towards the pericentre (p) and 90 degrees on along the
// motion (q). The rotation is by the node about z, the inclination about
// the line of nodes, the argument of pericentre about the orbit's pole.
template <class Real>
struct Axes {
  Real px, py, pz;
  Real qx, qy, qz;
};

template <class Real>
Axes<Real> axesOf(const Elements& e) {
  const auto node = static_cast<Real>(e.ascendingNode);
  const auto pericentre = static_cast<Real>(e.argOfPericenter);
  const auto inclination = static_cast<Real>(e.inclination);
  const Real cn = std::cos(node);
  const Real sn = std::sin(node);
  const Real cw = std::cos(pericentre);
  const Real sw = std::sin(pericentre);
  const Real ci = std::cos(inclination);
  const Real si = std::sin(inclination);
  return {cn * cw - sn * sw * ci,  sn * cw + cn * sw * ci, sw * si,
          -cn * sw - sn * cw * ci, cn * cw * ci - sn * sw, cw * si};
}

}  // namespace

Elements elementsOf(const RecordOrbit& record, OrbitUnits units) {
  Elements e;
  const double period = record.period.value_or(0.0);
  e.periodDays = units == OrbitUnits::AuAndYears ? period * kDaysPerYear : period;
  e.semiMajorAxis = record.semiMajorAxis.value_or(0.0);
  e.eccentricity = record.eccentricity.value_or(0.0);
  e.inclination = radians(record.inclination);
  e.ascendingNode = radians(record.ascendingNode);
  e.argOfPericenter = record.argOfPericenter ? radians(record.argOfPericenter)
                                             : radians(record.longOfPericenter) - e.ascendingNode;
  if (record.meanAnomaly) {
    e.meanAnomalyAtEpoch = radians(record.meanAnomaly);
  } else {
    // The mean longitude counts from the same zero as the longitude of
    // pericentre, node plus argument.
    e.meanAnomalyAtEpoch = radians(record.meanLongitude) - e.ascendingNode - e.argOfPericenter;
  }
  e.epoch = record.epoch.value_or(kJ2000);
  return e;
}

bool hasOrbit(const Elements& e) {
  return std::isfinite(e.semiMajorAxis) && e.semiMajorAxis > 0 && std::isfinite(e.eccentricity) &&
         e.eccentricity >= 0 && e.eccentricity < 1 && std::isfinite(e.inclination) &&
         std::isfinite(e.ascendingNode) && std::isfinite(e.argOfPericenter);
}

template <class Real>
Real solveKepler(Real meanAnomaly, Real eccentricity) {
  // Into [-pi, pi] (exactly: a step of 2 pi within (pi, 3 pi] loses no bit),
  // and by symmetry onto [0, pi], where f(E) = E - e sin E - M rises from
  // f(0) = -M <= 0 to f(pi) = pi - M >= 0: the root is bracketed.
  constexpr Real kPi = std::numbers::pi_v<Real>;
  constexpr Real kTurn = 2 * std::numbers::pi_v<Real>;
  Real reduced = meanAnomaly;
  if (reduced > kPi && reduced <= 3 * kPi) {
    reduced -= kTurn;
  } else if (reduced < -kPi && reduced >= -3 * kPi) {
    reduced += kTurn;
  } else if (!(reduced >= -kPi && reduced <= kPi)) {
    reduced = std::remainder(reduced, kTurn);
  }
  const Real m = std::fabs(reduced);
  const Real e = eccentricity;
  Real low = 0;
  Real high = kPi;
  // A start within about e^3 / 2 of the root for small e (two terms of the
  // series in e), and pi, which is safe, for e near 1.
  const Real sinM = std::sin(m);
  const Real cosM = std::cos(m);
  Real anomaly = e < static_cast<Real>(0.8) ? m + e * sinM * (1 + e * cosM) : kPi;
  anomaly = std::fmin(std::fmax(anomaly, low), high);
  Real sine = std::sin(anomaly);
  Real cosine = std::cos(anomaly);
  // Newton's steps, each kept inside the bracket (a step that would leave
  // it halves the bracket instead). Bisection alone would reach a double's
  // width within 60 halvings, so 100 steps always end.
  for (int step = 0; step < 100; ++step) {
    const Real residual = anomaly - e * sine - m;
    if (std::fabs(residual) <= kKeplerTolerance<Real>) {
      break;
    }
    if (residual < 0) {
      low = anomaly;
    } else {
      high = anomaly;
    }
    Real next = anomaly - residual / (1 - e * cosine);
    if (!(next > low && next < high)) {
      next = low + (high - low) / 2;
    }
    if (next == anomaly) {
      break;  // as close as doubles get
    }
    const Real turn = next - anomaly;
    if (std::fabs(turn) < static_cast<Real>(kSmallTurn)) {
      // Turned by a small angle: the sine and cosine follow by the sum
      // rule from their series, which is exact to a double there.
      const Real t2 = turn * turn;
      const Real sinTurn = turn * (1 - t2 / 6 * (1 - t2 / 20 * (1 - t2 / 42)));
      const Real cosTurn = 1 - t2 / 2 * (1 - t2 / 12 * (1 - t2 / 30 * (1 - t2 / 56)));
      const Real turned = sine * cosTurn + cosine * sinTurn;
      cosine = cosine * cosTurn - sine * sinTurn;
      sine = turned;
    } else {
      sine = std::sin(next);
      cosine = std::cos(next);
    }
    anomaly = next;
  }
  return reduced < 0 ? -anomaly : anomaly;
}

template <class Real>
std::optional<Position> positionAt(const Elements& e, double julianDate) {
  if (!hasOrbit(e) || !std::isfinite(e.meanAnomalyAtEpoch) || !std::isfinite(julianDate) ||
      !std::isfinite(e.epoch)) {
    return std::nullopt;
  }
  double meanAnomaly = e.meanAnomalyAtEpoch;
  const double elapsed = julianDate - e.epoch;
  if (elapsed != 0) {
    if (!std::isfinite(e.periodDays) || e.periodDays <= 0) {
      return std::nullopt;
    }
    // Whole revolutions drop out before the angle is formed, so that a body
    // moved over tens of thousands of years keeps the digits that place it.
    const double revolutions = elapsed / e.periodDays;
    if (!std::isfinite(revolutions)) {
      return std::nullopt;
    }
    meanAnomaly += kTwoPi * (revolutions - std::floor(revolutions));
  }
  const auto eccentricity = static_cast<Real>(e.eccentricity);
  const Real anomaly = solveKepler(static_cast<Real>(meanAnomaly), eccentricity);
  const Real along = std::cos(anomaly) - eccentricity;
  const Real across = std::sqrt(1 - eccentricity * eccentricity) * std::sin(anomaly);
  const Axes<Real> axes = axesOf<Real>(e);
  const double a = e.semiMajorAxis;
  return Position{a * (along * axes.px + across * axes.qx),
                  a * (along * axes.py + across * axes.qy),
                  a * (along * axes.pz + across * axes.qz)};
}

template float solveKepler<float>(float, float);
template double solveKepler<double>(double, double);
template std::optional<Position> positionAt<float>(const Elements&, double);
template std::optional<Position> positionAt<double>(const Elements&, double);

Position pointOfOrbit(const Elements& e, double eccentricAnomaly) {
  const double along = e.semiMajorAxis * (std::cos(eccentricAnomaly) - e.eccentricity);
  const double across =
      e.semiMajorAxis * std::sqrt(1 - e.eccentricity * e.eccentricity) * std::sin(eccentricAnomaly);
  const Axes<double> axes = axesOf<double>(e);
  return {along * axes.px + across * axes.qx, along * axes.py + across * axes.qy,
          along * axes.pz + across * axes.qz};
}

std::optional<ProjectedOrbit> projectedOrbit(const Elements& e) {
  if (!hasOrbit(e)) {
    return std::nullopt;
  }
  const Axes<double> axes = axesOf<double>(e);
  const double a = e.semiMajorAxis;
  const double b = a * std::sqrt(1 - e.eccentricity * e.eccentricity);
  // The projected ellipse is the unit circle under the matrix whose columns
  // are a p and b q (in the plane); its semi-axes and their direction are
  // that matrix's singular values and left rotation, in closed form.
  const double m00 = a * axes.px;
  const double m10 = a * axes.py;
  const double m01 = b * axes.qx;
  const double m11 = b * axes.qy;
  const double sumDiagonal = (m00 + m11) / 2;
  const double differenceDiagonal = (m00 - m11) / 2;
  const double sumOff = (m10 + m01) / 2;
  const double differenceOff = (m10 - m01) / 2;
  const double rotating = std::hypot(sumDiagonal, differenceOff);
  const double reflecting = std::hypot(differenceDiagonal, sumOff);
  ProjectedOrbit orbit;
  orbit.centerX = -a * e.eccentricity * axes.px;
  orbit.centerY = -a * e.eccentricity * axes.py;
  orbit.major = rotating + reflecting;
  orbit.minor = std::fabs(rotating - reflecting);
  orbit.angle =
      (std::atan2(sumOff, differenceDiagonal) + std::atan2(differenceOff, sumDiagonal)) / 2;
  return orbit;
}

}  // namespace plot
