/*
 * Encodes a painted RGB map as a JPEG or PNG file held in memory, the ending of the texture's name
 * choosing which. Each public function calls one encoder, which fixes its options, feeds the rows
 * from the north down and then closes the stream. An error inside a library jumps back into that
 * encoder, which cleans up and returns false, and the public function raises this as running out
 * of memory. The calls share no state, since the library structs and the output buffer belong to
 * one call.
 */
#include "paint/image_files.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// Both libraries' headers need <cstdio> first.
#include <jpeglib.h>
#include <png.h>

#include "base/error_code.h"

namespace paint {
namespace {

// The libraries report a failure by a call that must not return: we jump
// back to the encoding function, whose frame holds nothing to destroy
// between the setjmp and the jump.
struct JpegFailure {
  // Must stay the first member: jpegFailed gets a pointer to this manager and casts it to the
  // whole JpegFailure.
  jpeg_error_mgr manager;
  std::jmp_buf back;
};

// Replaces libjpeg's default handler, which would end the process.
[[noreturn]] void jpegFailed(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->back, 1);
}

void jpegMessage(j_common_ptr /*info*/) {
  // The encoder's warnings are of no use to the user.
}

// Returns false when the encoder failed; `out` and `size` then hold what
// the memory destination made so far (or nothing).
bool encodeJpeg(const TextureImage& image, unsigned char*& out, unsigned long& size) {
  jpeg_compress_struct info{};
  JpegFailure failure{};
  // jpeg_std_error fills in the default handlers, so our two go in after it. All of this precedes
  // jpeg_create_compress, which can itself report an error.
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = jpegFailed;
  failure.manager.output_message = jpegMessage;
  // Returns 0 when first passed and 1 when jpegFailed jumps here. As info starts zeroed,
  // destroying it works even if its creation failed.
  if (setjmp(failure.back) != 0) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  // With out null and size 0 the library allocates the buffer with malloc and enlarges it as
  // needed; the caller must release it with free.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(image.width);
  info.image_height = static_cast<JDIMENSION>(image.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Reads in_color_space, so that is set first, and resets the other parameters, so our own
  // choices follow.
  jpeg_set_defaults(&info);
  // Also resets the sampling factors, so it has to come before them.
  jpeg_set_colorspace(&info, JCS_YCbCr);
  jpeg_set_quality(&info, 90, TRUE);
  info.dct_method = JDCT_ISLOW;
  info.optimize_coding = FALSE;
  info.smoothing_factor = 0;
  info.restart_interval = 0;
  info.restart_in_rows = 0;
  // Brightness at 2 by 2 against 1 by 1 for both colour components: a 256 by 128 map keeps 128 by
  // 64 samples of each colour component.
  info.comp_info[0].h_samp_factor = 2;
  info.comp_info[0].v_samp_factor = 2;
  info.comp_info[1].h_samp_factor = 1;
  info.comp_info[1].v_samp_factor = 1;
  info.comp_info[2].h_samp_factor = 1;
  info.comp_info[2].v_samp_factor = 1;
  info.write_JFIF_header = TRUE;
  info.JFIF_major_version = 1;
  info.JFIF_minor_version = 1;
  // Unit 0 means no physical size: the two densities then give only the pixel's shape, 1:1 for
  // square.
  info.density_unit = 0;
  info.X_density = 1;
  info.Y_density = 1;
  info.write_Adobe_marker = FALSE;
  jpeg_start_compress(&info, TRUE);
  const auto stride = static_cast<std::size_t>(image.width) * 3;
  // jpeg_write_scanlines advances next_scanline itself. jpeg_finish_compress treats missing rows
  // as an error, so the loop must reach the full height.
  while (info.next_scanline < info.image_height) {
    // libjpeg takes rows through non-const pointers but only reads them.
    auto* row = const_cast<JSAMPLE*>(image.rgb.data() + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  // Writes the end marker and stores the final buffer and length in out and size, which are not to
  // be read before this.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

struct PngOut {
  std::string bytes;
  bool outOfMemory = false;
};

// libpng hands over the file in pieces, appended in order. A C++ exception must not unwind through
// libpng's C frames, so a failed append is reported through png_error instead.
void pngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<PngOut*>(png_get_io_ptr(png));
  try {
    out->bytes.append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    out->outOfMemory = true;
    png_error(png, "out of memory");
  }
}

// Nothing is buffered here, but without a flush function libpng would use its own, which takes the
// io pointer for a FILE.
void pngFlush(png_structp /*png*/) {}

void pngMessage(png_structp /*png*/, png_const_charp /*message*/) {}

[[noreturn]] void pngFailed(png_structp png, png_const_charp /*message*/) {
  png_longjmp(png, 1);
}

bool encodePng(const TextureImage& image, PngOut& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngMessage);
  if (png == nullptr) {
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // Both pointers are set before setjmp and not changed until the end, so they still hold their
  // values after a jump. The destroy call accepts a null info.
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, pngWrite, pngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Naming a single filter keeps libpng from choosing one row by row.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
  png_set_compression_level(png, 6);
  png_set_compression_mem_level(png, 8);
  png_set_compression_strategy(png, 0);  // Z_DEFAULT_STRATEGY
  png_set_compression_window_bits(png, 15);
  png_write_info(png, info);
  const auto stride = static_cast<std::size_t>(image.width) * 3;
  for (int row = 0; row < image.height; ++row) {
    png_write_row(png, image.rgb.data() + static_cast<std::size_t>(row) * stride);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string jpegFile(const TextureImage& image) {
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const bool encoded = encodeJpeg(image, out, size);
  std::string bytes;
  // The copy can throw, and the malloc buffer has no owner that would release it.
  try {
    if (encoded) {
      bytes.assign(reinterpret_cast<const char*>(out), size);
    }
  } catch (...) {
    std::free(out);
    throw;
  }
  std::free(out);
  if (!encoded) {
    base::raise(base::ErrorCode::OutOfMemory, "the JPEG encoder found no memory for a texture");
  }
  return bytes;
}

std::string pngFile(const TextureImage& image) {
  PngOut out;
  if (!encodePng(image, out)) {
    base::raise(base::ErrorCode::OutOfMemory, "the PNG encoder found no memory for a texture");
  }
  // A member is not moved implicitly on return; without std::move the whole file would be copied.
  return std::move(out.bytes);
}

// The match is case-sensitive: "a.PNG" becomes a JPEG.
std::string textureFile(std::string_view name, const TextureImage& image) {
  return name.ends_with(".png") ? pngFile(image) : jpegFile(image);
}

}  // namespace paint
