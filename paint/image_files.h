// A painted map as the bytes of its file, with every choice of the encoder
// pinned, so that one library version always gives the same bytes: JPEG
// (libjpeg-turbo) at quality 90, 4:2:0 chroma, the integer DCT, optimised
// Huffman tables, baseline, a plain JFIF header; PNG (libpng) 8-bit RGB,
// no interlace, the Paeth filter on every row, zlib at level 9, no
// chunks that carry a time or the host. Memory that runs out raises
// "Out of memory"; the encoders fail no other way on a map in memory.
#pragma once

#include <string>
#include <string_view>

#include "paint/texture_image.h"

namespace paint {

std::string jpegFile(const TextureImage& image);
std::string pngFile(const TextureImage& image);

// The file for texture `name`: PNG for a name ending in ".png", else JPEG.
std::string textureFile(std::string_view name, const TextureImage& image);

}  // namespace paint
