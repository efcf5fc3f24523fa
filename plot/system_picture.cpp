/*
 * Draws one plotted system as a complete SVG picture: heading, one or two top views, legend and
 * planet strip. systemPicture() places the planets once, takes the reach from them and lets it
 * decide whether there is a second, logarithmic view; that choice fixes the layout. Heading and
 * legend are built as wrapped text and measured before anything is written, since the picture's
 * height stands in the root tag. The measuring and the drawing functions therefore have to step
 * down the page by the same amounts.
 */
#include "plot/system_picture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plot/body_titles.h"
#include "plot/picture_style.h"
#include "plot/picture_text.h"
#include "plot/planet_strip.h"
#include "plot/svg_document.h"
#include "plot/top_view.h"

namespace plot {
namespace {

// Pixels from one text line to the next, in the heading and the legend. Heights are measured and
// lines drawn with it, so both change together.
constexpr double kLineStep = 17;
constexpr double kSwatch = 8;
constexpr std::size_t kUnplacedListed = 6;
constexpr std::string_view kShownDateText = "2000-01-01 12:00 TT (J2000.0)";

std::string plural(std::uint64_t count, std::string_view one, std::string_view many) {
  return groupedCount(count) + " " + std::string(count == 1 ? one : many);
}

std::string countsLine(const PlottedSystem& system) {
  return plural(system.counts.planets, "planet", "planets") + ", " +
         plural(system.counts.moons, "moon", "moons") + ", " +
         plural(system.counts.asteroids, "asteroid", "asteroids");
}

struct Heading {
  std::string title;
  std::vector<std::string> lines;
  std::vector<std::string> command;

