// Where the picture's labels go: each beside the mark it names, at the first
// of four corners around it where it stays inside its area and covers no
// other label or mark; a label that finds no such place is left out (the
// body's title still names it on hover).
#pragma once

#include <optional>
#include <vector>

namespace plot {

struct Box {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  [[nodiscard]] bool overlaps(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
  [[nodiscard]] bool inside(const Box& area) const {
    return left >= area.left && right <= area.right && top >= area.top && bottom <= area.bottom;
  }
};

class LabelBoard {
 public:
  explicit LabelBoard(Box area) : area_(area) {}

  // A mark that labels must not cover.
  void block(const Box& mark) { taken_.push_back(mark); }
  // The box for a label of the given size beside the point, `gap` away
  // from it: right and above, left and above, right and below, left and
  // below, in that order; or nothing.
  std::optional<Box> place(double x, double y, double width, double height, double gap);

 private:
  Box area_;
  std::vector<Box> taken_;
};

}  // namespace plot
