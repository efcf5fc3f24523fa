#include "plot/top_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>

#include "plot/body_titles.h"
#include "plot/label_board.h"
#include "plot/picture_style.h"

namespace plot {
namespace {

constexpr double kRadiansToDegrees = 180.0 / std::numbers::pi;
// Points along an orbit drawn point by point (the log view's).
constexpr int kOrbitPoints = 180;
// The belt's cells are drawn no smaller than this many pixels.
constexpr double kSmallestCell = 2.0;
constexpr int kDensityLevels = 16;
// An asteroid's dot, larger for a belt of few.
double dotOf(std::size_t asteroids) {
  return asteroids <= 100 ? 3.0 : asteroids <= 2000 ? 2.0 : 1.5;
}

// A value for a data attribute: every digit a double needs.
std::string exact(double value) {
  // to_chars writes the shortest text that reads back as the same double, which fits in 32
  // characters, and does not depend on the locale. The document's own numbers are rounded, too
  // coarse for a reader who computes with the scale.
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc{} ? std::string(text, end) : std::string("0");
}

// Pixels from the centre of a panel to its inset: the radius the farthest distance is scaled to.
double half() {
  return kPanel / 2 - kPanelInset;
}

// "2", "0.05", "1E+12": a length of one, two or five times a power of ten.
void writeRoundNumber(SvgDocument& doc, double mantissa, int power) {
  // Powers from -6 to 12 are written out: 5 and -2 give 0.05, with as many decimals as the power
  // needs. Beyond them the row of zeros would grow too long, so 1 and 13 give 1E+13.
  if (power >= -6 && power <= 12) {
    doc.number(mantissa * std::pow(10.0, power), power < 0 ? -power : 0);
    return;
  }
  doc.number(mantissa, 0);
  doc.raw(power < 0 ? "E-" : "E+");
  doc.number(std::abs(power), 0);
}

void startPanel(SvgDocument& doc, Panel panel, std::string_view caption) {
  doc.start("rect")
      .attribute("x", panel.left)
      .attribute("y", panel.top)
      .attribute("width", kPanel)
      .attribute("height", kPanel)
      .attribute("fill", kPanelFill)
      .attribute("stroke", kPanelEdge)
      .close();
  doc.start("text")
      .attribute("x", panel.left)
      .attribute("y", panel.top - 8)
      .attribute("font-size", kTextSize)
      .attribute("fill", kDimText)
      .text(caption)
      .close();
}

// Viewers show a group's title as a tooltip, which is why it is written right after the group's
// start, ahead of the shapes it describes.
void writeTitle(SvgDocument& doc, const std::string& title) {
  doc.start("title").text(title).close();
}

// Names a body in the file, for its dot, its label and its leader line:
// "star", "planet-1" ...
std::string bodyId(std::optional<std::size_t> planet) {
  return planet ? "planet-" + std::to_string(*planet + 1) : std::string("star");
}

// Each dot's label, beside it or joined to it by a leader line, clear of
// the dots, of one another and of `reserved` (the scale bar, the rings'
// labels). The star is labelled first, then the planets from the inside
// out, each put away from the star where it must move.
void writeLabels(SvgDocument& doc, const PlottedSystem& system,
                 const std::vector<PlanetInView>& planets, const Dot& star,
                 const std::vector<std::optional<Dot>>& planetDots,
                 const std::vector<Box>& reserved, Panel panel) {
  const double height = kLabelSize * 1.25;
  std::vector<Dot> dots{star};
  std::vector<WantedLabel> wanted{{star, textWidth(system.starName, kLabelSize), height}};
  for (std::size_t k = 0; k < planets.size(); ++k) {
    if (planetDots[k]) {
      dots.push_back(*planetDots[k]);
      wanted.push_back(
          {*planetDots[k], textWidth(system.planets[planets[k].index].name, kLabelSize), height});
    }
  }
  const std::vector<std::optional<PlacedLabel>> places =
      placeLabels({panel.left + 2, panel.top + 2, panel.left + kPanel - 2, panel.top + kPanel - 2},
                  dots, reserved, wanted, star.x, star.y);
  std::size_t next = 0;
  const auto label = [&](const std::string& name, std::optional<std::size_t> planet,
                         std::string_view colour) {
    const std::optional<PlacedLabel>& placed = places[next++];
    if (!placed) {
      return;
    }
    if (placed->leader) {
      doc.start("line")
          .attribute("data-body", bodyId(planet))
          .attribute("x1", placed->leader->x1)
          .attribute("y1", placed->leader->y1)
          .attribute("x2", placed->leader->x2)
          .attribute("y2", placed->leader->y2)
          .attribute("stroke", colour)
          .attribute("stroke-width", 0.8)
          .close();
    }
    doc.start("text")
        .attribute("data-body", bodyId(planet))
        .attribute("x", placed->box.left)
        .attribute("y", placed->box.bottom - kLabelSize * 0.25)
        .attribute("font-size", kLabelSize)
        .attribute("fill", kTextColour)
        .text(name)
        .close();
  };
  doc.start("g").attribute("class", "labels").open();
  label(system.starName, std::nullopt, kStarColour);
  for (std::size_t k = 0; k < planets.size(); ++k) {
    if (planetDots[k]) {
      label(system.planets[planets[k].index].name, planets[k].index,
            planetColour(planets[k].index));
    }
  }
  doc.close();
}

void writeStar(SvgDocument& doc, const PlottedSystem& system, double x, double y) {
  doc.start("g").attribute("id", "star").open();
  writeTitle(doc, system.starName + " (the star)");
  doc.start("circle")
      .attribute("data-body", "star")
      .attribute("cx", x)
      .attribute("cy", y)
      .attribute("r", kStarRadius)
      .attribute("fill", kStarColour)
      .close();
  doc.close();
}

void writeMarker(SvgDocument& doc, const std::string& title, std::size_t planet, double x,
                 double y) {
  doc.start("g").open();
  writeTitle(doc, title);
  doc.start("circle")
      .attribute("data-body", bodyId(planet))
      .attribute("cx", x)
      .attribute("cy", y)
      .attribute("r", kPlanetRadius)
      .attribute("fill", planetColour(planet))
      .close();
  doc.close();
}

std::string titleOf(const PlottedSystem& system, const PlanetInView& p) {
  return planetTitle(system.planets[p.index], p.elements, p.place, system.starName);
}

// A planet whose dot a later one covers (its centre within this of the
// other's) gets a ring around it, drawn over every dot, so it is seen.
constexpr double kCovered = kPlanetRadius * 1.5;
constexpr double kRingGap = 2.5;

// Each planet's marker where `map` puts its place, rings around those under
// another's, and the labels placed clear of them all and of `reserved`. The
// star (drawn earlier, under the belt's dots, so none hides under it) is at
// the view's origin.
void writePlanetsAndLabels(SvgDocument& doc, const PlottedSystem& system,
                           const std::vector<PlanetInView>& planets, Panel panel, double originX,
                           double originY, const auto& map, const std::vector<Box>& reserved) {
  std::vector<std::optional<Dot>> planetDots(planets.size());
  doc.start("g").attribute("class", "planets").open();
  for (std::size_t k = 0; k < planets.size(); ++k) {
    const PlanetInView& p = planets[k];
    if (!p.place) {
      continue;
    }
    const auto [x, y] = map(p.place->x, p.place->y);
    writeMarker(doc, titleOf(system, p), p.index, x, y);
    planetDots[k] = Dot{x, y, kPlanetRadius};
  }
  doc.close();
  doc.start("g").attribute("class", "covered").open();
  for (std::size_t k = 0; k < planets.size(); ++k) {
    if (!planetDots[k]) {
      continue;
    }
    const Dot& dot = *planetDots[k];
    const bool covered =
        std::any_of(planetDots.begin() + static_cast<std::ptrdiff_t>(k) + 1, planetDots.end(),
                    [&dot](const std::optional<Dot>& later) {
                      return later && std::hypot(later->x - dot.x, later->y - dot.y) < kCovered;
                    });
    if (covered) {
      doc.start("circle")
          .attribute("data-body", bodyId(planets[k].index))
          .attribute("cx", dot.x)
          .attribute("cy", dot.y)
          .attribute("r", kPlanetRadius + kRingGap)
          .attribute("fill", "none")
          .attribute("stroke", planetColour(planets[k].index))
          .attribute("stroke-width", 1.2)
          .close();
    }
  }
  doc.close();
  writeLabels(doc, system, planets, Dot{originX, originY, kStarRadius}, planetDots, reserved,
              panel);
}

// --- The linear view ---------------------------------------------------

struct LinearFrame {
  double originX;
  double originY;
  double pxPerAu;

