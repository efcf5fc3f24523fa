// Paints one look (world_table.h) as an equirectangular map: every pixel is
// the look's fields sampled at its direction on the sphere (sphere_grid.h),
// so the map is seamless at longitude 0/360 and does not pinch at the
// poles. The features a look places (craters, volcanoes, storms) are drawn
// once, from the seed, when the painter is made; painting rows then reads
// only, so several threads may paint bands of one map at once.
#pragma once

#include <cstdint>
#include <vector>

#include "paint/sphere_grid.h"
#include "paint/texture_image.h"
#include "paint/world_table.h"

namespace paint {

class WorldPainter {
 public:
  WorldPainter(const WorldLook& look, std::uint32_t seed, int width, int height);

  // Paints rows [first, last) of `image`, which is width x height.
  void paintRows(int first, int last, TextureImage& image) const;

  // A placed feature: its centre, its radius as a chord of the unit
  // sphere, and the rows it reaches.
  struct Feature {
    Direction centre;
    Direction east;  // the tangent towards the east at the centre
    float chordRadius;
    double latitudeTurns;
    double longitudeTurns;
    double reachRadians;
    float strength;
  };

 private:
  void addCraters(int first, int last, std::vector<float>& field) const;

  WorldLook look_;
  std::uint32_t seed_;
  SphereGrid grid_;
  std::vector<Feature> craters_;
  std::vector<Feature> storms_;
};

}  // namespace paint
