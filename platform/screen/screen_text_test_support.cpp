/*
 * Turns cells into strings, one byte per column.
 */
#include "platform/screen/screen_text_test_support.h"

namespace platform {

std::string rowText(const Screen& screen, int row) {
  std::string text;
  text.reserve(kColumns);
  for (int column = 1; column <= kColumns; ++column) {
    text.push_back(static_cast<char>(screen.cell(row, column)));
  }
  return text;
}

std::string rowTrimmed(const Screen& screen, int row) {
  std::string text = rowText(screen, row);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace platform
