#include "paint/gradient_noise.h"

namespace paint {
namespace {

// floor for the noise's coordinates, which stay far inside int's range.
int floorOf(float v) {
  // Without a branch: the sign of a coordinate is anybody's guess.
  const int i = static_cast<int>(v);
  return i - static_cast<int>(v < static_cast<float>(i));
}

float fade(float t) {
  return t * t * t * (t * (t * 6 - 15) + 10);
}

float lerp(float a, float b, float t) {
  return a + t * (b - a);
}

// The gradient of a cell corner, from the corner's coordinates each
// multiplied by an odd constant (`hx` = x * 0x8DA6B343 and so on) and the
// seed: two rounds of multiply and fold, whose top four bits pick one of
// sixteen.
std::uint32_t cornerHash(std::uint32_t hx, std::uint32_t hy, std::uint32_t hz, std::uint32_t seed) {
  std::uint32_t h = hx ^ hy ^ hz ^ seed;
  h *= 0x9E3779B1U;
  h ^= h >> 16;
  h *= 0x85EBCA77U;
  h ^= h >> 13;
  return h >> 28;
}

// The twelve cube-edge gradients, four of them twice so that sixteen
// hash values map evenly; a table rather than a switch, since the hash
// leaves a branch nothing to predict.
struct Gradient {
  float x;
  float y;
  float z;
};
constexpr Gradient kGradients[16] = {
    {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
    {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}, {1, 1, 0}, {-1, 1, 0}, {0, -1, 1}, {0, -1, -1}};

float gradientDot(std::uint32_t hash, float x, float y, float z) {
  const Gradient& g = kGradients[hash];
  return g.x * x + g.y * y + g.z * z;
}

}  // namespace

std::uint32_t mixBits(std::uint32_t value, std::uint32_t seed) {
  std::uint32_t h = value ^ (seed * 0x9E3779B9U);
  h ^= h >> 16;
  h *= 0x7FEB352DU;
  h ^= h >> 15;
  h *= 0x846CA68BU;
  h ^= h >> 16;
  return h;
}

float noise(float x, float y, float z, std::uint32_t seed) {
  const int ix = floorOf(x);
  const int iy = floorOf(y);
  const int iz = floorOf(z);
  const float fx = x - static_cast<float>(ix);
  const float fy = y - static_cast<float>(iy);
  const float fz = z - static_cast<float>(iz);
  const float u = fade(fx);
  const float v = fade(fy);
  const float w = fade(fz);
  constexpr std::uint32_t kX = 0x8DA6B343U;
  constexpr std::uint32_t kY = 0xD8163841U;
  constexpr std::uint32_t kZ = 0xCB1AB31FU;
  const std::uint32_t hx = static_cast<std::uint32_t>(ix) * kX;
  const std::uint32_t hy = static_cast<std::uint32_t>(iy) * kY;
  const std::uint32_t hz = static_cast<std::uint32_t>(iz) * kZ;
  const std::uint32_t mixedSeed = seed * 0x27D4EB2FU;
  const auto corner = [&](unsigned dx, unsigned dy, unsigned dz) {
    return gradientDot(cornerHash(hx + dx * kX, hy + dy * kY, hz + dz * kZ, mixedSeed),
                       fx - static_cast<float>(dx), fy - static_cast<float>(dy),
                       fz - static_cast<float>(dz));
  };
  const float x00 = lerp(corner(0U, 0U, 0U), corner(1, 0, 0), u);
  const float x10 = lerp(corner(0, 1, 0), corner(1, 1, 0), u);
  const float x01 = lerp(corner(0, 0, 1), corner(1, 0, 1), u);
  const float x11 = lerp(corner(0, 1, 1), corner(1, 1, 1), u);
  return lerp(lerp(x00, x10, v), lerp(x01, x11, v), w);
}

float octaveSum(Direction p, float frequency, int from, int to, std::uint32_t seed) {
  float sum = 0;
  float amplitude = 1;
  for (int octave = 0; octave < to; ++octave) {
    if (octave >= from) {
      // Each octave's lattice is shifted as well as reseeded, so no lattice
      // point of one falls on another's.
      const float shift = static_cast<float>(octave) * 17.31F;
      sum += amplitude * noise(p.x * frequency + shift, p.y * frequency - shift,
                               p.z * frequency + shift, seed + static_cast<std::uint32_t>(octave));
    }
    amplitude *= 0.5F;
    frequency *= 2;
  }
  return sum;
}

float octaveTotal(int octaves) {
  float total = 0;
  float amplitude = 1;
  for (int octave = 0; octave < octaves; ++octave) {
    total += amplitude;
    amplitude *= 0.5F;
  }
  return total;
}

float fractalNoise(Direction p, float frequency, int octaves, std::uint32_t seed) {
  const float total = octaveTotal(octaves);
  return total > 0 ? octaveSum(p, frequency, 0, octaves, seed) / total : 0;
}

float ridgedNoise(Direction p, float frequency, int octaves, std::uint32_t seed) {
  float sum = 0;
  float amplitude = 1;
  float total = 0;
  for (int octave = 0; octave < octaves; ++octave) {
    const float shift = static_cast<float>(octave) * 23.17F;
    const float n = noise(p.x * frequency - shift, p.y * frequency + shift, p.z * frequency + shift,
                          seed + 101U + static_cast<std::uint32_t>(octave));
    sum += amplitude * (1 - (n < 0 ? -n : n));
    total += amplitude;
    amplitude *= 0.5F;
    frequency *= 2;
  }
  return total > 0 ? sum / total : 0;
}

}  // namespace paint
