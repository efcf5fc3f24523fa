// The planets side by side, in their order outward, each a disc whose
// radius goes with the square root of the planet's own (so that a small
// planet is still seen beside a large one), its moons in a column below it
// on the same scale, and every planet in its colour from the top views.
// Rows break at the picture's width.
#pragma once

#include "plot/plotted_system.h"
#include "plot/svg_document.h"
#include "plot/top_view.h"

namespace plot {

// How tall the strip is, drawn `width` px wide.
double stripHeight(const PlottedSystem& system, double width);

// Draws the strip from (left, top), `width` px wide.
void drawStrip(SvgDocument& doc, const PlottedSystem& system,
               const std::vector<PlanetInView>& planets, double left, double top, double width);

}  // namespace plot
