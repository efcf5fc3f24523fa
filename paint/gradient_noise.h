// Gradient noise in three dimensions, our own, so that a texture's bytes
// depend on nothing but this code: lattice gradients chosen by an integer
// hash of the cell corner and a seed, blended by the quintic fade curve.
// Float arithmetic of + - * alone, so every IEEE 754 machine gets the same
// bits (the paint sources are built without fused multiply-add).
//
// noise() is 0 at every lattice point, continuous with a continuous
// gradient everywhere, and stays within [-1.1, 1.1]. The sums of octaves
// below are divided by their total amplitude, so they keep that range too.
#pragma once

#include <cstdint>

#include "paint/sphere_grid.h"

namespace paint {

float noise(float x, float y, float z, std::uint32_t seed);

// `octaves` octaves from frequency `frequency` (each doubling it, at half
// the amplitude), every octave with its own seed.
float fractalNoise(Direction p, float frequency, int octaves, std::uint32_t seed);

// The octaves [from, to) of that sum, before it is divided by the total
// amplitude of its octaves, and that total: a painter may take the smooth
// lower octaves from fewer samples and add the finer ones at every pixel.
float octaveSum(Direction p, float frequency, int from, int to, std::uint32_t seed);
float octaveTotal(int octaves);

// The same with each octave folded to 1 - |n|: sharp crests along the
// noise's zero lines, for ridges, cracks and lava channels; in [-0.1, 1].
float ridgedNoise(Direction p, float frequency, int octaves, std::uint32_t seed);

// An integer hash for seeds and for drawing a world's features: every bit
// of the result depends on every bit of `value` and `seed`.
std::uint32_t mixBits(std::uint32_t value, std::uint32_t seed);

}  // namespace paint
