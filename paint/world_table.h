// The worlds the textures show: one look for each planet texture number (1
// to 28), one for the moons and one for the asteroids. A look is a kind of
// surface, its palette from dark to light and the few figures that set its
// features; each number has its own, so every planet of a system that
// drew different numbers looks different.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace paint {

enum class Surface : std::uint8_t {
  Cratered,  // bare rock: hills, maria, craters
  Desert,    // dunes and highlands, perhaps frost at the poles
  Oceans,    // seas, continents with green and dry land, ice caps
  Ice,       // ice sheets cut by cracks
  Lava,      // dark crust over glowing channels and lakes
  Banded,    // clouds in bands of latitude, with storms: the giants
  Volcanic,  // sulphur plains strewn with volcanoes
  Eyeball,   // tidally locked: one open sea facing the star, ice beyond
};

// 0xRRGGBB.
using Colour = std::uint32_t;

struct WorldLook {
  const char* kind;  // in words: "cratered rock", "banded gas giant" ...
  Surface surface;
  std::array<Colour, 5> palette;
  float frequency;   // of the main relief or of the giants' turbulence
  int octaves;       // of the main relief (the giants' turbulence), 2 or more
  float contrast;    // how far the relief spreads over the palette
  float level;       // sea, lava or maria level, or the eyeball's sea
  float capStart;    // sine of the latitude where ice caps begin (1: none)
  int craters;       // craters (volcanoes on Volcanic)
  float craterSize;  // the largest one's radius, in radians
  int bands;         // the giants' bands from pole to pole
  int storms;        // the giants' storm ovals
  float turbulence;  // how far the giants' bands wander
};

// The look of texture `name` ("1.jpg" to "28.jpg", "moon.jpg",
// "asteroid.png"), nothing for another.
std::optional<WorldLook> lookOf(std::string_view name);

// The size a texture is painted at: planets 2048 x 1024, the moon
// 1024 x 512, the asteroid 512 x 256.
struct MapSize {
  int width;
  int height;
};
MapSize mapSizeOf(std::string_view name);

// Every texture a catalog can name, planets first, in number order.
std::array<std::string_view, 30> everyTextureName();

}  // namespace paint