  [[nodiscard]] double x(double au) const { return originX + au * pxPerAu; }
  [[nodiscard]] double y(double au) const { return originY - au * pxPerAu; }
};

// A belt of so few asteroids that each one counts is drawn over the star,
// so that one near it is not lost under its dot; a larger one is seen
// whatever the star covers, and the star over it keeps its round dot.
constexpr std::size_t kFewAsteroids = 100;
bool fewAsteroids(const PlottedSystem& system) {
  return system.belt.keptAll() && system.belt.kept().size() <= kFewAsteroids;
}

// The asteroids' dots; those on the star's dot (at the view's origin) are
// drawn opaque, so that they are seen on it when they lie over it.
void writeBeltDots(SvgDocument& doc, const std::vector<BeltPlace>& places, const auto& map,
                   double opacity, double originX, double originY) {
  if (places.empty()) {
    return;
  }
  const double dot = dotOf(places.size());
  PathData data;
  PathData onStar;
  for (const BeltPlace& place : places) {
    const auto [x, y] = map(double{place.x}, double{place.y});
    PathData& into = std::hypot(x - originX, y - originY) < kStarRadius + dot ? onStar : data;
    into.command('M').pair(x - dot / 2, y - dot / 2).command('h').number(dot);
    into.command('v').number(dot).command('h').number(-dot).command('z');
  }
  doc.start("path")
      .attribute("fill", kBeltColour)
      .attribute("fill-opacity", opacity, 2)
      .attribute("data-dot-px", dot)
      .attribute("d", data.str())
      .close();
  if (!onStar.empty()) {
    doc.start("path")
        .attribute("class", "on-star")
        .attribute("fill", kBeltColour)
        .attribute("d", onStar.str())
        .close();
  }
}

void writeBeltDensity(SvgDocument& doc, const BeltDensity& belt, const LinearFrame& frame) {
  // The grid is a square centred on the star, from -halfWidth to +halfWidth. Cells that would be
  // smaller than 2 pixels are merged by doubling: cells of 0.7 pixels go through factors 1 and 2
  // (1.4) to 4 (2.8).
  const double cellAu = 2 * belt.halfWidth() / BeltDensity::kCells;
  int factor = 1;
  while (factor < BeltDensity::kCells && cellAu * factor * frame.pxPerAu < kSmallestCell) {
    factor *= 2;
  }
  const std::vector<std::uint32_t> cells = belt.merged(factor);
  const int side = BeltDensity::kCells / factor;
  const double cell = cellAu * factor;
  std::uint32_t most = 0;
  for (const std::uint32_t count : cells) {
    most = std::max(most, count);
  }
  // Nothing to shade, and the level below divides by this count.
  if (most == 0) {
    return;
  }
  // A cell's shade, 1 to kDensityLevels in proportion to its count; 0 for
  // none.
  const auto levelAt = [&](int row, int column) {
    const std::uint32_t count =
        cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(side) +
              static_cast<std::size_t>(column)];
    // Rounding up keeps a sparse cell visible: with most at 1000, a count of 1 gives 0.016 and so
    // level 1, 500 gives 8 and 1000 gives 16.
    return count == 0 ? 0
                      : static_cast<int>(std::ceil(static_cast<double>(count) * kDensityLevels /
                                                   static_cast<double>(most)));
  };
  doc.start("g")
      .attribute("class", "density")
      .attribute("data-cell-au", exact(cell))
      .attribute("data-most", exact(most))
      .open();
  // One path per shade; a run of cells of one shade along a row is one
  // rectangle.
  for (int level = 1; level <= kDensityLevels; ++level) {
    PathData runs;
    for (int row = 0; row < side; ++row) {
      int column = 0;
      while (column < side) {
        if (levelAt(row, column) != level) {
          ++column;
          continue;
        }
        const int first = column;
        while (column < side && levelAt(row, column) == level) {
          ++column;
        }
        const double left = frame.x(-belt.halfWidth() + first * cell);
        const double right = frame.x(-belt.halfWidth() + column * cell);
        // Row 0 is the lowest in AU, so a row's upper edge is row + 1 cells from the bottom of the
        // grid.
        const double top = frame.y(-belt.halfWidth() + (row + 1) * cell);
        const double bottom = frame.y(-belt.halfWidth() + row * cell);
        runs.command('M').pair(left, top).command('H').number(right);
        runs.command('V').number(bottom).command('H').number(left).command('z');
      }
    }
    if (runs.empty()) {
      continue;
    }
    // Shades are 1/16 = 0.0625 apart; three decimals keep them distinct, where the default of one
    // would merge some.
    doc.start("path")
        .attribute("fill", kBeltColour)
        .attribute("fill-opacity", static_cast<double>(level) / kDensityLevels, 3)
        .attribute("d", runs.str())
        .close();
  }
  doc.close();
}

// Draws the bar and returns the room it and its label take.
Box writeScaleBar(SvgDocument& doc, const LinearFrame& frame, Panel panel) {
  // The longest round length that takes no more than 180 pixels.
  const double most = 180 / frame.pxPerAu;
  int power = static_cast<int>(std::floor(std::log10(most)));
  double mantissa = 1;
  for (const double m : {5.0, 2.0, 1.0}) {
    if (m * std::pow(10.0, power) <= most) {
      mantissa = m;
      break;
    }
  }
  const double au = mantissa * std::pow(10.0, power);
  const double length = au * frame.pxPerAu;
  const double x = panel.left + kPanelInset;
  const double y = panel.top + kPanel - kPanelInset;
  doc.start("g")
      .attribute("id", "scale-bar")
      .attribute("data-au", exact(au))
      .attribute("data-px", exact(length))
      .open();
  writeTitle(doc, "The scale: this bar is as long as its label says");
  PathData bar;
  bar.command('M').pair(x, y).command('h').number(length, 3);
  doc.start("path")
      .attribute("d", bar.str())
      .attribute("stroke", kScaleColour)
      .attribute("stroke-width", 2.0)
      .close();
  for (const double end : {x, x + length}) {
    PathData tick;
    tick.command('M').pair(end, y - 5).text("v10");
    doc.start("path")
        .attribute("d", tick.str())
        .attribute("stroke", kScaleColour)
        .attribute("stroke-width", 1.0)
        .close();
  }
  doc.start("text")
      .attribute("x", x)
      .attribute("y", y - 9)
      .attribute("font-size", kLabelSize)
      .attribute("fill", kTextColour);
  writeRoundNumber(doc, mantissa, power);
  doc.raw(" AU").close();
  doc.close();
  return {x - 1, y - 9 - kLabelSize, std::max(x + length, x + 12 * kLabelSize) + 1, y + 6};
}

void writeOrbitEllipse(SvgDocument& doc, const ProjectedOrbit& orbit, const LinearFrame& frame,
                       std::string_view colour) {
  const double cx = frame.x(orbit.centerX);
  const double cy = frame.y(orbit.centerY);
  const double major = orbit.major * frame.pxPerAu;
  const double minor = orbit.minor * frame.pxPerAu;
  // Turned against the picture's y axis, which points down.
  const double degrees = -orbit.angle * kRadiansToDegrees;
  // SVG does not render an ellipse with a radius of zero, and a tiny one would be rounded to that
  // in writing, so a very thin orbit becomes a line.
  if (minor < 0.5) {
    // Seen edge-on: a segment along the major axis.
    const double dx = major * std::cos(orbit.angle);
    const double dy = -major * std::sin(orbit.angle);
    doc.start("line")
        .attribute("x1", cx - dx)
        .attribute("y1", cy - dy)
        .attribute("x2", cx + dx)
        .attribute("y2", cy + dy);
  } else {
    doc.start("ellipse")
        .attribute("cx", cx)
        .attribute("cy", cy)
        .attribute("rx", major)
        .attribute("ry", minor);
    if (std::fabs(degrees) > 1e-9) {
      std::string turn = "rotate(" + exact(degrees) + " " + exact(cx) + " " + exact(cy) + ")";
      doc.attribute("transform", turn);
    }
    doc.attribute("fill", "none");
  }
  doc.attribute("stroke", colour)
      .attribute("stroke-opacity", 0.6, 2)
      .attribute("stroke-width", 1.2);
  doc.close();
}

// --- The log view --------------------------------------------------------

struct LogFrame {
  double originX;
  double originY;
  double innerAu;  // everything this near the star stands at its centre
  double pxPerDecade;

