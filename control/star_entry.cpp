#include "control/star_entry.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace control {
namespace {

// FNV-1a over the seed's two bytes and the name, then SplitMix64 steps: a
// small generator whose values are the same on every machine.
class PlaceSource {
 public:
  PlaceSource(std::uint16_t seed, std::string_view name) {
    const auto mix = [this](unsigned char byte) {
      state_ ^= byte;
      state_ *= 0x100000001b3ULL;
    };
    mix(static_cast<unsigned char>(seed & 0xFFU));
    mix(static_cast<unsigned char>(seed >> 8));
    for (const char c : name) {
      mix(static_cast<unsigned char>(c));
    }
  }

  // Uniform in [0, 1), 53 bits.
  double next() {
    state_ += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
  }

 private:
  std::uint64_t state_ = 0xcbf29ce484222325ULL;
};

constexpr double kNearest = 10.0;
constexpr double kFarthest = 100.0;

std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

StarPlace starPlaceOf(std::uint16_t seed, std::string_view starName) {
  PlaceSource source(seed, starName);
  StarPlace place;
  place.rightAscension = 360.0 * source.next();
  // Even over the sphere: the sine of the declination is uniform.
  place.declination = std::asin(2.0 * source.next() - 1.0) * 180.0 / std::numbers::pi;
  // Even through the volume: the cube of the distance is uniform.
  const double near3 = kNearest * kNearest * kNearest;
  const double far3 = kFarthest * kFarthest * kFarthest;
  place.distance = std::cbrt(near3 + (far3 - near3) * source.next());
  return place;
}

std::string starEntry(std::string_view escapedName, std::string_view catalogName,
                      std::uint16_t seed, std::string_view typeText, const StarPlace& place,
                      double absoluteMagnitude) {
  std::string entry;
  const auto line = [&entry](std::string_view text) { entry.append(text).append("\r\n"); };
  line(std::string("# The star of ").append(catalogName).append(".ssc (seed ") +
       std::to_string(seed) + "), written by vornhelm --new-star");
  line(std::string("\"").append(escapedName).append("\""));
  line("{");
  line("\tRA " + fixed(place.rightAscension, 4));
  line("\tDec " + fixed(place.declination, 4));
  line("\tDistance " + fixed(place.distance, 2));
  line(std::string("\tSpectralType \"").append(typeText).append("\""));
  line("\tAbsMag " + fixed(absoluteMagnitude, 2));
  line("}");
  return entry;
}

}  // namespace control
