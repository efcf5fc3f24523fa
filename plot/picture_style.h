// The picture's look, in one place: its sizes, its font and its colours.
// Every colour that marks something is used for that alone, so a look at a
// pixel tells what was drawn there; the picture's own test relies on that.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace plot {

inline constexpr double kPictureWidth = 1260;
inline constexpr double kMargin = 20;
// A top view's square, and the room kept free inside its edge.
inline constexpr double kPanel = 600;
inline constexpr double kPanelInset = 24;

inline constexpr std::string_view kFont = "DejaVu Sans Mono, Menlo, Consolas, monospace";
inline constexpr double kTitleSize = 20;
inline constexpr double kTextSize = 12;
inline constexpr double kLabelSize = 11;

inline constexpr std::string_view kBackground = "#0b1020";
inline constexpr std::string_view kPanelFill = "#121a33";
inline constexpr std::string_view kPanelEdge = "#2b3a66";
inline constexpr std::string_view kTextColour = "#e9ecef";
inline constexpr std::string_view kDimText = "#9aa5c4";
inline constexpr std::string_view kStarColour = "#ffe066";
inline constexpr std::string_view kBeltColour = "#20c997";
inline constexpr std::string_view kScaleColour = "#ffffff";
inline constexpr std::string_view kRingColour = "#3a4a7a";

inline constexpr double kStarRadius = 6;
inline constexpr double kPlanetRadius = 4;

// A planet's colour: its marker, its orbit (fainter) and its disc in the
// strip, so that the two can be matched. Ten that are told apart on the
// panel and from the star, the belt and the text.
inline constexpr std::array<std::string_view, 10> kPlanetColours = {
    "#ff5c5c", "#4dabf7", "#9775fa", "#ff922b", "#f06595",
    "#5c7cfa", "#94d82d", "#e599f7", "#d8b48a", "#a5d8ff",
};

inline std::string_view planetColour(std::size_t index) {
  return kPlanetColours[index % kPlanetColours.size()];
}

}  // namespace plot