  [[nodiscard]] double radius(double au) const {
    // Inside innerAu the logarithm would be negative and put a point on the far side of the star,
    // so it is held at 0.
    return au <= innerAu ? 0 : std::log10(au / innerAu) * pxPerDecade;
  }
  [[nodiscard]] std::pair<double, double> map(double x, double y) const {
    const double r = std::hypot(x, y);
    // Written as a negation so that a NaN distance also goes to the origin; a distance of 0 is
    // caught here, ahead of the division.
    if (!(r > innerAu)) {
      return {originX, originY};
    }
    // One factor for x and y keeps the direction. With innerAu 0.1 and 95 pixels per decade, a
    // place 10 AU out stands 2 * 95 = 190 from the centre.
    const double scaled = radius(r) / r;
    return {originX + x * scaled, originY - y * scaled};
  }
};

// The power of ten at or below the nearest distance: 0.5 gives 0.1, 30 gives 10. Needs a nearest
// above 0.
double innerOf(const Reach& reach) {
  return std::pow(10.0, std::floor(std::log10(reach.nearest)));
}

}  // namespace

// One entry per planet in the system's order, also for those with no place or no orbit; index ties
// it back to its record.
std::vector<PlanetInView> planetsInView(const PlottedSystem& system) {
  std::vector<PlanetInView> planets;
  planets.reserve(system.planets.size());
  for (std::size_t k = 0; k < system.planets.size(); ++k) {
    PlanetInView p;
    p.index = k;
    p.elements = elementsOf(system.planets[k].orbit, OrbitUnits::AuAndYears);
    p.place = positionAt(p.elements, kShownDate);
    p.orbit = projectedOrbit(p.elements);
    planets.push_back(p);
  }
  return planets;
}

