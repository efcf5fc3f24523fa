#include "paint/texture_painting.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/skip_test_support.h"
#include "paint/image_files.h"
#include "paint/world_table.h"

namespace paint {
namespace {

// FNV-1a, 64 bits: a checksum with nothing behind it but this loop.
std::uint64_t fnv1a(const std::uint8_t* bytes, std::size_t size) {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  for (std::size_t k = 0; k < size; ++k) {
    hash = (hash ^ bytes[k]) * 0x100000001B3ULL;
  }
  return hash;
}

struct Painted {
  TextureImage image;
  std::string file;
};

// Every texture at its own size, painted once for the suite on a few
// threads, as the run paints them.
class EveryTexture : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto names = everyTextureName();
    std::vector<std::optional<Painted>> painted(names.size());
    std::atomic<std::size_t> next = 0;
    std::vector<std::thread> threads;
    threads.reserve(3);
    for (int t = 0; t < 3; ++t) {
      threads.emplace_back([&] {
        for (std::size_t k = next++; k < names.size(); k = next++) {
          TextureImage image = paintedMap(names[k], mapSizeOf(names[k]));
          std::string file = textureFile(names[k], image);
          painted[k].emplace(Painted{std::move(image), std::move(file)});
        }
      });
    }
    for (std::thread& thread : threads) {
      thread.join();
    }
    textures_ = new std::map<std::string, Painted>();
    for (std::size_t k = 0; k < names.size(); ++k) {
      textures_->emplace(std::string(names[k]), std::move(*painted[k]));
    }
  }
  static void TearDownTestSuite() {
    delete textures_;
    textures_ = nullptr;
  }
  static std::map<std::string, Painted>* textures_;
};

std::map<std::string, Painted>* EveryTexture::textures_ = nullptr;

std::uint8_t at(const TextureImage& image, int column, int row, int channel) {
  return image.rgb[(static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width) +
                    static_cast<std::size_t>(column)) *
                       3 +
                   static_cast<std::size_t>(channel)];
}

// The checksums of each texture's pixels, which are ours and the same on
// every machine, and of its file, which are the encoders' too: those hold
// for the library versions named below (this Debian's), and a newer
// encoder may well give other bytes for the same pixels.
struct Pinned {
  const char* name;
  std::uint64_t pixels;
  std::uint64_t file;
};
constexpr Pinned kPinned[] = {
    {"1.jpg", 0xd240dd76bf6ce73ULL, 0x9b39c1e282e864e6ULL},
    {"2.jpg", 0x353f630fdde97cdULL, 0x9532a115b8c112bdULL},
    {"3.jpg", 0xda9be6bedbd1da4fULL, 0xe18425175d2c95d5ULL},
    {"4.jpg", 0xe61fed4e2880e15dULL, 0x55c940369069554aULL},
    {"5.jpg", 0x42efee481ee8a24eULL, 0x49a6d7fb3263a4dULL},
    {"6.jpg", 0xd8684529ef084d72ULL, 0xf8c8c2dff8718e21ULL},
    {"7.jpg", 0x46c258af8a571a02ULL, 0x9138050164b01777ULL},
    {"8.jpg", 0xdf288b755cfc15c3ULL, 0x47a7138db0154fa6ULL},
    {"9.jpg", 0x1e34e06629b72455ULL, 0xfb7e5ee07026395ULL},
    {"10.jpg", 0xea3321fa52ed06d3ULL, 0x58cd210d2e03eb6cULL},
    {"11.jpg", 0x6de22751665386dbULL, 0xf2bf0623390c00bdULL},
    {"12.jpg", 0x3ebbf66565f9a65fULL, 0x5c5a0b4bae5ec1bdULL},
    {"13.jpg", 0x80860911f8049ef6ULL, 0xe66bff712fbe5444ULL},
    {"14.jpg", 0xd03531449d7ebbf9ULL, 0xce059c4c72a6bdd9ULL},
    {"15.jpg", 0x1b41f4f84e0efb69ULL, 0x579a8f5b7f3de9bdULL},
    {"16.jpg", 0xb90f13212fea04dULL, 0xefffb2b649d8ab74ULL},
    {"17.jpg", 0x4b22be6e90748347ULL, 0xc0d56e45b701ea64ULL},
    {"18.jpg", 0x2126226ab2790c58ULL, 0x870cae1a48b13ca9ULL},
    {"19.jpg", 0xffb57bcbe0c00cc5ULL, 0x1cf303a3ac8631c5ULL},
    {"20.jpg", 0xab86c01fee4958ccULL, 0x924b048d5d13122bULL},
    {"21.jpg", 0xc67977c12ef0b17aULL, 0x2e01c94eff18f5ffULL},
    {"22.jpg", 0xad781b9825598e07ULL, 0x8500d6b06db8e088ULL},
    {"23.jpg", 0x207bf603ef7d47e9ULL, 0x8a44f2c4808a4a85ULL},
    {"24.jpg", 0xa414ddedb99b14a1ULL, 0x3e0f1338d7453c0eULL},
    {"25.jpg", 0xb6fc9df28e1ead67ULL, 0x794e579bdac7cd3cULL},
    {"26.jpg", 0x196706decfab94baULL, 0x213337b51fc1148aULL},
    {"27.jpg", 0x18f5bfa943a33de4ULL, 0x20dbe43530d78d5aULL},
    {"28.jpg", 0x8a65add41746842eULL, 0xaf36d4086c9fd937ULL},
    {"moon.jpg", 0x30520365e32a1eebULL, 0x4c3b5ea97a92bc20ULL},
    {"asteroid.png", 0xddc0b85d47d480c8ULL, 0x7138618df9a2e1c4ULL},
};
// The encoders the files' checksums hold for: the JPEG files are
// libjpeg-turbo's alone, the PNG libpng's and zlib's. asteroid.png's file
// for each pair of the latter that Debian ships (bookworm's, trixie's).
constexpr const char* kPinnedJpeg = "2.1.5";
struct PinnedPng {
  const char* png;
  const char* zlib;
  std::uint64_t file;
};
constexpr PinnedPng kPinnedPngs[] = {
    {"1.6.39", "1.2.13", 0x7138618df9a2e1c4ULL},
    {"1.6.48", "1.3.1", 0x7138618df9a2e1c4ULL},
};

