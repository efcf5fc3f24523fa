/*
 * Lays out the planets as rows of discs with a column of moons under each, and writes them to an
 * SVG document. One scale, taken from the largest planet or moon radius, sizes the discs. layOut
 * works out the geometry from the strip's own top left corner, and drawStrip shifts it by left and
 * top. stripHeight runs the same layOut, so its answer fits the drawing when both get the same
 * system and width.
 */
#include "plot/planet_strip.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plot/body_titles.h"
#include "plot/picture_style.h"
#include "plot/picture_text.h"

namespace plot {
namespace {

constexpr double kLargestDisc = 36;  // px, the radius of the largest body
constexpr double kSmallestDisc = 1.5;
constexpr double kGap = 16;
constexpr double kNameRoom = 16;  // the name line below a planet
constexpr double kMoonGap = 6;
constexpr double kMoonLabelSize = 10;
constexpr double kMoonLabelWidth = 90;
constexpr double kCaptionLine = 17;
constexpr std::string_view kMoonColour = "#c5cad6";

// Screens out missing, zero, negative, NaN and infinite radii. An infinite one would otherwise
// become the largest and bring the scale down to 0.
bool drawable(const std::optional<double>& radius) {
  return radius && std::isfinite(*radius) && *radius > 0;
}

// Pixels per square root of a km, from the largest body of the strip.
double scaleOf(const PlottedSystem& system) {
  double largest = 0;
  for (const PlottedPlanet& planet : system.planets) {
    if (drawable(planet.radius)) {
      largest = std::max(largest, *planet.radius);
    }
    for (const PlottedBody& moon : planet.moons) {
      if (drawable(moon.radius)) {
        largest = std::max(largest, *moon.radius);
      }
    }
  }
  // With a largest radius of 3600 km this is 36 / 60 = 0.6, so a body of 900 km gets 30 * 0.6 = 18
  // px.
  return largest > 0 ? kLargestDisc / std::sqrt(largest) : 0;
}

// 0 means there is no disc to draw; a usable radius gives at least kSmallestDisc, however small
// the body.
double discOf(const std::optional<double>& radius, double scale) {
  return drawable(radius) ? std::max(kSmallestDisc, std::sqrt(*radius) * scale) : 0;
}

// A moon's label: its name without its planet's in front ("moon 2").
std::string moonLabel(const PlottedPlanet& planet, const PlottedBody& moon) {
  std::string_view name = moon.name;
  // The size check keeps a moon's name whole when it equals its planet's, rather than leaving an
  // empty label.
  if (name.starts_with(planet.name) && name.size() > planet.name.size()) {
    name.remove_prefix(planet.name.size());
    while (!name.empty() && name.front() == ' ') {
      name.remove_prefix(1);
    }
  }
  return clipped(name, kMoonLabelWidth, kMoonLabelSize);
}

std::string moreMoons(const PlottedPlanet& planet) {
  // Unsigned subtraction: call it only when moonCount is above the number of moons kept.
  const std::uint64_t more = planet.moonCount - planet.moons.size();
  return "and " + groupedCount(more) + (more == 1 ? " more moon" : " more moons");
}

// One planet's place in the strip.
struct Cell {
  // Index into system.planets, into drawStrip's planets and for the colour.
  std::size_t planet;
  double width;
  double disc;
  double moonsHeight;
  double x = 0;  // the disc's centre
  // A copy of its row's top, by which the cell and its Row find each other.
  double rowTop = 0;
};

struct Row {
  double top;
  double largestDisc;
  double height;
};

struct Layout {
  double scale;
  std::vector<Cell> cells;
  std::vector<Row> rows;
  double height;
};

double moonsHeightOf(const PlottedPlanet& planet, double scale) {
  double height = 0;
  for (const PlottedBody& moon : planet.moons) {
    // A moon takes the taller of its disc and its label: a 3 px disc gives 2 * 5 + 6 = 16 px, a 12
    // px one 30. drawStrip steps down by the same sum.
    height += 2 * std::max(discOf(moon.radius, scale), kMoonLabelSize / 2) + kMoonGap;
  }
  if (planet.moonCount > planet.moons.size()) {
    height += kMoonLabelSize + kMoonGap;  // "and N more"
  }
  return height;
}

std::string captionOf(const PlottedSystem& system) {
  std::string caption =
      "The planets side by side, each disc's radius in proportion to the square root of the "
      "planet's; its moons below it, alike";
  if (system.counts.planets > system.planets.size()) {
    caption += "; the first " + groupedCount(system.planets.size()) + " of " +
               groupedCount(system.counts.planets);
  }
  return caption;
}

Layout layOut(const PlottedSystem& system, double width) {
  // Two caption lines put the first row at 17 * 2 + 6 = 40 px.
  const double captionRoom =
      kCaptionLine * static_cast<double>(wrapped(captionOf(system), width, kTextSize).size()) + 6;
  Layout layout{scaleOf(system), {}, {}, captionRoom};
  double x = 0;
  double rowTop = captionRoom;
  Row row{rowTop, 0, 0};
  // Closes the current row and moves rowTop below it. Run it before row is replaced and before the
  // cell that did not fit is stored, or that cell's moons would count here. Comparing doubles
  // exactly works because rowTop is copied from row.top, and each row has a height above 0, so
  // tops differ.
  const auto endRow = [&]() {
    row.height = 0;
    for (const Cell& cell : layout.cells) {
      if (cell.rowTop == row.top) {
        row.height = std::max(row.height, cell.moonsHeight);
      }
    }
    row.height += 2 * row.largestDisc + kNameRoom + kGap;
    layout.rows.push_back(row);
    rowTop += row.height;
  };
  for (std::size_t k = 0; k < system.planets.size(); ++k) {
    const PlottedPlanet& planet = system.planets[k];
    Cell cell{k, 0, discOf(planet.radius, layout.scale), moonsHeightOf(planet, layout.scale)};
    double moonsWidth = 0;
    for (const PlottedBody& moon : planet.moons) {
      moonsWidth = std::max(moonsWidth, 2 * discOf(moon.radius, layout.scale) + 4 +
                                            textWidth(moonLabel(planet, moon), kMoonLabelSize));
    }
    if (planet.moonCount > planet.moons.size()) {
      moonsWidth = std::max(moonsWidth, textWidth(moreMoons(planet), kMoonLabelSize));
    }
    // Capped at the 160 px to which drawStrip clips the name.
    const double nameWidth = std::min(textWidth(planet.name, kLabelSize), 160.0);
    cell.width = std::max({2 * cell.disc, nameWidth, moonsWidth, 12.0}) + kGap;
    // Without x > 0, a first cell wider than the strip would close an empty row; instead it stands
    // there and sticks out.
    if (x > 0 && x + cell.width > width) {
      endRow();
      row = Row{rowTop, 0, 0};
      x = 0;
    }
    cell.x = x + cell.width / 2;
    cell.rowTop = row.top;
    row.largestDisc = std::max(row.largestDisc, cell.disc);
    x += cell.width;
    layout.cells.push_back(cell);
  }
  // The loop closes a row only when the next cell overflows it, so the last one is closed here.
  if (!layout.cells.empty()) {
    endRow();
  }
  layout.height = rowTop;
  return layout;
}

}  // namespace

double stripHeight(const PlottedSystem& system, double width) {
  return system.planets.empty() ? 0 : layOut(system, width).height;
}

// `planets` needs an entry for each of system.planets, in the same order, since both are read by
// one index.
void drawStrip(SvgDocument& doc, const PlottedSystem& system,
               const std::vector<PlanetInView>& planets, double left, double top, double width) {
  if (system.planets.empty()) {
    return;
  }
  const Layout layout = layOut(system, width);
  doc.start("g").attribute("id", "strip").open();
  double captionY = top;
  for (const std::string& line : wrapped(captionOf(system), width, kTextSize)) {
    captionY += kCaptionLine;
    doc.start("text")
        .attribute("x", left)
        .attribute("y", captionY - 5)
        .attribute("font-size", kTextSize)
        .attribute("fill", kDimText)
        .text(line)
        .close();
  }

  for (const Cell& cell : layout.cells) {
    const PlottedPlanet& planet = system.planets[cell.planet];
    // The search finds a row, since layOut stores a Row for each top it gives a cell.
    const Row& row = *std::find_if(layout.rows.begin(), layout.rows.end(),
                                   [&](const Row& r) { return r.top == cell.rowTop; });
    const double cx = left + cell.x;
    // Discs of a row share a centre line, set by the largest.
    const double cy = top + row.top + row.largestDisc;
    doc.start("g").open();
    doc.start("title")
        .text(planetTitle(planet, planets[cell.planet].elements, planets[cell.planet].place,
                          system.starName))
        .close();
    if (cell.disc > 0) {
      doc.start("circle")
          .attribute("cx", cx)
          .attribute("cy", cy)
          .attribute("r", cell.disc)
          .attribute("fill", planetColour(cell.planet))
          .close();
    }
    const std::string name = clipped(planet.name, 160, kLabelSize);
    doc.start("text")
        .attribute("x", cx - textWidth(name, kLabelSize) / 2)
        .attribute("y", cy + row.largestDisc + kLabelSize + 2)
        .attribute("font-size", kLabelSize)
        .attribute("fill", kTextColour)
        .text(name)
        .close();
    // Closed before the moons, so that their titles do not sit inside the planet's group.
    doc.close();

    // The extra kMoonGap above the first moon comes out of the row's closing kGap, leaving 10 of
    // its 16 px.
    double y = cy + row.largestDisc + kNameRoom + kMoonGap;
    // The cell's left edge, moved in by half the gap included in its width.
    const double column = cx - cell.width / 2 + kGap / 2;
    for (const PlottedBody& moon : planet.moons) {
      const double disc = discOf(moon.radius, layout.scale);
      const double room = std::max(disc, kMoonLabelSize / 2);
      doc.start("g").open();
      doc.start("title").text(moonTitle(moon)).close();
      if (disc > 0) {
        doc.start("circle")
            .attribute("cx", column + disc)
            .attribute("cy", y + room)
            .attribute("r", disc)
            .attribute("fill", kMoonColour)
            .close();
      }
      // y is the text's baseline, so 3.5 px below the disc's centre puts the letters about level
      // with it.
      doc.start("text")
          .attribute("x", column + 2 * disc + 4)
          .attribute("y", y + room + kMoonLabelSize * 0.35)
          .attribute("font-size", kMoonLabelSize)
          .attribute("fill", kDimText)
          .text(moonLabel(planet, moon))
          .close();
      doc.close();
      y += 2 * room + kMoonGap;
    }
    if (planet.moonCount > planet.moons.size()) {
      doc.start("text")
          .attribute("x", column)
          .attribute("y", y + kMoonLabelSize)
          .attribute("font-size", kMoonLabelSize)
          .attribute("fill", kDimText)
          .text(moreMoons(planet))
          .close();
    }
  }
  doc.close();
}

}  // namespace plot
