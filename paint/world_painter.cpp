#include "paint/world_painter.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "paint/gradient_noise.h"

namespace paint {
namespace {

constexpr double kTurnRadians = 6.283185307179586;

struct Rgb {
  float r;
  float g;
  float b;
};

Rgb rgbOf(Colour colour) {
  return {static_cast<float>((colour >> 16) & 0xFFU) / 255.0F,
          static_cast<float>((colour >> 8) & 0xFFU) / 255.0F,
          static_cast<float>(colour & 0xFFU) / 255.0F};
}

float clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// 0 below 0, 1 above 1, smooth between.
float smooth(float v) {
  v = clamp01(v);
  return v * v * (3 - 2 * v);
}

Rgb mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The palette as a ramp over [0, 1], its five colours evenly spaced.
using Palette = std::array<Rgb, 5>;

Palette paletteOf(const WorldLook& look) {
  Palette palette{};
  for (std::size_t k = 0; k < palette.size(); ++k) {
    palette[k] = rgbOf(look.palette[k]);
  }
  return palette;
}

Rgb ramp(const Palette& palette, float t) {
  const float at = clamp01(t) * 4;
  const int low = std::min(static_cast<int>(at), 3);
  return mix(palette[static_cast<std::size_t>(low)], palette[static_cast<std::size_t>(low) + 1],
             at - static_cast<float>(low));
}

// A smooth wave of period 1 between 0 and 1: the giants' bands.
float wave(float x) {
  const float fraction = x - std::floor(x);
  const float triangle = 1 - std::fabs(2 * fraction - 1);
  return triangle * triangle * (3 - 2 * triangle);
}

float absOf(float v) {
  return v < 0 ? -v : v;
}

const Rgb kIce{0.93F, 0.95F, 0.98F};

// The polar ice of a look with caps, over `below`.
Rgb withCaps(const WorldLook& look, Direction p, Rgb below, std::uint32_t seed) {
  // The edge's noise stays within 0.07 of the cap's latitude.
  if (look.capStart >= 1 || absOf(p.z) < look.capStart - 0.07F) {
    return below;
  }
  const float edge = absOf(p.z) + 0.06F * fractalNoise(p, 5, 3, seed + 9);
  return mix(below, kIce, smooth((edge - look.capStart) / 0.015F));
}

// Draws the features' places and sizes: a counter through the hash.
class Draws {
 public:
  explicit Draws(std::uint32_t seed) : seed_(seed) {}
  double next() { return static_cast<double>(mixBits(count_++, seed_)) / 4294967296.0; }