Reach reachOf(const PlottedSystem& system, const std::vector<PlanetInView>& planets) {
  Reach reach;
  double nearest = std::numeric_limits<double>::infinity();
  for (const PlanetInView& p : planets) {
    if (!p.orbit) {
      continue;
    }
    // The star is at a focus, so an orbit lying in the plane reaches as far as its centre's
    // distance plus its semi-major axis: 6 AU at eccentricity 0.5 gives 3 + 6 = 9 AU.
    reach.farthest =
        std::max(reach.farthest, std::hypot(p.orbit->centerX, p.orbit->centerY) + p.orbit->major);
    nearest = std::min(nearest, p.elements.semiMajorAxis);
  }
  const BeltRanges& belt = system.beltRanges;
  if (belt.distance.seen) {
    reach.farthest = std::max(reach.farthest, belt.distance.high);
    if (belt.semiMajorAxis.seen && belt.semiMajorAxis.low > 0) {
      nearest = std::min(nearest, belt.semiMajorAxis.low);
    }
  }
  // 0 says that no nearest distance was found, which wantsLogView() takes as a no.
  reach.nearest = std::isfinite(nearest) ? nearest : 0;
  if (!(reach.farthest > 0) || !std::isfinite(reach.farthest)) {
    reach.farthest = 1;  // nothing drawn but the star: any scale will do
  }
  return reach;
}

