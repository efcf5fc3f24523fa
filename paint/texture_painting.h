// A texture from its name alone: the look the name gives (world_table.h),
// painted with the seed the name gives, at the size the name gives or at
// another for a quick look. The same name paints the same pixels on every
// run, machine and architecture, whatever the system it is painted for.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "paint/texture_image.h"
#include "paint/world_painter.h"
#include "paint/world_table.h"

namespace paint {

// The seed of a texture's features: a hash of its name.
std::uint32_t seedOf(std::string_view name);

// The painter of texture `name`, which must have a look.
WorldPainter painterOf(std::string_view name, MapSize size);

// The whole map at once.
TextureImage paintedMap(std::string_view name, MapSize size);

// The file of texture `name` at its own size (image_files.h), painted a
// band of rows at a time; empty as soon as `stop` is seen set between
// bands.
std::string paintedFile(std::string_view name, const std::atomic<bool>& stop);

}  // namespace paint
