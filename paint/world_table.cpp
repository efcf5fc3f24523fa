/*
 * Turns a texture's file name into the look to paint and the size of its map. A numbered name is
 * parsed to a position in the planet table, while the moon and the asteroid are matched whole and
 * have looks of their own. The parser's 0 means "not a planet", so lookOf goes on to those two
 * names and ends with an empty result. Everything here is constant data and pure functions, so
 * calls may come in any order and from several threads. The number parsed, the order of the table
 * and the list of names must agree.
 */
#include "paint/world_table.h"

namespace paint {
namespace {

// clang-format off
constexpr std::array<WorldLook, 28> kPlanets{{
    // kind, surface, palette, frequency, octaves, contrast, level, capStart, craters, craterSize, bands, storms, turbulence
    {"cratered rock", Surface::Cratered, {0x2E2A27, 0x5A534C, 0x857C72, 0xAAA196, 0xCFC8BE}, 2.2F, 4, 0.9F, 0, 1, 900, 0.30F, 0, 0, 0},
    {"sand desert", Surface::Desert, {0x6B3A1C, 0xA45F2D, 0xCF8D4B, 0xE3B274, 0xF2D6A2}, 1.8F, 4, 0.9F, 0, 1, 40, 0.10F, 0, 0, 0},
    {"ocean world with continents and ice caps", Surface::Oceans, {0x12306A, 0x2A6E9E, 0x3E7A35, 0xA08F5C, 0x8B8070}, 1.6F, 5, 1, 0.04F, 0.95F, 0, 0, 0, 0, 0},
    {"banded gas giant with storms", Surface::Banded, {0x6E4A32, 0xA9744D, 0xD8B58C, 0xEFE2C8, 0xC4905E}, 2.5F, 2, 0.85F, 0, 1, 0, 0, 14, 4, 0.05F},
    {"glacier ice", Surface::Ice, {0x3F5F7F, 0x8FB3CF, 0xC3DBEB, 0xE2EEF6, 0xF8FCFF}, 2.5F, 4, 0.8F, 0, 1, 25, 0.08F, 0, 0, 0},
    {"lava world", Surface::Lava, {0x120C0A, 0x2A1E1A, 0x45332B, 0xD2400C, 0xFFC23A}, 2.0F, 4, 0.9F, -0.42F, 1, 0, 0, 0, 0, 0},
    {"pale ice giant", Surface::Banded, {0x7FB5BF, 0x94CAD2, 0xA6D8DE, 0xB9E4E8, 0xCCEEF0}, 1.5F, 2, 0.5F, 0, 1, 0, 0, 6, 0, 0.02F},
    {"rust desert with polar caps", Surface::Desert, {0x3E2116, 0x7A3B22, 0xA8562E, 0xC57D4D, 0xD9A67A}, 1.5F, 5, 1.1F, 0, 0.95F, 350, 0.18F, 0, 0, 0},
    {"ringed gold gas giant", Surface::Banded, {0x9C7F4C, 0xC2A66E, 0xDCC48E, 0xEADBB0, 0xF3EACC}, 2.0F, 2, 0.6F, 0, 1, 0, 0, 26, 1, 0.03F},
    {"sulphur volcano moon-world", Surface::Volcanic, {0x231A10, 0xA8401C, 0xC9A23A, 0xE3CF5E, 0xF4EDA8}, 2.4F, 4, 0.8F, 0, 1, 160, 0.05F, 0, 0, 0},
    {"veiled cloud world", Surface::Banded, {0xB9A57A, 0xD1BD8F, 0xE3D2A6, 0xEFE3BE, 0xF8F0D6}, 3.2F, 2, 0.5F, 0, 1, 0, 0, 5, 0, 0.22F},
    {"cracked ice crust", Surface::Ice, {0x7A4A2E, 0xC9B59A, 0xDCD1BE, 0xEAE4D8, 0xF7F4EE}, 2.0F, 4, 0.6F, 0, 1, 12, 0.05F, 0, 0, 0},
    {"deep blue ice giant with a dark storm", Surface::Banded, {0x1B2E7A, 0x2745A6, 0x3560C4, 0x4A7CD8, 0x7FA6EA}, 2.0F, 2, 0.55F, 0, 1, 0, 0, 9, 2, 0.04F},
    {"archipelago ocean world", Surface::Oceans, {0x062F5A, 0x1A8AA8, 0x4F9A3C, 0x7FAE52, 0x9B8C6A}, 2.6F, 5, 1, -0.18F, 0.93F, 0, 0, 0, 0, 0},
    {"salt flat desert", Surface::Desert, {0x6E6A64, 0x9D9890, 0xC4BFB5, 0xDFDBD2, 0xF3F1EC}, 2.4F, 4, 0.8F, 0, 1, 60, 0.08F, 0, 0, 0},
    {"basalt rock", Surface::Cratered, {0x1A1614, 0x3B2F2A, 0x5C4740, 0x7D6257, 0x9E8477}, 1.6F, 4, 1.0F, 0, 1, 600, 0.20F, 0, 0, 0},
    {"hot gas giant", Surface::Banded, {0x3A0F08, 0x7A2410, 0xB8471C, 0xE07E30, 0xF6B45A}, 3.0F, 2, 0.8F, 0, 1, 0, 0, 10, 3, 0.08F},
    {"tidally locked eyeball world", Surface::Eyeball, {0x0C2C5C, 0x2A6FA0, 0x6A6A3A, 0x9A8A66, 0xEEF2F6}, 2.0F, 4, 1, 0.25F, 1, 0, 0, 0, 0, 0},
    {"lava lake world", Surface::Lava, {0x1C1410, 0x3A2A22, 0x5E4A3C, 0xF25C10, 0xFFE070}, 1.4F, 4, 0.9F, -0.18F, 1, 0, 0, 0, 0, 0},
    {"nitrogen ice with dark plains", Surface::Ice, {0x5A2E1E, 0xB08A78, 0xD8C0B0, 0xEDE0D6, 0xFBF6F2}, 1.2F, 4, 1.4F, 0, 1, 40, 0.09F, 0, 0, 0},
    {"teal gas giant with storms", Surface::Banded, {0x10453F, 0x1E6E62, 0x3A9886, 0x6EC2AA, 0xB6E6D2}, 2.5F, 2, 0.75F, 0, 1, 0, 0, 12, 5, 0.06F},
    {"jungle world", Surface::Oceans, {0x0A2440, 0x1E5E80, 0x1F5E22, 0x3D7A2A, 0x6C6A48}, 1.3F, 5, 1, 0.15F, 0.94F, 0, 0, 0, 0, 0},
    {"toxic cloud world", Surface::Banded, {0x5E6A1E, 0x84902C, 0xA8B03E, 0xC6C85E, 0xDEDC8E}, 3.6F, 2, 0.55F, 0, 1, 0, 0, 7, 0, 0.25F},
    {"dark icy rock with bright craters", Surface::Cratered, {0x1E1C1A, 0x383430, 0x54504A, 0xA8A6A2, 0xEDEDEB}, 2.8F, 4, 0.35F, 0, 1, 1400, 0.16F, 0, 0, 0},
    {"highland desert", Surface::Desert, {0x4A3A2A, 0x7E6646, 0xA88C62, 0xC8AE84, 0xE2CFAA}, 2.8F, 5, 1.2F, 0, 0.95F, 120, 0.12F, 0, 0, 0},
    {"violet ice giant", Surface::Banded, {0x3A2A6A, 0x55408E, 0x7058AE, 0x8C76C8, 0xB4A2E0}, 1.8F, 2, 0.6F, 0, 1, 0, 0, 8, 1, 0.05F},
    {"brown dwarf-like gas giant", Surface::Banded, {0x2A1418, 0x4E2630, 0x7A3E44, 0xA0625A, 0xC89078}, 2.8F, 2, 0.9F, 0, 1, 0, 0, 20, 2, 0.10F},
    {"crevassed blue ice", Surface::Ice, {0x123E52, 0x4C8AA2, 0x86BCCC, 0xBCDDE6, 0xE6F4F8}, 3.0F, 4, 0.9F, 0, 0.2F, 30, 0.06F, 0, 0, 0},
}};

// The level above 0 makes the painter darken maria here: noise over 0.25 starts to lower the ramp
// position, by the full 0.3 from 0.37 on. A capStart of 1 means no polar ice. Crater radii run
// from 0.008 to 0.35 radians by the fourth power of a draw, so a draw of 0.5 gives about 0.029.
constexpr WorldLook kMoon{"grey cratered moon", Surface::Cratered, {0x2A2A2A, 0x4E4E4E, 0x7A7A7A, 0xA2A2A2, 0xCACACA}, 2.0F, 4, 0.7F, 0.25F, 1, 1800, 0.35F, 0, 0, 0};
// Level 0 skips the maria step altogether, leaving relief and craters to set the shade.
constexpr WorldLook kAsteroid{"dark rock", Surface::Cratered, {0x141210, 0x26221E, 0x3A342E, 0x504840, 0x6A6056}, 3.0F, 4, 1.0F, 0, 1, 700, 0.40F, 0, 0, 0};
// clang-format on

// "1.jpg" to "28.jpg": the number; 0 for any other name.
int planetNumberOf(std::string_view name) {
  // With four characters for the ending, a size of 5 or 6 leaves one or two for the number, and
  // the substr below cannot wrap. Refusing a leading 0 gives each planet one spelling: "7.jpg"
  // passes, "07.jpg" and "0.jpg" do not.
  if (!name.ends_with(".jpg") || name.size() < 5 || name.size() > 6 || name[0] == '0') {
    return 0;
  }
  int number = 0;
  for (const char c : name.substr(0, name.size() - 4)) {
    // One stray character rejects the whole name, as in "1a.jpg" or "-1.jpg".
    if (c < '0' || c > '9') {
      return 0;
    }
    // "28" goes 2, then 2 * 10 + 8 = 28; two digits reach 99 at most, so this cannot overflow.
    number = number * 10 + (c - '0');
  }
  // 29 to 99 parse but have no entry, so they become 0. The bound must follow the size of
  // kPlanets, which lookOf indexes without a further check.
  return number <= 28 ? number : 0;
}

}  // namespace

// Matching is exact, case included. The caller gets its own copy of the look, or nullopt for an
// unknown name.
std::optional<WorldLook> lookOf(std::string_view name) {
  if (const int number = planetNumberOf(name); number > 0) {
    // Numbers start at 1 and the table at 0, so "1.jpg" takes the first row and "28.jpg" the last.
    // Inserting or moving a row changes the look of the names after it.
    return kPlanets[static_cast<std::size_t>(number - 1)];
  }
  if (name == "moon.jpg") {
    return kMoon;
  }
  if (name == "asteroid.png") {
    return kAsteroid;
  }
  return std::nullopt;
}

// Does not check that the name is known: "29.jpg" gets the planets' size although lookOf finds
// nothing for it. Each size is twice as wide as high, matching 360 degrees by 180, and even both
// ways, as WorldPainter asserts.
MapSize mapSizeOf(std::string_view name) {
  if (name == "moon.jpg") {
    return {1024, 512};
  }
  if (name == "asteroid.png") {
    return {512, 256};
  }
  return {2048, 1024};
}

// lookOf finds a look for each of these names. The views point at string literals, so they stay
// valid after the array is gone. A list shorter than the declared 30 would still compile, with
// empty names at its end.
std::array<std::string_view, 30> everyTextureName() {
  return {"1.jpg",  "2.jpg",  "3.jpg",  "4.jpg",  "5.jpg",    "6.jpg",       "7.jpg",  "8.jpg",
          "9.jpg",  "10.jpg", "11.jpg", "12.jpg", "13.jpg",   "14.jpg",      "15.jpg", "16.jpg",
          "17.jpg", "18.jpg", "19.jpg", "20.jpg", "21.jpg",   "22.jpg",      "23.jpg", "24.jpg",
          "25.jpg", "26.jpg", "27.jpg", "28.jpg", "moon.jpg", "asteroid.png"};
}

}  // namespace paint