// Both guards come from the logarithm: a nearest of 0 leaves no power of ten to start from, and a
// huge ratio can overflow to infinity, for which no scale can be worked out.
bool wantsLogView(const Reach& reach) {
  return reach.nearest > 0 && reach.farthest / reach.nearest > kLogViewSpan &&
         std::isfinite(std::log10(reach.farthest / reach.nearest));
}

void drawLinearView(SvgDocument& doc, const PlottedSystem& system,
                    const std::vector<PlanetInView>& planets, const Reach& reach, Panel panel) {
  startPanel(doc, panel, "Top view to scale, from the north of the reference plane");
  const LinearFrame frame{panel.left + kPanel / 2, panel.top + kPanel / 2, half() / reach.farthest};
  doc.start("g")
      .attribute("id", "top-view")
      .attribute("data-origin-x", exact(frame.originX))
      .attribute("data-origin-y", exact(frame.originY))
      .attribute("data-px-per-au", exact(frame.pxPerAu))
      .open();

  // A density lies under the orbits, which show through it; dots lie on
  // them, so that every asteroid's dot is seen.
  const auto belt = [&]() {
    if (system.belt.placed() == 0) {
      return;
    }
    doc.start("g").attribute("id", "belt").open();
    writeTitle(doc, beltTitle(system));
    if (system.belt.keptAll()) {
      writeBeltDots(
          doc, system.belt.kept(),
          [&](double x, double y) {
            return std::pair{frame.x(x), frame.y(y)};
          },
          0.85, frame.originX, frame.originY);
    } else {
      writeBeltDensity(doc, system.belt, frame);
    }
    doc.close();
  };
  if (!system.belt.keptAll()) {
    belt();
  }

  doc.start("g").attribute("class", "orbits").open();
  for (const PlanetInView& p : planets) {
    if (p.orbit) {
      doc.start("g").open();
      writeTitle(doc, titleOf(system, p));
      writeOrbitEllipse(doc, *p.orbit, frame, planetColour(p.index));
      doc.close();
    }
  }
  doc.close();
  const bool few = fewAsteroids(system);
  if (few) {
    writeStar(doc, system, frame.originX, frame.originY);
  }
  if (system.belt.keptAll()) {
    belt();
  }
  if (!few) {
    writeStar(doc, system, frame.originX, frame.originY);
  }

  const Box scaleBar = writeScaleBar(doc, frame, panel);
  writePlanetsAndLabels(doc, system, planets, panel, frame.originX, frame.originY,
                        [&](double x, double y) {
                          return std::pair{frame.x(x), frame.y(y)};
                        },
                        {scaleBar});
  doc.close();
}

