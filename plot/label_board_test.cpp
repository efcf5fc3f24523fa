#include "plot/label_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace plot {
namespace {

const Box kArea{0, 0, 200, 200};

// The point of the segment nearest to (x, y), and how far it is.
double distanceToSegment(const PlacedLabel::Leader& line, double x, double y) {
  const double dx = line.x2 - line.x1;
  const double dy = line.y2 - line.y1;
  const double t =
      std::clamp(((x - line.x1) * dx + (y - line.y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(line.x1 + t * dx - x, line.y1 + t * dy - y);
}

TEST(LabelBoard, ALabelSitsBesideItsDotAwayFromTheStar) {
  LabelBoard board(kArea);
  const Dot star{100, 100, 6};
  const Dot planet{150, 60, 4};
  board.addDot(star);
  board.addDot(planet);
  const auto placed = board.place(planet, 30, 12, star.x, star.y);
  ASSERT_TRUE(placed.has_value());
  EXPECT_FALSE(placed->leader.has_value());
  // Beside the dot, 2 px from its edge, on the side away from the star.
  EXPECT_NEAR(placed->box.distanceTo(planet.x, planet.y), planet.radius + 2, 0.01);
  EXPECT_GE(placed->box.left, planet.x);
  EXPECT_LE(placed->box.bottom, planet.y);
  EXPECT_TRUE(placed->box.inside(kArea));
}

// A crowd of planets around the star, as the inner ones of a wide system
// stand: every label is placed, none overlaps another or covers a dot, one
// beside its dot is clearly nearer it than any other, and one that is not
// beside it has a line from the dot's edge to it that passes no other dot
// (but those its own dot touches).
TEST(LabelBoard, ACrowdIsLabelledBesideOrByLeaderLines) {
  const Dot star{300, 300, 6};
  std::vector<Dot> dots{star};
  std::vector<WantedLabel> wanted{{star, 30, 14}};
  for (int k = 0; k < 14; ++k) {
    const double angle = k * 2.4;
    const double distance = 9 + 1.5 * k;
    dots.push_back({300 + distance * std::cos(angle), 300 + distance * std::sin(angle), 4});
    wanted.push_back({dots.back(), 40, 14});
  }
  const auto places = placeLabels({0, 0, 600, 600}, dots, {}, wanted, star.x, star.y);
  ASSERT_EQ(places.size(), wanted.size());
  int leaders = 0;
  for (std::size_t k = 0; k < places.size(); ++k) {
    ASSERT_TRUE(places[k].has_value()) << k;
    const Box& box = places[k]->box;
    const Dot& own = wanted[k].dot;
    for (std::size_t j = 0; j < k; ++j) {
      EXPECT_FALSE(box.overlaps(places[j]->box)) << k << " " << j;
    }
    const double ownDistance = box.distanceTo(own.x, own.y) - own.radius;
    for (const Dot& other : dots) {
      EXPECT_GE(box.distanceTo(other.x, other.y), other.radius) << k;
      const bool isOwn = other.x == own.x && other.y == own.y;
      if (isOwn) {
        continue;
      }
      if (!places[k]->leader) {
        EXPECT_GT(box.distanceTo(other.x, other.y) - other.radius, ownDistance + 3 - 1e-9) << k;
      } else if (std::hypot(other.x - own.x, other.y - own.y) > other.radius + own.radius + 4) {
        EXPECT_GT(distanceToSegment(*places[k]->leader, other.x, other.y), other.radius) << k;
      }
    }
    if (places[k]->leader) {
      ++leaders;
      const auto& line = *places[k]->leader;
      EXPECT_NEAR(std::hypot(line.x1 - own.x, line.y1 - own.y), own.radius, 1e-9);
      EXPECT_NEAR(box.distanceTo(line.x2, line.y2), 0, 1e-9);
    } else {
      EXPECT_LE(ownDistance, 2 + 1e-9) << k;
    }
  }
  EXPECT_GT(leaders, 0);
}

TEST(LabelBoard, LeavesOutWhatFindsNoPlace) {
  LabelBoard board(kArea);
  board.block({0, 0, 200, 200});
  EXPECT_FALSE(board.place({50, 50, 4}, 10, 10, 0, 0).has_value());
  LabelBoard narrow({0, 0, 30, 30});
  EXPECT_FALSE(narrow.place({15, 15, 4}, 40, 10, 0, 0).has_value());  // wider than the area
}

}  // namespace
}  // namespace plot