  // Has to match drawHeading(): the title size and 8, then 17 for each wrapped line. Two lines and
  // a command of one line make kTitleSize + 59.
  [[nodiscard]] double height() const {
    return kTitleSize + 8 + kLineStep * static_cast<double>(lines.size() + command.size());
  }
};

Heading headingOf(const PlottedSystem& system, const PictureCaption& caption, double width) {
  Heading heading;
  // The title is clipped and not wrapped because height() allows for one title line. A nameless
  // star gets a placeholder, so the line is not left blank.
  heading.title = clipped(system.starName.empty() ? std::string("(no star)") : system.starName,
                          width, kTitleSize);
  for (const std::string& text :
       {countsLine(system) + "; catalog " + caption.catalog + ", seed " +
            std::to_string(caption.seed),
        "Every body where the catalog reader puts it on " + std::string(kShownDateText)}) {
    for (std::string& line : wrapped(text, width, kTextSize)) {
      heading.lines.push_back(std::move(line));
    }
  }
  heading.command = wrapped("Made again by: " + caption.remake, width, kTextSize);
  return heading;
}

void drawHeading(SvgDocument& doc, const Heading& heading, double left, double top) {
  doc.start("g").attribute("id", "heading").open();
  doc.start("text")
      .attribute("x", left)
      .attribute("y", top + kTitleSize)
      .attribute("font-size", kTitleSize)
      .attribute("font-weight", "bold")
      .attribute("fill", kStarColour)
      .text(heading.title)
      .close();
  // Starts where height() starts counting. Each line first moves y to its lower edge and then sets
  // its baseline 4 above that, which leaves room for descenders.
  double y = top + kTitleSize + 8;
  for (const std::string& line : heading.lines) {
    y += kLineStep;
    doc.start("text")
        .attribute("x", left)
        .attribute("y", y - 4)
        .attribute("font-size", kTextSize)
        .attribute("fill", kTextColour)
        .text(line)
        .close();
  }
  for (const std::string& line : heading.command) {
    y += kLineStep;
    doc.start("text")
        .attribute("x", left)
        .attribute("y", y - 4)
        .attribute("font-size", kTextSize)
        .attribute("fill", kDimText)
        .text(line)
        .close();
  }
  doc.close();
}

// A legend entry: a swatch of the colour it explains (none for plain
// text) and its text, broken to the legend's width.
struct Entry {
  // A view and not a copy, so it has to point at text that outlives the entry, as the colour
  // constants do.
  std::string_view colour;
  std::string text;
};

// Entries come out in the order they are drawn. The star's entry and the closing note on epochs
// are there for every system, so the legend is never empty; the others depend on what the system
// holds.
std::vector<Entry> legendOf(const PlottedSystem& system, const std::vector<PlanetInView>& planets,
                            bool logView) {
  std::vector<Entry> entries;
  entries.push_back({kStarColour, system.starName + ", the star, at the centre"});
  if (system.counts.planets > 0) {
    std::string text =
        "Planets: a dot where each is, on the orbit it runs in as seen from "
        "the north of the reference plane; each keeps its colour in the strip";
    if (system.counts.planets > system.planets.size()) {
      text += "; the first " + groupedCount(system.planets.size()) + " of " +
              groupedCount(system.counts.planets);
    }
    entries.push_back({kPlanetColours[0], text});
  }
  if (system.counts.asteroids > 0) {
    std::string text = "Belt: " + plural(system.counts.asteroids, "asteroid", "asteroids");
    // The same test picks dots or density in drawLinearView(), so the legend describes what is
    // drawn.
    if (system.belt.keptAll()) {
      text += system.counts.asteroids == 1 ? ", a dot where it is" : ", a dot for each where it is";
    } else {
      text += ", their density: the more there are in a small square, the brighter it is";
    }
    entries.push_back({kBeltColour, text});
  }
  if (logView) {
    entries.push_back({{},
                       "The orbits span more than a factor of 20, too much for the inner ones to "
                       "be seen to scale, so the second view puts distances on a log scale, a "
                       "ring at every power of ten AU"});
  }
  std::vector<std::string> unplaced;
  for (const PlanetInView& p : planets) {
    if (!p.place) {
      const auto why = whyNotPlaced(p.elements);
      unplaced.push_back(system.planets[p.index].name + " (" + why.value_or("it cannot be placed") +
                         ")");
    }
  }
  if (!unplaced.empty() || system.unplacedAsteroids > 0) {
    std::string text = "Not drawn, as the catalog reader cannot place them: ";
    // At most six names are listed: nine unplaced planets give six names and "and 3 more planets".
    for (std::size_t k = 0; k < unplaced.size() && k < kUnplacedListed; ++k) {
      text += (k == 0 ? "" : ", ") + unplaced[k];
    }
    if (unplaced.size() > kUnplacedListed) {
      text += " and " + plural(unplaced.size() - kUnplacedListed, "more planet", "more planets");
    }
    if (system.unplacedAsteroids > 0) {
      text += std::string(unplaced.empty() ? "" : "; ") +
              plural(system.unplacedAsteroids, "asteroid", "asteroids");
    }
    entries.push_back({{}, text});
  }
  entries.push_back({{},
                     "A record without an Epoch is at J2000.0; one with an Epoch (a Julian date) "
                     "is moved from there by its Period. Hover over a body for its values."});
  return entries;
}

// Goes through the same wrapping as drawLegend(), at the width left beside the swatch, and adds
// the same steps: 17 a line and 4 after each entry. Entries of one and three lines take 4 * 17 + 2
// * 4 = 76. A change to one function alone would let the strip below overlap the legend or leave a
// gap.
double legendHeight(const std::vector<Entry>& entries, double width) {
  double height = 0;
  for (const Entry& entry : entries) {
    height += kLineStep *
                  static_cast<double>(wrapped(entry.text, width - kSwatch - 8, kTextSize).size()) +
              4;
  }
  return height;
}

void drawLegend(SvgDocument& doc, const std::vector<Entry>& entries, double left, double top,
                double width) {
  doc.start("g").attribute("id", "legend").open();
  double y = top;
  for (const Entry& entry : entries) {
    // Text without a swatch keeps the same indent, so all entries line up.
    if (!entry.colour.empty()) {
      doc.start("rect")
          .attribute("x", left)
          .attribute("y", y + 4)
          .attribute("width", kSwatch)
          .attribute("height", kSwatch)
          .attribute("fill", entry.colour)
          .close();
    }
    for (const std::string& line : wrapped(entry.text, width - kSwatch - 8, kTextSize)) {
      y += kLineStep;
      doc.start("text")
          .attribute("x", left + kSwatch + 8)
          .attribute("y", y - 4)
          .attribute("font-size", kTextSize)
          .attribute("fill", kDimText)
          .text(line)
          .close();
    }
    y += 4;
  }
  doc.close();
}

}  // namespace

std::string systemPicture(const PlottedSystem& system, const PictureCaption& caption,
                          output::GlyphOf glyph) {
  const double inner = kPictureWidth - 2 * kMargin;
  // Worked out once and handed to views, legend and strip, so that they agree on which planets
  // have a place.
  const std::vector<PlanetInView> planets = planetsInView(system);
  const Reach reach = reachOf(system, planets);
  const bool logView = wantsLogView(reach);

  const Heading heading = headingOf(system, caption, inner);
  const std::vector<Entry> legend = legendOf(system, planets, logView);
  // The legend stands beside a single view, below two.
  const double legendWidth = logView ? inner : inner - kPanel - kMargin;
  // The 28 pixels leave room for the panel's caption, whose baseline is 8 above the panel.
  const double viewsTop = kMargin + heading.height() + 28;
  const double legendLeft = logView ? kMargin : kMargin + kPanel + kMargin;
  const double legendTop = logView ? viewsTop + kPanel + 10 : viewsTop;
  const double legendBottom = legendTop + legendHeight(legend, legendWidth);
  // The strip follows the legend: beside a single view, below two.
  const double stripLeft = logView ? kMargin : legendLeft;
  const double stripWidth = logView ? inner : legendWidth;
  const double stripTop = (logView ? std::max(viewsTop + kPanel, legendBottom) : legendBottom) + 24;
  const double stripBottom = stripTop + stripHeight(system, stripWidth);
  // Beside a single view the legend and strip may end above the panel's foot, so the lower of the
  // two edges sets the height.
  const double height = std::ceil(std::max(viewsTop + kPanel, stripBottom) + kMargin);

  SvgDocument doc(glyph);
  // Written raw because the declaration is no element to be closed, and it has to be the very
  // first thing in an XML document.
  doc.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  doc.start("svg")
      .attribute("xmlns", "http://www.w3.org/2000/svg")
      .attribute("width", kPictureWidth)
      .attribute("height", height)
      .attribute("viewBox", "0 0 " + std::to_string(static_cast<int>(kPictureWidth)) + " " +
                                std::to_string(static_cast<long long>(std::ceil(height))))
      .attribute("font-family", kFont)
      .open();
  doc.start("title").text(system.starName + ": " + countsLine(system)).close();
  doc.start("desc")
      .text("Made by Vornhelm from the records of the catalog " + caption.catalog + ", seed " +
            std::to_string(caption.seed) + ". " + "Made again by: " + caption.remake)
      .close();
  // SVG paints in document order, so the background comes ahead of everything visible.
  doc.start("rect")
      .attribute("width", "100%")
      .attribute("height", "100%")
      .attribute("fill", kBackground)
      .close();
  drawHeading(doc, heading, kMargin, kMargin);
  drawLinearView(doc, system, planets, reach, {kMargin, viewsTop});
  if (logView) {
    drawLogView(doc, system, planets, reach, {kMargin + kPanel + kMargin, viewsTop});
  }
  drawLegend(doc, legend, legendLeft, legendTop, legendWidth);
  drawStrip(doc, system, planets, stripLeft, stripTop, stripWidth);
  doc.close();
  return doc.str();
}

}  // namespace plot
