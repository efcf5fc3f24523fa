// The picture of one system, as one self-contained SVG document (no script,
// no file or font it fetches): a heading (the star, the catalog, the seed,
// the counts, the date shown and the command that makes the system again),
// the top view to scale and, for a system of a wide span, the same with
// distances on a log scale (top_view.h), a legend, and the planets side by
// side with their moons (planet_strip.h). Everything is drawn from the
// records' own values as the plotted system holds them.
#pragma once

#include <cstdint>
#include <string>

#include "output/catalog_escape.h"
#include "plot/plotted_system.h"

namespace plot {

// What the heading says beyond the records.
struct PictureCaption {
  std::string catalog;  // the catalog file the system went to
  std::uint16_t seed = 0;
  std::string remake;  // a command that makes the same catalog again
};

// `glyph` gives the code page 437 glyph of a byte of a name that is no
// valid UTF-8.
std::string systemPicture(const PlottedSystem& system, const PictureCaption& caption,
                          output::GlyphOf glyph);

}  // namespace plot
