// The system seen from the north of its reference plane, around its star,
// at the shown date: each planet's orbit as the ellipse it projects to and
// the planet on it, the belt's asteroids, the star.
//
// The linear view is to scale, with a bar in AU. When the orbits span more
// than kLogViewSpan (the nearest semi-major axis against the farthest reach)
// the innermost orbit comes within some 14 px of the star, where its planet
// is lost in the star's dot and its orbit cannot be told from its
// neighbours'. A second view beside it then keeps every direction and puts
// distances on a log scale, with a ring at every power of ten: one picture
// shows a system of any span, where an enlarged inset would show one more
// range and lose the rest.
//
// Each view's group carries its mapping as data attributes (origin in
// pixels, pixels per AU or per power of ten), so that a reader of the file
// can find any body's place in it.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "plot/orbit_position.h"
#include "plot/plotted_system.h"
#include "plot/svg_document.h"

namespace plot {

// A planet as the views draw it.
struct PlanetInView {
  std::size_t index = 0;  // in the plotted system's planets
  Elements elements;
  std::optional<Position> place;  // at the shown date
  std::optional<ProjectedOrbit> orbit;
};

std::vector<PlanetInView> planetsInView(const PlottedSystem& system);

// How far the drawn things reach from the star, in AU: the farthest point
// of any orbit or placed asteroid, and the nearest semi-major axis (0 when
// nothing is drawn).
struct Reach {
  double farthest = 0;
  double nearest = 0;
};

Reach reachOf(const PlottedSystem& system, const std::vector<PlanetInView>& planets);

inline constexpr double kLogViewSpan = 20;
bool wantsLogView(const Reach& reach);

// A view's square in the picture, by its top left corner.
struct Panel {
  double left = 0;
  double top = 0;
};

void drawLinearView(SvgDocument& doc, const PlottedSystem& system,
                    const std::vector<PlanetInView>& planets, const Reach& reach, Panel panel);
void drawLogView(SvgDocument& doc, const PlottedSystem& system,
                 const std::vector<PlanetInView>& planets, const Reach& reach, Panel panel);

}  // namespace plot
