/*
 * Keeps a grid of byte cells and a 1-based cursor. Each written byte goes through put, which at
 * column 80 continues through newLine and lineFeed, and from there into scrollUp at the bottom.
 */
#include "platform/screen/screen.h"

#include <algorithm>
#include <cassert>

namespace platform {

Screen::Screen() {
  clear();
}

void Screen::clear() {
  for (auto& row : cells_) {
    row.fill(' ');
  }
  row_ = 1;
  column_ = 1;
  ++version_;
  ++clears_;
}

void Screen::setCursor(int row, int column) {
  assert(row >= 1 && row <= kRows && column >= 1 && column <= kColumns);
  row_ = row;
  column_ = column;
  ++version_;
}

void Screen::write(std::string_view bytes) {
  for (char c : bytes) {
    put(static_cast<unsigned char>(c));
  }
}

void Screen::put(unsigned char byte) {
  cells_[row_ - 1][column_ - 1] = byte;
  ++version_;
  if (column_ < kColumns) {
    ++column_;
  } else {
    newLine();
  }
}

void Screen::newLine() {
  column_ = 1;
  lineFeed();
}

void Screen::lineFeed() {
  // A cursor set on row 25 also takes the scroll branch and comes back to row 24.
  if (row_ < kTextRows) {
    ++row_;
  } else {
    scrollUp();
  }
  ++version_;
}

void Screen::blank(int row, int column, int count) {
  while (count > 0 && row <= kTextRows) {
    cells_[row - 1][column - 1] = ' ';
    --count;
    if (++column > kColumns) {
      column = 1;
      ++row;
    }
  }
  ++version_;
}

void Screen::scrollUp() {
  ++scrolls_;
  // The ranges overlap, but copying runs from the top down, so each row is read before it is
  // overwritten.
  std::copy(cells_.begin() + 1, cells_.begin() + kTextRows, cells_.begin());
  cells_[kTextRows - 1].fill(' ');
  row_ = kTextRows;
}

unsigned char Screen::cell(int row, int column) const {
  assert(row >= 1 && row <= kRows && column >= 1 && column <= kColumns);
  return cells_[row - 1][column - 1];
}

}  // namespace platform
