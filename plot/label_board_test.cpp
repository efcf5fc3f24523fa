#include "plot/label_board.h"

#include <gtest/gtest.h>

namespace plot {
namespace {

TEST(LabelBoard, TakesTheFirstFreeCornerInsideTheArea) {
  LabelBoard board({0, 0, 100, 100});
  // Right and above, when it fits.
  auto first = board.place(50, 50, 20, 10, 2);
  ASSERT_TRUE(first.has_value());
  EXPECT_DOUBLE_EQ(first->left, 52);
  EXPECT_DOUBLE_EQ(first->bottom, 48);
  // The same point again: that corner is taken, left and above is not.
  auto second = board.place(50, 50, 20, 10, 2);
  ASSERT_TRUE(second.has_value());
  EXPECT_DOUBLE_EQ(second->right, 48);
  EXPECT_DOUBLE_EQ(second->bottom, 48);
  // Near the top right corner only left and below stays inside.
  auto corner = board.place(95, 5, 20, 10, 2);
  ASSERT_TRUE(corner.has_value());
  EXPECT_DOUBLE_EQ(corner->right, 93);
  EXPECT_DOUBLE_EQ(corner->top, 7);
  EXPECT_TRUE(corner->inside({0, 0, 100, 100}));
}

TEST(LabelBoard, LeavesOutWhatFindsNoPlace) {
  LabelBoard board({0, 0, 100, 100});
  board.block({0, 0, 100, 100});
  EXPECT_FALSE(board.place(50, 50, 10, 10, 2).has_value());
  LabelBoard narrow({0, 0, 30, 30});
  EXPECT_FALSE(narrow.place(15, 15, 40, 10, 2).has_value());  // wider than the area
}

}  // namespace
}  // namespace plot
