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
  static const Painted& texture(const std::string& name) { return textures_->at(name); }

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
    {"1.jpg", 0x7f9e8814d5d4ecddULL, 0xf82415dce304e0dbULL},
    {"2.jpg", 0x38c70155010e6262ULL, 0xd89db30947e38a24ULL},
    {"3.jpg", 0x22d0e26f05fd1ef8ULL, 0xddf09ed1ff57c1d0ULL},
    {"4.jpg", 0x3bb9d88f555f55fULL, 0xa2c9bbe5670d39e0ULL},
    {"5.jpg", 0xdc49a426aca2b5c0ULL, 0xb28c80d0fed9fa55ULL},
    {"6.jpg", 0xc790b8bcb8b6aaebULL, 0x576a07004150aca5ULL},
    {"7.jpg", 0xb3ff94ed695548cdULL, 0x3caa5c4e99b90199ULL},
    {"8.jpg", 0xdc219aa58de1ed79ULL, 0xe0fb2f318708a1faULL},
    {"9.jpg", 0x6bca606ba7dd4e6aULL, 0xe8a4796e8a157876ULL},
    {"10.jpg", 0x2d1aa71e9c9da88dULL, 0x7cfc212f454cc7e3ULL},
    {"11.jpg", 0x81a28df272979353ULL, 0xa1c34aad6713e479ULL},
    {"12.jpg", 0xfad4adbc2d5d741aULL, 0x97389590b228a676ULL},
    {"13.jpg", 0xb1285f7d9814f88fULL, 0xe9cc81ddb657a43dULL},
    {"14.jpg", 0x5fbc6686fd0885edULL, 0x23b82e3567cee3b3ULL},
    {"15.jpg", 0x52070881723b6399ULL, 0x691e637442a80afcULL},
    {"16.jpg", 0xd37176987ef06036ULL, 0x808ab6c7acd10db1ULL},
    {"17.jpg", 0xdd76b12c640b11d8ULL, 0x6887e9a989f2e57bULL},
    {"18.jpg", 0x1db33a9aa37aafd7ULL, 0x8d50e2ed4699d2a2ULL},
    {"19.jpg", 0x454e5aa04c5350d8ULL, 0x64ce9b790ee9d607ULL},
    {"20.jpg", 0xd128e6b39f98e361ULL, 0x7aa7306c964ce6eULL},
    {"21.jpg", 0xcf2d179358184c7aULL, 0xaf86bb9deabff09ULL},
    {"22.jpg", 0xc11108c38c9162c6ULL, 0xcfaa92ff106f1706ULL},
    {"23.jpg", 0x22e52a9abf8ad3f0ULL, 0x376abea2cee69e62ULL},
    {"24.jpg", 0x102bc9d395e84c73ULL, 0xaf75907b18351ecULL},
    {"25.jpg", 0x8310157481c2c452ULL, 0xe8b750d4fafdc3e3ULL},
    {"26.jpg", 0xbc833a364d6cadbeULL, 0x4f100d4b98abe18dULL},
    {"27.jpg", 0x3a9028db41dd7c3bULL, 0xbdbcdf4b38f35120ULL},
    {"28.jpg", 0xd708f77471f59210ULL, 0xd1572a5c31c77da7ULL},
    {"moon.jpg", 0x8df6e2edd0f8e069ULL, 0x4ec486fe7c708a54ULL},
    {"asteroid.png", 0xf248834f171b7e84ULL, 0x4add41269b365cdaULL},
};
constexpr const char* kPinnedJpeg = "2.1.5";
constexpr const char* kPinnedPng = "1.6.39";
constexpr const char* kPinnedZlib = "1.2.13";

TEST_F(EveryTexture, PixelsAreThePinnedOnes) {
  for (const Pinned& pinned : kPinned) {
    const TextureImage& image = texture(pinned.name).image;
    EXPECT_EQ(fnv1a(image.rgb.data(), image.rgb.size()), pinned.pixels)
        << pinned.name << ": 0x" << std::hex << fnv1a(image.rgb.data(), image.rgb.size());
  }
  EXPECT_EQ(std::size(kPinned), everyTextureName().size());
}

TEST_F(EveryTexture, FilesAreThePinnedOnesOnTheseEncoders) {
  char jpeg[16];
  std::snprintf(jpeg, sizeof jpeg, "%d.%d.%d", LIBJPEG_TURBO_VERSION_NUMBER / 1000000,
                LIBJPEG_TURBO_VERSION_NUMBER / 1000 % 1000, LIBJPEG_TURBO_VERSION_NUMBER % 1000);
  if (std::strcmp(jpeg, kPinnedJpeg) != 0 || std::strcmp(png_libpng_ver, kPinnedPng) != 0 ||
      std::strcmp(zlibVersion(), kPinnedZlib) != 0) {
    VORNHELM_SKIP_UNLESS_CI(std::string("the files' checksums are pinned for libjpeg-turbo ") +
                            kPinnedJpeg + ", libpng " + kPinnedPng + " and zlib " + kPinnedZlib +
                            "; this build has " + jpeg + ", " + png_libpng_ver + " and " +
                            zlibVersion());
  }
  for (const Pinned& pinned : kPinned) {
    const std::string& file = texture(pinned.name).file;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
    EXPECT_EQ(fnv1a(bytes, file.size()), pinned.file)
        << pinned.name << ": 0x" << std::hex << fnv1a(bytes, file.size());
  }
}

TEST_F(EveryTexture, SizesAreTheNamesOwn) {
  for (const std::string_view name : everyTextureName()) {
    const TextureImage& image = texture(std::string(name)).image;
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
TEST_F(EveryTexture, MeetAtTheSeamAndDoNotPinchAtThePoles) {
  for (const std::string_view name : everyTextureName()) {
    const TextureImage& image = texture(std::string(name)).image;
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

// Every number its own world: on maps cut down to 64 x 32 by averaging,
// any two planets differ by a good part of the scale on average.
TEST_F(EveryTexture, PlanetsLookApart) {
  const auto thumbnail = [](const TextureImage& image) {
    std::vector<double> cells(64 * 32 * 3, 0.0);
    const int scale = image.width / 64;
    for (int row = 0; row < image.height; ++row) {
      for (int column = 0; column < image.width; ++column) {
        for (int channel = 0; channel < 3; ++channel) {
          cells[static_cast<std::size_t>(((row / scale) * 64 + column / scale) * 3 + channel)] +=
              at(image, column, row, channel) / static_cast<double>(scale * scale);
        }
      }
    }
    return cells;
  };
  std::vector<std::vector<double>> thumbnails;
  for (int number = 1; number <= 28; ++number) {
    thumbnails.push_back(thumbnail(texture(std::to_string(number) + ".jpg").image));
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
