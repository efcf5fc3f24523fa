/*
 * Tries the four corners in order against the area and the boxes already taken. A box that fits is
 * recorded, so later labels avoid it; a failed call changes nothing.
 */
#include "plot/label_board.h"

#include <array>

namespace plot {

std::optional<Box> LabelBoard::place(double x, double y, double width, double height, double gap) {
  // Y grows downwards: a 20 by 10 label at (50, 50) with gap 2 first tries 52 to 72 across, 38 to
  // 48 down.
  const std::array<Box, 4> corners = {{
      {x + gap, y - gap - height, x + gap + width, y - gap},
      {x - gap - width, y - gap - height, x - gap, y - gap},
      {x + gap, y + gap, x + gap + width, y + gap + height},
      {x - gap - width, y + gap, x - gap, y + gap + height},
  }};
  for (const Box& box : corners) {
    if (!box.inside(area_)) {
      continue;
    }
    bool free = true;
    for (const Box& other : taken_) {
      if (box.overlaps(other)) {
        free = false;
        break;
      }
    }
    if (free) {
      taken_.push_back(box);
      return box;
    }
  }
  return std::nullopt;
}

}  // namespace plot
