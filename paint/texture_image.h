// A painted map: 8-bit red, green and blue per pixel, row by row from the
// north, each row from longitude 0 eastwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace paint {

struct TextureImage {
  TextureImage(int w, int h)
      : width(w), height(h), rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3) {}

  int width;
  int height;
  std::vector<std::uint8_t> rgb;
};

}  // namespace paint
