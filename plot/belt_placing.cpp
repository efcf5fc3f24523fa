#include "plot/belt_placing.h"

#include <cmath>

namespace plot {

void PlacedBelt::place(const std::vector<Elements>& batch) {
  for (const Elements& elements : batch) {
    const auto place = positionAt<float>(elements, kShownDate);
    const std::uint64_t before = belt.placed();
    if (place) {
      belt.add(place->x, place->y);
    }
    if (belt.placed() == before) {
      ++unplaced;
      continue;
    }
    distance.add(std::sqrt(place->x * place->x + place->y * place->y));
  }
}

}  // namespace plot
