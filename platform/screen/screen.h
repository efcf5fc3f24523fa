// The 80x25 text screen that every part of Vornhelm writes to. A renderer
// shows it on the terminal, cell by cell; tests read it back as text
// (screen_text_test_support.h).
//
// Guarantees: the cursor is always on a cell (row 1..24, column 1..80, or the
// position a setCursor asked for); writing at column 80 wraps to column 1 of
// the next row; moving below row 24 scrolls rows 1 to 24 up by one and never
// touches row 25, which stays blank.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kTextRows = 24;  // rows 1 to 24 scroll; row 25 stays empty

class Screen {
 public:
  Screen();

  // Blanks every cell and puts the cursor at row 1, column 1.
  void clear();
  // 1-based; row 1..25, column 1..80.
  void setCursor(int row, int column);
  [[nodiscard]] int cursorRow() const { return row_; }
  [[nodiscard]] int cursorColumn() const { return column_; }

  // Stores each byte as a cell (a control byte is a glyph too) and moves the
  // cursor on, wrapping and scrolling.
  void write(std::string_view bytes);
  void put(unsigned char byte);
  // Column 1 of the next row, scrolling when that is below row 24.
  void newLine();
  void carriageReturn() { column_ = 1; }
  void lineFeed();
  // Blanks up to count cells from (row, column) onward, to the end of row 24
  // at most, without moving the cursor or scrolling.
  void blank(int row, int column, int count);
  // How many times rows 1 to 24 have scrolled: lets a caller that wrote from
  // a remembered position find where that position went.
  [[nodiscard]] std::uint64_t scrolls() const { return scrolls_; }
  // How many times clear() has run: a renderer blanks the whole terminal, not
  // only the 80x25 area, when it changed.
  [[nodiscard]] std::uint64_t clears() const { return clears_; }

  [[nodiscard]] unsigned char cell(int row, int column) const;

  // Rises with every change, so a renderer can skip redraws of an unchanged
  // screen.
  [[nodiscard]] std::uint64_t version() const { return version_; }

 private:
  void scrollUp();

  std::array<std::array<unsigned char, kColumns>, kRows> cells_{};
  int row_ = 1;
  int column_ = 1;
  std::uint64_t version_ = 0;
  std::uint64_t scrolls_ = 0;
  std::uint64_t clears_ = 0;
};

}  // namespace platform
