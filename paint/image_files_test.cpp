/*
 * Checks the encoders by decoding their output with the same libraries and comparing it with the
 * painted pixels. JPEG loses detail, so its test bounds the mean difference, while PNG must give
 * back the same bytes. Both tests also look at fixed bytes of the file, which a decoder might
 * accept in other forms.
 */
#include "paint/image_files.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>

#include "paint/texture_painting.h"

namespace paint {
namespace {

// Uses libjpeg's default error handling, so a file it cannot decode ends the test process.
TextureImage decodedJpeg(const std::string& file) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()), file.size());
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  // The output size is known only after this call, so the image is made afterwards.
  jpeg_start_decompress(&info);
  TextureImage image(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  while (info.output_scanline < info.output_height) {
    JSAMPROW row =
        image.rgb.data() + static_cast<std::size_t>(info.output_scanline) * info.output_width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return image;
}

TextureImage decodedPng(const std::string& file) {
  png_image png{};
  // The simplified libpng interface refuses a png_image whose version is not set.
  png.version = PNG_IMAGE_VERSION;
  EXPECT_NE(png_image_begin_read_from_memory(&png, file.data(), file.size()), 0);
  EXPECT_EQ(png.format & PNG_FORMAT_FLAG_COLOR, PNG_FORMAT_FLAG_COLOR);
  // Asks for three bytes a pixel; the row stride of 0 passed below then means tightly packed rows,
  // as in TextureImage.
  png.format = PNG_FORMAT_RGB;
  TextureImage image(static_cast<int>(png.width), static_cast<int>(png.height));
  EXPECT_NE(png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr), 0);
  return image;
}

TEST(ImageFiles, JpegHoldsThePixelsNearly) {
  const TextureImage painted = paintedMap("4.jpg", {256, 128});
  const std::string file = textureFile("4.jpg", painted);
  ASSERT_GE(file.size(), 4U);
  EXPECT_EQ(file.substr(0, 4), "\xFF\xD8\xFF\xE0");  // a JFIF file
  EXPECT_EQ(file.substr(file.size() - 2), "\xFF\xD9");
  const TextureImage decoded = decodedJpeg(file);
  ASSERT_EQ(decoded.width, 256);
  ASSERT_EQ(decoded.height, 128);
  double apart = 0;
  for (std::size_t k = 0; k < painted.rgb.size(); ++k) {
    // The bytes are promoted to int before subtracting, so a negative difference does not wrap.
    apart += std::abs(painted.rgb[k] - decoded.rgb[k]);
  }
  // Quality 90 on a small, busy map: off by a few levels on average.
  EXPECT_LT(apart / static_cast<double>(painted.rgb.size()), 5.0);
}

TEST(ImageFiles, PngHoldsThePixelsExactly) {
  const TextureImage painted = paintedMap("asteroid.png", {128, 64});
  const std::string file = textureFile("asteroid.png", painted);
  EXPECT_EQ(file.substr(0, 8), "\x89PNG\r\n\x1A\n");
  // 8 bits per channel, colour (type 2), no interlace.
  EXPECT_EQ(static_cast<int>(file[24]), 8);
  // The signature takes 8 bytes, the chunk's length and type 4 each, width and height 4 each:
  // depth is at 24, colour type at 25 and interlace at 28.
  EXPECT_EQ(static_cast<int>(file[25]), 2);
  EXPECT_EQ(static_cast<int>(file[28]), 0);
  EXPECT_EQ(decodedPng(file).rgb, painted.rgb);
}

}  // namespace
}  // namespace paint
