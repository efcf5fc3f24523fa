// Where the picture's labels go. A label sits beside the dot it names when
// it can: at one of the places around the dot where it stays inside its
// area, covers no other label or mark, and is nearer its own dot than any
// other, so no one reads it as another body's. Where none is free it goes
// farther out, in the direction away from the crowd first, and a leader
// line joins it to its dot. A label that finds no place at all is left out
// (the body's title still names it on hover).
#pragma once

#include <optional>
#include <utility>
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
  // How far the point is from the box: 0 inside it.
  [[nodiscard]] double distanceTo(double x, double y) const;
  // The point of the box nearest to the given one.
  [[nodiscard]] std::pair<double, double> nearestTo(double x, double y) const;
};

// A body's dot: its centre and radius, in pixels.
struct Dot {
  double x = 0;
  double y = 0;
  double radius = 0;
};

// Where a label went, and the leader line from its dot's edge to it when it
// is not beside the dot.
struct PlacedLabel {
  Box box;
  struct Leader {
    double x1, y1, x2, y2;
  };
  std::optional<Leader> leader;
};

class LabelBoard {
 public:
  explicit LabelBoard(Box area) : area_(area) {}

  // A mark that labels must not cover.
  void block(const Box& mark) { taken_.push_back(mark); }
  // A body's dot: blocked, and the dot a label beside another must be
  // farther from than from its own.
  void addDot(const Dot& dot);

  // The place for a label of the given size naming `dot`; `away` is the
  // point it is best put away from (the star, the crowd's middle).
  std::optional<PlacedLabel> place(const Dot& dot, double width, double height, double awayX,
                                   double awayY);

 private:
  [[nodiscard]] bool free(const Box& box) const;
  [[nodiscard]] bool nearestIsOwn(const Box& box, const Dot& own) const;

  Box area_;
  std::vector<Box> taken_;
  std::vector<Box> labels_;                   // the labels placed, which leader lines keep clear of
  std::vector<PlacedLabel::Leader> leaders_;  // and the lines, which labels keep clear of
  std::vector<Dot> dots_;
};

// A label to place: its dot and its size.
struct WantedLabel {
  Dot dot;
  double width = 0;
  double height = 0;
};

// Places every label of `wanted` on one board of `area` that has every
// dot of `dots` and every box of `blocked`; a label placed early can wall in
// a later one, so those that find no place go first in another round, a few
// times over. The places, in the order of `wanted`; nothing for a label left
// out all the same.
std::vector<std::optional<PlacedLabel>> placeLabels(const Box& area, const std::vector<Dot>& dots,
                                                    const std::vector<Box>& blocked,
                                                    const std::vector<WantedLabel>& wanted,
                                                    double awayX, double awayY);

}  // namespace plot
