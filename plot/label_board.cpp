#include "plot/label_board.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace plot {
namespace {

// Between a dot's edge and a label beside it.
constexpr double kGap = 2;
// How much nearer its own dot a label beside it must be than any other's.
constexpr double kClearlyNearer = 3;
// The distances beyond the gap a label is tried at; past the first, with a
// leader line.
constexpr std::array<double, 17> kDistances = {0,  6,   12,  18,  26,  34,  44,  56, 70,
                                               86, 104, 124, 148, 176, 210, 250, 300};
constexpr int kDirections = 32;

// The box of the given size whose edge touches the point (x, y) from the
// side the direction points to.
Box boxTowards(double x, double y, double dx, double dy, double width, double height) {
  constexpr double kEdgeOn = 0.3;  // nearer a whole axis than this: centred on it
  const double left = dx > kEdgeOn ? x : dx < -kEdgeOn ? x - width : x - width / 2;
  const double top = dy > kEdgeOn ? y : dy < -kEdgeOn ? y - height : y - height / 2;
  return {left, top, left + width, top + height};
}

// Whether the segment crosses the box (Liang-Barsky).
bool crosses(const PlacedLabel::Leader& line, const Box& box) {
  double from = 0;
  double to = 1;
  const double dx = line.x2 - line.x1;
  const double dy = line.y2 - line.y1;
  const std::array<std::pair<double, double>, 4> sides = {{
      {-dx, line.x1 - box.left},
      {dx, box.right - line.x1},
      {-dy, line.y1 - box.top},
      {dy, box.bottom - line.y1},
  }};
  for (const auto& [p, q] : sides) {
    if (p == 0) {
      if (q < 0) {
        return false;
      }
      continue;
    }
    const double t = q / p;
    if (p < 0) {
      from = std::max(from, t);
    } else {
      to = std::min(to, t);
    }
    if (from > to) {
      return false;
    }
  }
  return true;
}

bool same(const Dot& a, const Dot& b) {
  return a.x == b.x && a.y == b.y && a.radius == b.radius;
}

// Dots this near each other are one blot: a line leaves it through them.
bool touching(const Dot& a, const Dot& b) {
  return std::hypot(a.x - b.x, a.y - b.y) <= a.radius + b.radius + 2 * kGap;
}

double distanceToSegment(const PlacedLabel::Leader& line, double x, double y) {
  const double dx = line.x2 - line.x1;
  const double dy = line.y2 - line.y1;
  const double squared = dx * dx + dy * dy;
  const double t =
      squared == 0 ? 0 : std::clamp(((x - line.x1) * dx + (y - line.y1) * dy) / squared, 0.0, 1.0);
  return std::hypot(line.x1 + t * dx - x, line.y1 + t * dy - y);
}

}  // namespace

double Box::distanceTo(double x, double y) const {
  const auto [nx, ny] = nearestTo(x, y);
  return std::hypot(x - nx, y - ny);
}

std::pair<double, double> Box::nearestTo(double x, double y) const {
  return {std::clamp(x, left, right), std::clamp(y, top, bottom)};
}

void LabelBoard::addDot(const Dot& dot) {
  dots_.push_back(dot);
  block({dot.x - dot.radius, dot.y - dot.radius, dot.x + dot.radius, dot.y + dot.radius});
}

bool LabelBoard::free(const Box& box) const {
  return box.inside(area_) &&
         std::none_of(taken_.begin(), taken_.end(),
                      [&box](const Box& other) { return box.overlaps(other); }) &&
         std::none_of(leaders_.begin(), leaders_.end(),
                      [&box](const PlacedLabel::Leader& line) { return crosses(line, box); });
}

bool LabelBoard::nearestIsOwn(const Box& box, const Dot& own) const {
  const double ownDistance = box.distanceTo(own.x, own.y) - own.radius;
  return std::all_of(dots_.begin(), dots_.end(), [&](const Dot& other) {
    return same(other, own) ||
           box.distanceTo(other.x, other.y) - other.radius > ownDistance + kClearlyNearer;
  });
}