void drawLogView(SvgDocument& doc, const PlottedSystem& system,
                 const std::vector<PlanetInView>& planets, const Reach& reach, Panel panel) {
  const double inner = innerOf(reach);
  const double decades = std::log10(reach.farthest / inner);
  const LogFrame frame{panel.left + kPanel / 2, panel.top + kPanel / 2, inner, half() / decades};
  startPanel(doc, panel, "The same, distances on a log scale (directions kept)");
  doc.start("g")
      .attribute("id", "log-view")
      .attribute("data-origin-x", exact(frame.originX))
      .attribute("data-origin-y", exact(frame.originY))
      .attribute("data-inner-au", exact(frame.innerAu))
      .attribute("data-px-per-decade", exact(frame.pxPerDecade))
      .open();

  // A ring at every power of ten, labelled; every few when there are many.
  const int firstPower = static_cast<int>(std::lround(std::log10(inner))) + 1;
  const int lastPower = static_cast<int>(std::floor(std::log10(reach.farthest)));
  const int step = std::max(1, (lastPower - firstPower + 1 + 9) / 10);
  doc.start("g").attribute("class", "rings").open();
  writeTitle(doc,
             "Rings at powers of ten of AU; the star's dot holds everything nearer than its "
             "innermost ring's tenth");
  for (int power = firstPower; power <= lastPower; power += step) {
    doc.start("circle")
        .attribute("cx", frame.originX)
        .attribute("cy", frame.originY)
        .attribute("r", frame.radius(std::pow(10.0, power)))
        .attribute("fill", "none")
        .attribute("stroke", kRingColour)
        .attribute("stroke-width", 1.0)
        .close();
  }
  doc.close();

  doc.start("g").attribute("class", "orbits").open();
  for (const PlanetInView& p : planets) {
    if (!p.orbit) {
      continue;
    }
    doc.start("g").open();
    writeTitle(doc, titleOf(system, p));
    PathData data;
    for (int k = 0; k <= kOrbitPoints; ++k) {
      const double anomaly = 2 * std::numbers::pi * k / kOrbitPoints;
      const Position point = pointOfOrbit(p.elements, anomaly);
      const auto [x, y] = frame.map(point.x, point.y);
      data.command(k == 0 ? 'M' : 'L').pair(x, y);
    }
    doc.start("path")
        .attribute("d", data.str())
        .attribute("fill", "none")
        .attribute("stroke", planetColour(p.index))
        .attribute("stroke-opacity", 0.6, 2)
        .attribute("stroke-width", 1.2)
        .close();
    doc.close();
  }
  doc.close();

  // The rings' labels over the orbits, each on a plate of the panel's
  // colour so no orbit crosses it; the planets' labels keep clear of them.
  std::vector<Box> ringLabels;
  doc.start("g").attribute("class", "ring-labels").open();
  for (int power = firstPower; power <= lastPower; power += step) {
    const double r = frame.radius(std::pow(10.0, power));
    // "0.001 AU", "100 AU", "1E+15 AU"
    const int digits = power >= -6 && power <= 12 ? (power < 0 ? 2 - power : power + 1) : 5;
    const double width =
        textWidth(std::string(static_cast<std::size_t>(digits) + 3, '0'), kLabelSize);
    const Box plate{frame.originX + 1, frame.originY - r - 3 - kLabelSize,
                    frame.originX + 5 + width, frame.originY - r - 1};
    ringLabels.push_back(plate);
    doc.start("rect")
        .attribute("x", plate.left)
        .attribute("y", plate.top)
        .attribute("width", plate.right - plate.left)
        .attribute("height", plate.bottom - plate.top)
        .attribute("fill", kPanelFill)
        .close();
    doc.start("text")
        .attribute("x", frame.originX + 3)
        .attribute("y", frame.originY - r - 3)
        .attribute("font-size", kLabelSize)
        .attribute("fill", kDimText);
    writeRoundNumber(doc, 1, power);
    doc.raw(" AU").close();
  }
  doc.close();

  const bool few = fewAsteroids(system);
  if (few) {
    writeStar(doc, system, frame.originX, frame.originY);
  }
  // The dots lie on the orbits, so that every asteroid's dot is seen.
  if (system.belt.placed() > 0) {
    doc.start("g").attribute("id", "log-belt").open();
    writeTitle(
        doc, beltTitle(system) + (system.belt.keptAll()
                                      ? std::string()
                                      : "; here the first " +
                                            groupedCount(system.belt.kept().size()) + " of them"));
    writeBeltDots(
        doc, system.belt.kept(), [&](double x, double y) { return frame.map(x, y); }, 0.7,
        frame.originX, frame.originY);
    doc.close();
  }
  if (!few) {
    writeStar(doc, system, frame.originX, frame.originY);
  }

  writePlanetsAndLabels(
      doc, system, planets, panel, frame.originX, frame.originY,
      [&](double x, double y) { return frame.map(x, y); }, ringLabels);
  doc.close();
}

}  // namespace plot
