// Text laid out for the picture: names cut to a length, and lines broken to
// a width, both counted as textWidth counts, so that what is laid out within
// a width stays within it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plot {

// The text, or as much of it as fits in `width` px at `size` px with an
// ellipsis after it; never cut inside a UTF-8 sequence.
std::string clipped(std::string_view text, double width, double size);

// The text broken at blanks into lines of at most `width` px at `size` px;
// a word wider than a line is broken where it must.
std::vector<std::string> wrapped(std::string_view text, double width, double size);

}  // namespace plot
