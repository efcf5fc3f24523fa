// The words the picture puts to its bodies: the title a browser shows on
// hover over a planet, a moon or the belt, and why a body the reader cannot
// place is not drawn. Values appear as the catalog prints them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plot/orbit_position.h"
#include "plot/plotted_system.h"

namespace plot {

// A value as the catalog holds it: its seven-digit form, without the blank
// in front. Values noted from a record are singles or their printed
// decimals, and either gives the catalog's text back.
std::string catalogNumber(double value);

// "1,234,567".
std::string groupedCount(std::uint64_t count);

// What keeps the reader from placing a body by these elements, in a few
// words; nothing when it can.
std::optional<std::string> whyNotPlaced(const Elements& elements);

std::string planetTitle(const PlottedPlanet& planet, const Elements& elements,
                        const std::optional<Position>& place, std::string_view starName);
std::string moonTitle(const PlottedBody& moon);
std::string beltTitle(const PlottedSystem& system);

}  // namespace plot
