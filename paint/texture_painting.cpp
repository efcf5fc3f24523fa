#include "paint/texture_painting.h"

#include <algorithm>
#include <cassert>

#include "paint/gradient_noise.h"
#include "paint/image_files.h"

namespace paint {

std::uint32_t seedOf(std::string_view name) {
  std::uint32_t seed = 0x811C9DC5U;
  for (const char c : name) {
    seed = mixBits(seed ^ static_cast<unsigned char>(c), 0x2F6B3A1DU);
  }
  return seed;
}

WorldPainter painterOf(std::string_view name, MapSize size) {
  const std::optional<WorldLook> look = lookOf(name);
  assert(look);
  return {*look, seedOf(name), size.width, size.height};
}

TextureImage paintedMap(std::string_view name, MapSize size) {
  TextureImage image(size.width, size.height);
  painterOf(name, size).paintRows(0, size.height, image);
  return image;
}

std::string paintedFile(std::string_view name, const std::atomic<bool>& stop) {
  // A band is a few milliseconds of painting: a run that ends meanwhile
  // waits no longer than that for the painting to stop.
  constexpr int kBandRows = 32;
  const MapSize size = mapSizeOf(name);
  TextureImage image(size.width, size.height);
  const WorldPainter painter = painterOf(name, size);
  for (int row = 0; row < size.height; row += kBandRows) {
    if (stop.load(std::memory_order_relaxed)) {
      return {};
    }
    painter.paintRows(row, std::min(row + kBandRows, size.height), image);
  }
  return textureFile(name, image);
}

}  // namespace paint
