/*
 * Builds small plotted systems by hand, renders each to SVG text and checks that text with plain
 * searches and regular expressions. The helpers form a chain: one makes a planet, one wraps
 * planets into a system, one renders it with a fixed caption, and two read numbers back out of the
 * markup. Expected positions come from the origin and scale the picture writes in its data
 * attributes, so a view may move on the page without breaking them. The last test instead sends
 * records through the plotting sink and draws what its notes collected.
 */
#include "plot/system_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <string>

#include "generation/memory_sink_test_support.h"
#include "plot/plotting_sink.h"

namespace plot {
namespace {

// Names here are plain ASCII, so no check depends on the glyph returned.
char32_t glyph(unsigned char /*byte*/) {
  return U'\u2592';
}

// With every angle zero the body stands at pericentre on the x axis, a * (1 - e) from the star, so
// tests can work out its place by hand.
PlottedPlanet planet(std::string name, double a, double e, double radius = 1000) {
  PlottedPlanet p;
  p.name = std::move(name);
  p.radius = radius;
  p.orbit.semiMajorAxis = a;
  p.orbit.eccentricity = e;
  p.orbit.period = 1;
  p.orbit.inclination = 0;
  p.orbit.ascendingNode = 0;
  p.orbit.longOfPericenter = 0;
  p.orbit.meanLongitude = 0;
  return p;
}

PlottedSystem systemOf(std::vector<PlottedPlanet> planets) {
  PlottedSystem system;
  system.starName = "Sol";
  // Read before the move below, after which the size of `planets` can't be relied on.
  system.counts.planets = planets.size();
  system.planets = std::move(planets);
  return system;
}

std::string picture(const PlottedSystem& system) {
  return systemPicture(system, {"sol.ssc", 7, "vornhelm --seed 7"}, glyph);
}

// The attribute must follow the id within the same tag, since the pattern stops at the first
// closing bracket. A missing one is reported and gives NaN, which also fails the comparison it
// feeds instead of throwing.
double attribute(const std::string& svg, const std::string& id, const std::string& name) {
  const std::regex pattern("id=\"" + id + "\"[^>]* " + name + "=\"([-0-9.e+]+)\"");
  std::smatch match;
  if (!std::regex_search(svg, match, pattern)) {
    ADD_FAILURE() << "no " << name << " on " << id;
    return std::numeric_limits<double>::quiet_NaN();
  }
  return std::stod(match[1]);
}

// The centres of the circles of one fill, in order.
std::vector<std::pair<double, double>> circles(const std::string& svg, const std::string& fill) {
  std::vector<std::pair<double, double>> found;
  // Attribute order and the radius of 4 are part of the match: a circle of the same fill with
  // another radius is passed over, and reordering the attributes would leave the list empty.
  const std::regex pattern("<circle [^>]*cx=\"([-0-9.]+)\" cy=\"([-0-9.]+)\" r=\"4\" fill=\"" +
                           fill + "\"[^>]*/>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), pattern);
       it != std::sregex_iterator(); ++it) {
    found.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  }
  return found;
}

TEST(SystemPicture, PlanetsStandWhereTheViewsScaleSaysAndAreTitled) {
  // At pericentre on x (mean longitude 0), 2 AU and 6 AU out; e 0.5 brings
  // the outer one in to 3 AU, its orbit reaching out to 9.
  const PlottedSystem system = systemOf({planet("Near", 2, 0), planet("Far", 6, 0.5)});
  const std::string svg = picture(system);
  const double x0 = attribute(svg, "top-view", "data-origin-x");
  const double y0 = attribute(svg, "top-view", "data-origin-y");
  const double scale = attribute(svg, "top-view", "data-px-per-au");
  // Half of 600 less a margin of 24 is 276 px for 9 AU, about 30.67 px per AU.
  EXPECT_NEAR(scale * 9, 600.0 / 2 - 24, 1e-9);  // the farthest reach fills the view
  const auto near = circles(svg, "#ff5c5c");
  ASSERT_EQ(near.size(), 1U);
  EXPECT_NEAR(near[0].first, x0 + 2 * scale, 0.05);
  EXPECT_NEAR(near[0].second, y0, 0.05);
  const auto far = circles(svg, "#4dabf7");
  ASSERT_EQ(far.size(), 1U);
  EXPECT_NEAR(far[0].first, x0 + 3 * scale, 0.05);
  // A span of 4.5 wants no second view.
  EXPECT_EQ(svg.find("id=\"log-view\""), std::string::npos);
  // The title writes the eccentricity without a zero before the point.
  EXPECT_NE(svg.find("<title>Far: radius 1000 km; orbit semi-major axis 6 AU, eccentricity .5"),
            std::string::npos);
  EXPECT_NE(svg.find("<title>Sol: 2 planets, 0 moons, 0 asteroids</title>"), std::string::npos);
  EXPECT_NE(svg.find("Made again by: vornhelm --seed 7"), std::string::npos);
  // The scale bar says what it is.
  EXPECT_NEAR(attribute(svg, "scale-bar", "data-px"),
              attribute(svg, "scale-bar", "data-au") * scale, 1e-6);
}

TEST(SystemPicture, AWideSpanGetsALogView) {
  const PlottedSystem narrow = systemOf({planet("A", 1, 0), planet("B", 19, 0)});
  EXPECT_EQ(picture(narrow).find("id=\"log-view\""), std::string::npos);
  // The spans are 19 above and 160 here, so the test leaves open where between them the log view
  // begins.
  const PlottedSystem wide = systemOf({planet("A", 0.5, 0), planet("B", 80, 0)});
  const std::string svg = picture(wide);
  ASSERT_NE(svg.find("id=\"log-view\""), std::string::npos);
  // Rings from 0.1 AU in: A at 0.5 AU stands log10(5) decades out.
  EXPECT_DOUBLE_EQ(attribute(svg, "log-view", "data-inner-au"), 0.1);
  const double perDecade = attribute(svg, "log-view", "data-px-per-decade");
  const double x0 = attribute(svg, "log-view", "data-origin-x");
  const auto a = circles(svg, "#ff5c5c");
  ASSERT_EQ(a.size(), 2U);  // in both views
  // Matches come in document order, so index 1 is the log view's circle, drawn after the top
  // view's.
  EXPECT_NEAR(a[1].first, x0 + std::log10(5.0) * perDecade, 0.05);
}

TEST(SystemPicture, WhatCannotBePlacedIsLeftOutAndSaidSo) {
  std::vector<PlottedPlanet> planets = {planet("Fine", 2, 0.1), planet("Open", 3, 1.5),
                                        planet("Inside", -4, 0.1), planet("Odd", 2, 0.1)};
  planets[3].orbit.inclination = std::numeric_limits<double>::infinity();
  // A second oddity on the same planet: its title must still give the angle as the reason.
  planets[3].radius = -5;
  const std::string svg = picture(systemOf(planets));
  EXPECT_EQ(circles(svg, "#ff5c5c").size(), 1U);
  EXPECT_TRUE(circles(svg, "#4dabf7").empty());
  EXPECT_TRUE(circles(svg, "#9775fa").empty());
  EXPECT_TRUE(circles(svg, "#ff922b").empty());
  // Each says why in its title (in the strip), and the legend names it.
  for (const char* said : {"Open: [^<]*; not drawn: its eccentricity is not from 0 up to 1",
                           "Inside: [^<]*; not drawn: its semi-major axis is not above 0",
                           "Odd: [^<]*; not drawn: an angle of its orbit is not a number"}) {
    // Excluding the opening bracket keeps the match inside one title, so a planet can't pass on
    // another's reason.
    EXPECT_TRUE(std::regex_search(svg, std::regex(std::string("<title>") + said))) << said;
  }
  EXPECT_NE(svg.find("Not drawn, as the catalog reader cannot place them: Open"),
            std::string::npos);
  // Both searches cover the whole document, wording included, so a label containing "info" would
  // fail too.
  EXPECT_EQ(svg.find("nan"), std::string::npos);
  EXPECT_EQ(svg.find("inf"), std::string::npos);
}

TEST(SystemPicture, NothingButAStarIsStillAPicture) {
  PlottedSystem system;
  const std::string svg = picture(system);
  EXPECT_NE(svg.find("id=\"star\""), std::string::npos);
  EXPECT_NE(svg.find("(no star)"), std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

// A belt of the worked answers through the plotting sink: dots up to the
// bound, a density beyond it, and a picture of no more than a few hundred
// kilobytes either way.
TEST(SystemPicture, ABeltIsDotsUpToTheBoundAndADensityBeyond) {
  for (const std::size_t count : {std::size_t{200}, BeltDensity::kKeptPlaces + 1}) {
    generation::MemorySink behind;
    PlottingSink<generation::MemorySink> plotting(behind);
    for (std::size_t k = 0; k < count; ++k) {
      plotting.writeLine("Rock", "Sol");
      plotting.printLine({"     Period"}, 4);
      // Distances cycle through 2.00 to 2.99 AU, the range the title must report for either count.
      plotting.printLine({"     SemiMajorAxis"}, 2.0F + static_cast<float>(k % 100) / 100);
      plotting.printLine({"     MeanLongitude"}, static_cast<float>(k % 360));
      // Ending the record takes the noted values and clears them, so each round has to print all
      // its lines again first.
      plotting.endRecord(output::BodyKind::Asteroid);
    }
    // Asking for the system also places the last unfilled batch: 200 asteroids never fill one of
    // 1024, and 10,001 leave 785 after nine.
    const std::string svg = picture(plotting.notes().system());
    const bool dense = svg.find("class=\"density\"") != std::string::npos;
    EXPECT_EQ(dense, count > BeltDensity::kKeptPlaces) << count;
    EXPECT_NE(svg.find("<title>Belt: " + std::string(count == 200 ? "200" : "10,001") +
                       " asteroids; semi-major axis 2 to 2.99 AU"),
              std::string::npos)
        << count;
    EXPECT_LT(svg.size(), std::size_t{1} << 20);
  }
}

}  // namespace
}  // namespace plot