std::optional<PlacedLabel> LabelBoard::place(const Dot& dot, double width, double height,
                                             double awayX, double awayY) {
  // Directions in the picture (y down), the one away from `away` first,
  // then those nearest it on either side; straight up when they coincide.
  double outward = std::atan2(dot.y - awayY, dot.x - awayX);
  if (dot.x == awayX && dot.y == awayY) {
    outward = -std::numbers::pi / 4;
  }
  std::array<double, kDirections> angles{};
  for (int k = 0; k < kDirections; ++k) {
    const int turn = (k + 1) / 2 * (k % 2 == 1 ? 1 : -1);
    angles[static_cast<std::size_t>(k)] = outward + turn * 2 * std::numbers::pi / kDirections;
  }
  for (const double distance : kDistances) {
    for (const double angle : angles) {
      const double dx = std::cos(angle);
      const double dy = std::sin(angle);
      const double reach = dot.radius + kGap + distance;
      const Box box = boxTowards(dot.x + dx * reach, dot.y + dy * reach, dx, dy, width, height);
      if (!free(box)) {
        continue;
      }
      if (distance == 0) {
        if (!nearestIsOwn(box, dot)) {
          continue;
        }
        taken_.push_back(box);
        labels_.push_back(box);
        return PlacedLabel{box, std::nullopt};
      }
      // The line from the dot's edge to the label's nearest point, clear of
      // every other label.
      const auto [nx, ny] = box.nearestTo(dot.x, dot.y);
      const double length = std::hypot(nx - dot.x, ny - dot.y);
      const PlacedLabel::Leader leader{dot.x + (nx - dot.x) / length * dot.radius,
                                       dot.y + (ny - dot.y) / length * dot.radius, nx, ny};
      if (std::any_of(labels_.begin(), labels_.end(),
                      [&leader](const Box& other) { return crosses(leader, other); }) ||
          std::any_of(dots_.begin(), dots_.end(), [&](const Dot& other) {
            return !same(other, dot) && !touching(other, dot) &&
                   distanceToSegment(leader, other.x, other.y) <= other.radius + kGap;
          })) {
        continue;
      }
      taken_.push_back(box);
      labels_.push_back(box);
      leaders_.push_back(leader);
      return PlacedLabel{box, leader};
    }
  }
  return std::nullopt;
}

std::vector<std::optional<PlacedLabel>> placeLabels(const Box& area, const std::vector<Dot>& dots,
                                                    const std::vector<Box>& blocked,
                                                    const std::vector<WantedLabel>& wanted,
                                                    double awayX, double awayY) {
  constexpr int kRounds = 8;
  std::vector<std::size_t> order(wanted.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    order[k] = k;
  }
  std::vector<std::optional<PlacedLabel>> best;
  std::size_t bestLeftOut = wanted.size() + 1;
  for (int round = 0; round < kRounds; ++round) {
    LabelBoard board(area);
    for (const Dot& dot : dots) {
      board.addDot(dot);
    }
    for (const Box& box : blocked) {
      board.block(box);
    }
    std::vector<std::optional<PlacedLabel>> placed(wanted.size());
    std::vector<std::size_t> leftOut;
    for (const std::size_t k : order) {
      placed[k] = board.place(wanted[k].dot, wanted[k].width, wanted[k].height, awayX, awayY);
      if (!placed[k]) {
        leftOut.push_back(k);
      }
    }
    if (leftOut.size() < bestLeftOut) {
      bestLeftOut = leftOut.size();
      best = std::move(placed);
    }
    if (leftOut.empty()) {
      break;
    }
    // Those left out first, the rest in the order they had.
    std::vector<std::size_t> next = leftOut;
    for (const std::size_t k : order) {
      if (std::find(leftOut.begin(), leftOut.end(), k) == leftOut.end()) {
        next.push_back(k);
      }
    }
    order = std::move(next);
  }
  return best;
}

}  // namespace plot