void pixelsArePinned(const std::map<std::string, Painted>& textures) {
  for (const Pinned& pinned : kPinned) {
    const TextureImage& image = textures.at(pinned.name).image;
    EXPECT_EQ(fnv1a(image.rgb.data(), image.rgb.size()), pinned.pixels)
        << pinned.name << ": 0x" << std::hex << fnv1a(image.rgb.data(), image.rgb.size());
  }
  EXPECT_EQ(std::size(kPinned), everyTextureName().size());
}

std::uint64_t fileSumOf(const std::map<std::string, Painted>& textures, const char* name) {
  const std::string& file = textures.at(name).file;
  return fnv1a(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
}

void filesArePinned(const std::map<std::string, Painted>& textures) {
  char jpeg[16];
  std::snprintf(jpeg, sizeof jpeg, "%d.%d.%d", LIBJPEG_TURBO_VERSION_NUMBER / 1000000,
                LIBJPEG_TURBO_VERSION_NUMBER / 1000 % 1000, LIBJPEG_TURBO_VERSION_NUMBER % 1000);
  const PinnedPng* png = nullptr;
  for (const PinnedPng& known : kPinnedPngs) {
    if (std::strcmp(png_libpng_ver, known.png) == 0 &&
        std::strcmp(zlibVersion(), known.zlib) == 0) {
      png = &known;
    }
  }
  if (std::strcmp(jpeg, kPinnedJpeg) != 0 || png == nullptr) {
    VORNHELM_SKIP_UNLESS_CI(std::string("the files' checksums are pinned for libjpeg-turbo ") +
                            kPinnedJpeg +
                            " and for libpng with zlib 1.6.39 with 1.2.13 or "
                            "1.6.48 with 1.3.1; this build has " +
                            jpeg + ", " + png_libpng_ver + " and " + zlibVersion());
  }
  for (const Pinned& pinned : kPinned) {
    const bool isPng = std::string_view{pinned.name} == "asteroid.png";
    const std::uint64_t want = isPng ? png->file : pinned.file;
    EXPECT_EQ(fileSumOf(textures, pinned.name), want)
        << pinned.name << ": 0x" << std::hex << fileSumOf(textures, pinned.name);
  }
}

void sizesAreTheNamesOwn(const std::map<std::string, Painted>& textures) {
  for (const std::string_view name : everyTextureName()) {
    const TextureImage& image = textures.at(std::string(name)).image;
    const int height = name == "moon.jpg" ? 512 : name == "asteroid.png" ? 256 : 1024;
    EXPECT_EQ(image.height, height) << name;
    EXPECT_EQ(image.width, 2 * height) << name;
  }
}

// The largest difference of one channel between two columns over every
// row, and the mean difference.
struct Apart {
  int largest = 0;
  double mean = 0;
};
Apart columnsApart(const TextureImage& image, int a, int b) {
  Apart apart;
  for (int row = 0; row < image.height; ++row) {
    for (int channel = 0; channel < 3; ++channel) {
      const int d = std::abs(at(image, a, row, channel) - at(image, b, row, channel));
      apart.largest = std::max(apart.largest, d);
      apart.mean += d;
    }
  }
  apart.mean /= 3.0 * image.height;
  return apart;
}

// The most a channel spreads along a row: its largest value less its
// smallest.
int rowSpread(const TextureImage& image, int row) {
  int spread = 0;
  for (int channel = 0; channel < 3; ++channel) {
    int low = 255;
    int high = 0;
    for (int column = 0; column < image.width; ++column) {
      low = std::min<int>(low, at(image, column, row, channel));
      high = std::max<int>(high, at(image, column, row, channel));
    }
    spread = std::max(spread, high - low);
  }
  return spread;
}

// Longitude 0/360 is a seam when the first and last columns differ more
// than neighbouring columns do elsewhere (on the mean over the rows: a
// sharp crater rim or crack makes a large jump anywhere); a pole pinches
// when its row, a circle a pixel wide around the pole, spreads over
// anything like a row of the middle. Each figure is printed for the record.
void meetAtTheSeamAndDoNotPinch(const std::map<std::string, Painted>& textures) {
  for (const std::string_view name : everyTextureName()) {
    const TextureImage& image = textures.at(std::string(name)).image;
    double neighbours = 0;
    constexpr int kPairs = 64;
    for (int k = 0; k < kPairs; ++k) {
      const int column = 1 + k * (image.width - 3) / kPairs;
      neighbours += columnsApart(image, column, column + 1).mean / kPairs;
    }
    const Apart seam = columnsApart(image, 0, image.width - 1);
    const int north = rowSpread(image, 0);
    const int south = rowSpread(image, image.height - 1);
    const int middle = rowSpread(image, image.height / 2);
    std::printf(
        "%-13s seam: largest %3d, mean %5.2f (neighbours' mean %5.2f); pole rows' spread %2d "
        "%2d (middle row's %3d)\n",
        std::string(name).c_str(), seam.largest, seam.mean, neighbours, north, south, middle);
    EXPECT_LE(seam.mean, 1.5 * neighbours + 0.5) << name;
    EXPECT_LE(north, std::max(8, middle / 4)) << name;
    EXPECT_LE(south, std::max(8, middle / 4)) << name;
  }
}

// One test, so that the 30 maps are painted once: a test runs in a process
// of its own. The files' checksums come last, since another encoder skips
// them.
TEST_F(EveryTexture, PinnedAtTheirSizesSeamlessAndUnpinched) {
  sizesAreTheNamesOwn(*textures_);
  pixelsArePinned(*textures_);
  meetAtTheSeamAndDoNotPinch(*textures_);
  filesArePinned(*textures_);
}

// Every number its own world: on maps painted at 256 x 128 and cut down to
// 64 x 32 by averaging, any two planets differ by a good part of the scale
// on average.
TEST(TexturePainting, PlanetsLookApart) {
  const auto thumbnail = [](const TextureImage& image) {
    std::vector<double> cells(std::size_t{64} * 32 * 3, 0.0);
    const int scale = image.width / 64;
    for (int row = 0; row < image.height; ++row) {
      for (int column = 0; column < image.width; ++column) {
        for (int channel = 0; channel < 3; ++channel) {
          cells[(static_cast<std::size_t>(row / scale) * 64 +
                 static_cast<std::size_t>(column / scale)) *
                    3 +
                static_cast<std::size_t>(channel)] +=
              at(image, column, row, channel) / static_cast<double>(scale * scale);
        }
      }
    }
    return cells;
  };
  std::vector<std::vector<double>> thumbnails;
  for (int number = 1; number <= 28; ++number) {
    thumbnails.push_back(thumbnail(paintedMap(std::to_string(number) + ".jpg", {256, 128})));
  }
  for (std::size_t a = 0; a < thumbnails.size(); ++a) {
    for (std::size_t b = a + 1; b < thumbnails.size(); ++b) {
      double apart = 0;
      for (std::size_t k = 0; k < thumbnails[a].size(); ++k) {
        apart += std::abs(thumbnails[a][k] - thumbnails[b][k]);
      }
      apart /= static_cast<double>(thumbnails[a].size());
      EXPECT_GT(apart, 12.0) << (a + 1) << ".jpg and " << (b + 1) << ".jpg look alike";
    }
  }
}

TEST(TexturePainting, SameNameSamePixelsAtAnySizeAndThreadCount) {
  const TextureImage once = paintedMap("9.jpg", {128, 64});
  TextureImage banded(128, 64);
  const WorldPainter painter = painterOf("9.jpg", {128, 64});
  std::thread upper([&] { painter.paintRows(0, 20, banded); });
  painter.paintRows(20, 64, banded);
  upper.join();
  EXPECT_EQ(once.rgb, banded.rgb);
  EXPECT_NE(paintedMap("10.jpg", {128, 64}).rgb, once.rgb);
}

TEST(TexturePainting, StopsBetweenBands) {
  std::atomic<bool> stop = true;
  EXPECT_EQ(paintedFile("3.jpg", stop), "");
}

TEST(WorldTable, NamesTheTexturesOfACatalogAlone) {
  for (const char* name : {"1.jpg", "28.jpg", "moon.jpg", "asteroid.png"}) {
    EXPECT_TRUE(lookOf(name)) << name;
  }
  for (const char* name : {"0.jpg", "29.jpg", "07.jpg", "7.png", "7", ".jpg", "moon.png",
                           "asteroid.jpg", "1a.jpg", "100.jpg"}) {
    EXPECT_FALSE(lookOf(name)) << name;
  }
}

}  // namespace
}  // namespace paint
