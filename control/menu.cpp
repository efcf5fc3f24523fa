#include "control/menu.h"

#include <array>
#include <string_view>

namespace control {
namespace {

constexpr std::array<std::string_view, 4> kMenuLines{
    "1 - Planets + Moons + Astroids",
    "2 - Astroids only",
    "3 - Planets + Moons only",
    "4 - Exit Program",
};

constexpr std::array<std::string_view, 4> kOptionKeys{"1", "2", "3", "4"};

}  // namespace

void drawMenu(platform::Console& console) {
  int row = 1;
  for (std::string_view line : kMenuLines) {
    console.setCursor(row++, 1);
    console.showLine(line);
  }
}

int readMenuChoice(platform::Console& console) {
  for (;;) {
    drawMenu(console);
    const platform::Key key = console.pollKey();
    if (key.kind == platform::KeyKind::EndOfInput) {
      return kExitOption;
    }
    // Exact comparison of the key's text, so a scan-code key whose code
    // happens to be a digit never matches.
    const std::string text = key.text();
    for (std::size_t option = 0; option < kOptionKeys.size(); ++option) {
      if (text == kOptionKeys[option]) {
        return static_cast<int>(option) + 1;
      }
    }
  }
}

}  // namespace control