 private:
  std::uint32_t seed_;
  std::uint32_t count_ = 0;
};

// A place drawn evenly over the sphere within `maxLatitude` turns of the
// equator (a latitude drawn evenly and kept in proportion to its circle).
WorldPainter::Feature placeFeature(Draws& draws, double maxLatitude, double reach) {
  double latitude = 0;
  for (;;) {
    latitude = (draws.next() * 2 - 1) * maxLatitude;
    if (draws.next() <= sineCosineOfTurns(latitude).cosine) {
      break;
    }
  }
  const double longitude = draws.next();
  const SineCosine lat = sineCosineOfTurns(latitude);
  const SineCosine lon = sineCosineOfTurns(longitude);
  const Direction centre{static_cast<float>(lat.cosine * lon.cosine),
                         static_cast<float>(lat.cosine * lon.sine), static_cast<float>(lat.sine)};
  const Direction east{static_cast<float>(-lon.sine), static_cast<float>(lon.cosine), 0};
  // The chord of an arc of `reach` radians: 2 sin(reach / 2).
  const float chord = static_cast<float>(2 * sineCosineOfTurns(reach / (2 * kTurnRadians)).sine);
  return {centre, east, chord, latitude, longitude, reach, 1};
}

float squaredDistance(Direction a, Direction b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// The colour of a look at `p`; `field` is what the craters or volcanoes
// left there.
Rgb cratered(const WorldLook& look, const Palette& palette, Direction p, float relief, float field,
             std::uint32_t seed) {
  float t = 0.5F + look.contrast * relief + 0.3F * field;
  if (look.level > 0) {
    // Dark maria, lowlands flooded long ago.
    const float maria = fractalNoise(p, 1.3F, 2, seed + 7);
    t -= 0.3F * smooth((maria - look.level) / 0.12F);
  }
  return withCaps(look, p, ramp(palette, t), seed);
}

Rgb desert(const WorldLook& look, const Palette& palette, Direction p, float relief, float field,
           std::uint32_t seed) {
  const float dunes = ridgedNoise(p, look.frequency * 7, 1, seed + 3);
  const float t = 0.5F + look.contrast * relief + 0.18F * (dunes - 0.6F) + 0.25F * field;
  return withCaps(look, p, ramp(palette, t), seed);
}

Rgb oceans(const WorldLook& look, const Palette& palette, Direction p, float relief,
           std::uint32_t seed) {
  const float height = relief + look.level;
  Rgb colour{};
  if (height < 0.08F) {
    const float depth = smooth((0.08F - height) / 0.25F);
    colour = mix(palette[1], palette[0], depth);
  } else {
    const float moisture = fractalNoise(p, 2.2F, 2, seed + 5) - 0.5F * absOf(p.z) + 0.35F;
    const float elevation = smooth((height - 0.08F) / 0.35F);
    colour = mix(palette[3], palette[2], smooth(0.5F + moisture * 3));
    colour = mix(colour, palette[4], elevation);
  }
  return withCaps(look, p, colour, seed);
}

Rgb ice(const WorldLook& look, const Palette& palette, Direction p, float relief, float field,
        std::uint32_t seed) {
  const float cracks = ridgedNoise(p, look.frequency * 2.5F, 2, seed + 4);
  const Rgb sheet = ramp(palette, 0.62F + look.contrast * relief + 0.1F * field);
  const float crack = smooth((cracks - 0.78F) / 0.12F);
  // Dark plains (on the strongly contrasted looks) and the cracks take the
  // darkest colour.
  return mix(sheet, palette[0], 0.75F * crack);
}

Rgb lava(const WorldLook& look, const Palette& palette, Direction p, float relief,
         std::uint32_t seed) {
  const float crust = relief;
  const float channels = ridgedNoise(p, look.frequency * 1.8F, 2, seed + 4);
  const Rgb rock = mix(palette[0], palette[2], smooth(0.5F + crust * 1.5F));
  const float glow =
      std::max(smooth((channels - 0.84F) / 0.08F), smooth((look.level - crust) / 0.08F));
  const Rgb hot = mix(palette[3], palette[4], glow * glow);
  return mix(rock, hot, glow);
}

Rgb volcanic(const WorldLook& look, const Palette& palette, float relief, float field) {
  Rgb colour = ramp(palette, 0.72F + look.contrast * relief * 0.5F);
  // Each volcano: a dark vent in a red halo of fallen sulphur.
  colour = mix(colour, palette[1], 0.8F * smooth(field * 2.2F));
  return mix(colour, palette[0], smooth((field - 0.72F) / 0.12F));
}

Rgb eyeball(const WorldLook& look, const Palette& palette, Direction p, float relief) {
  // The star stands over longitude 0 on the equator.
  const float warmth = p.x + 0.3F * relief;
  if (warmth > look.level) {
    return mix(palette[1], palette[0], smooth((warmth - look.level) / 0.25F));
  }
  if (warmth > look.level - 0.14F) {
    return mix(palette[2], palette[3], smooth((look.level - warmth) / 0.14F));
  }
  return mix(palette[3], palette[4], smooth((look.level - 0.14F - warmth) / 0.1F));
}

Rgb banded(const WorldLook& look, const Palette& palette, Direction p, float relief,
           const std::vector<WorldPainter::Feature>& storms, std::uint32_t seed) {
  const float swirl = relief;
  const float latitude = p.z + look.turbulence * swirl;
  const auto bands = static_cast<float>(look.bands);
  const float band = wave(latitude * bands * 0.5F + 0.35F * wave(latitude * bands * 0.21F + 0.3F));
  // Fine streaks drawn out along the bands.
  const Direction streak{p.x * 3, p.y * 3, latitude * bands * 2.5F};
  const float fine = fractalNoise(streak, 1, 2, seed + 3);
  const float t = 0.5F + look.contrast * (band - 0.5F) + 0.18F * fine;
  Rgb colour = ramp(palette, t);
  for (const WorldPainter::Feature& storm : storms) {
    // Ovals drawn out east and west, with a pale rim.
    const float dz = p.z - storm.centre.z;
    const float d =
        (squaredDistance(p, storm.centre) + 3 * dz * dz) / (storm.chordRadius * storm.chordRadius);
    if (d < 1.44F) {
      const float inner = smooth((1 - d) * 3);
      const float rim = smooth((1.44F - d) * 4) * (1 - inner);
      colour = mix(colour, palette[3], 0.5F * rim);
      colour = mix(colour, palette[storm.strength > 0.5F ? 4U : 0U], 0.85F * inner);
    }
  }
  // The poles, where bands give way to haze, a little darker.
  return mix(colour, palette[1], 0.35F * smooth((absOf(p.z) - 0.82F) / 0.18F));
}

std::uint8_t byteOf(float v) {
  const float scaled = clamp01(v) * 255 + 0.5F;
  return static_cast<std::uint8_t>(scaled);
}

}  // namespace

WorldPainter::WorldPainter(const WorldLook& look, std::uint32_t seed, int width, int height)
    : look_(look), seed_(seed), grid_(width, height) {
  // The relief's lower octaves come from every other row and column.
  assert(width % 2 == 0 && height % 2 == 0 && look.octaves >= 2);
  Draws draws(mixBits(seed, 0x51ED270BU));
  const bool volcanoes = look.surface == Surface::Volcanic;
  for (int k = 0; k < look.craters; ++k) {
    // Many small ones, few large: the fourth power of an even draw.
    const double v = draws.next();
    const double smallest = 0.008;
    const double radius = smallest + (look.craterSize - smallest) * v * v * v * v;
    Feature crater = placeFeature(draws, 0.25, radius * 1.5);
    crater.chordRadius =
        static_cast<float>(2 * sineCosineOfTurns(radius / (2 * kTurnRadians)).sine);
    // Older craters are worn down; the largest basins are shallow.
    crater.strength =
        static_cast<float>((0.45 + 0.55 * draws.next()) * (volcanoes ? 1.0 : 1.0 - 0.6 * v * v));
    craters_.push_back(crater);
  }
  for (int k = 0; k < look.storms; ++k) {
    const double radius = 0.05 + 0.12 * draws.next();
    Feature storm = placeFeature(draws, 0.12, radius);
    storm.strength = static_cast<float>(draws.next());
    storms_.push_back(storm);
  }
}

void WorldPainter::addCraters(int first, int last, std::vector<float>& field) const {
  const int width = grid_.width();
  const bool volcanoes = look_.surface == Surface::Volcanic;
  for (const Feature& crater : craters_) {
    const double reachTurns = crater.reachRadians / kTurnRadians;
    const int top = std::max(first, grid_.rowAt(crater.latitudeTurns + reachTurns));
    const int bottom = std::min(last - 1, grid_.rowAt(crater.latitudeTurns - reachTurns));
    if (top > bottom) {
      continue;
    }
    // The widest the crater reaches in longitude, from its centre's
    // latitude: asin(sin r / cos lat) < (pi / 2) r / cos lat.
    int from = 0;
    int count = width;
    const double latitude = crater.latitudeTurns < 0 ? -crater.latitudeTurns : crater.latitudeTurns;
    if (latitude + reachTurns < 0.24) {
      const double halfTurns = crater.reachRadians / (4 * sineCosineOfTurns(latitude).cosine);
      const double centre = crater.longitudeTurns * width - 0.5;
      const double half = halfTurns * width + 2;
      if (2 * half < width) {
        from = static_cast<int>(std::floor(centre - half));
        count = static_cast<int>(2 * half) + 2;
      }
    }
    const float reach = 1.5F * 1.5F;
    const float squaredRadius = crater.chordRadius * crater.chordRadius;
    for (int row = top; row <= bottom; ++row) {
      float* fieldRow =
          field.data() + static_cast<std::size_t>(row - first) * static_cast<std::size_t>(width);
      for (int k = 0; k < count; ++k) {
        const int column = ((from + k) % width + width) % width;
        const Direction p = grid_.at(column, row);
        const float s = squaredDistance(p, crater.centre) / squaredRadius;
        if (s >= reach) {
          continue;
        }
        float& value = fieldRow[column];
        if (volcanoes) {
          value = std::max(value, crater.strength * (1 - s / reach));
          continue;
        }
        const float r = std::sqrt(s);
        const Direction offset{p.x - crater.centre.x, p.y - crater.centre.y, p.z - crater.centre.z};
        const float lit =
            (offset.x * crater.east.x + offset.y * crater.east.y) / crater.chordRadius;
        float height = 0;
        float shade = 0;
        if (r < 1) {
          // The bowl, rising to the rim; its eastern wall faces the light.
          height = -(1 - s) + 0.35F * s * s;
          shade = 0.5F * lit;
        } else {
          const float out = 1 - (r - 1) / 0.5F;
          height = 0.35F * out * out;
          shade = -0.25F * lit * out;
        }
        value += crater.strength * (height + shade);
      }
    }
  }
}

void WorldPainter::paintRows(int first, int last, TextureImage& image) const {
  assert(image.width == grid_.width() && image.height == grid_.height());
  assert(0 <= first && first <= last && last <= grid_.height());
  const int width = grid_.width();
  std::vector<float> field(static_cast<std::size_t>(last - first) *
                           static_cast<std::size_t>(width));
  addCraters(first, last, field);
  const Palette palette = paletteOf(look_);
  // The relief's lower octaves, smooth over several pixels, are sampled at
  // every other row and column of the map (each sample still a direction
  // on the sphere) and blended between; the finest octave is sampled at
  // every pixel. The samples do not depend on the band, so bands painted
  // apart give the map painted whole.
  const int height = grid_.height();
  const int coarseWidth = width / 2;
  const int coarseHeight = height / 2;
  const int lower = look_.octaves - 1;
  const float total = octaveTotal(look_.octaves);
  const int firstCoarse = first / 2;
  const int lastCoarse = std::min((last - 1) / 2 + 1, coarseHeight - 1);
  std::vector<float> coarse(static_cast<std::size_t>(lastCoarse - firstCoarse + 1) *
                            static_cast<std::size_t>(coarseWidth));
  for (int j = firstCoarse; j <= lastCoarse; ++j) {
    for (int i = 0; i < coarseWidth; ++i) {
      coarse[static_cast<std::size_t>(j - firstCoarse) * static_cast<std::size_t>(coarseWidth) +
             static_cast<std::size_t>(i)] =
          octaveSum(grid_.at(2 * i, 2 * j), look_.frequency, 0, lower, seed_);
    }
  }
  const auto coarseAt = [&](int i, int j) {
    return coarse[static_cast<std::size_t>(j - firstCoarse) *
                      static_cast<std::size_t>(coarseWidth) +
                  static_cast<std::size_t>(i)];
  };
  for (int row = first; row < last; ++row) {
    std::uint8_t* out =
        image.rgb.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 3;
    const float* fieldRow =
        field.data() + static_cast<std::size_t>(row - first) * static_cast<std::size_t>(width);
    for (int column = 0; column < width; ++column) {
      const Direction p = grid_.at(column, row);
      const float here = fieldRow[column];
      // Between the samples: halfway for an odd column or row; the last
      // column's next sample is the first column's, across longitude 0.
      const int i = column / 2;
      const int j = row / 2;
      const int nextI = (i + 1) % coarseWidth;
      const int nextJ = std::min(j + 1, coarseHeight - 1);
      float low = coarseAt(i, j);
      if ((column & 1) != 0) {
        low = 0.5F * (low + coarseAt(nextI, j));
      }
      if ((row & 1) != 0) {
        float below = coarseAt(i, nextJ);
        if ((column & 1) != 0) {
          below = 0.5F * (below + coarseAt(nextI, nextJ));
        }
        low = 0.5F * (low + below);
      }
      const float relief =
          (low + octaveSum(p, look_.frequency, lower, look_.octaves, seed_)) / total;
      Rgb colour{};
      switch (look_.surface) {
        case Surface::Cratered:
          colour = cratered(look_, palette, p, relief, here, seed_);
          break;
        case Surface::Desert:
          colour = desert(look_, palette, p, relief, here, seed_);
          break;
        case Surface::Oceans:
          colour = oceans(look_, palette, p, relief, seed_);
          break;
        case Surface::Ice:
          colour = ice(look_, palette, p, relief, here, seed_);
          break;
        case Surface::Lava:
          colour = lava(look_, palette, p, relief, seed_);
          break;
        case Surface::Banded:
          colour = banded(look_, palette, p, relief, storms_, seed_);
          break;
        case Surface::Volcanic:
          colour = volcanic(look_, palette, relief, here);
          break;
        case Surface::Eyeball:
          colour = eyeball(look_, palette, p, relief);
          break;
      }
      *out++ = byteOf(colour.r);
      *out++ = byteOf(colour.g);
      *out++ = byteOf(colour.b);
    }
  }
}

}  // namespace paint
