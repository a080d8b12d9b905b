/*
 * Converts the packed words to rows of RGB bytes in memory, then hands them to libpng. libpng
 * reports failure by calling onError, which stores the message and jumps back into writePng, so
 * success and failure end at the same clean-up.
 */
#include "png_file.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace {
struct PngFailure {
  std::string message;
};

// libpng requires that an error handler does not return. The message is saved first, as the jump
// abandons the call that raised it.
void onError(png_structp png, png_const_charp message) {
  static_cast<PngFailure*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}
}  // namespace

std::string writePng(FILE* out, const uint32_t* pixels, int width, int height, int stride) {
  PngFailure failure;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
  if (!png) return "libpng could not start";
  png_infop info = png_create_info_struct(png);
  // Rows are converted before setjmp so that nothing with a destructor lives across it.
  std::vector<png_byte> rgb(size_t(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // stride may exceed width. With width 100 and stride 320, pixel (5, 2) is read from word 645
      // and stored from byte 615.
      const uint32_t w = pixels[size_t(y) * stride + x];
      png_byte* p = &rgb[(size_t(y) * width + x) * 3];
      p[0] = png_byte(w >> 16);
      p[1] = png_byte(w >> 8);
      p[2] = png_byte(w);
    }
  std::vector<png_bytep> rows(height);
  for (int y = 0; y < height; ++y) rows[y] = &rgb[size_t(y) * width * 3];

  // Set here so that the else branch below, which a null info also reaches, keeps this message.
  if (!info) failure.message = "libpng could not start";
  if (info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, out);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Frames are many and mostly smooth: a fast level keeps the capture quick.
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
  } else if (failure.message.empty()) {
    failure.message = "libpng failed";
  }
  png_destroy_write_struct(&png, &info);
  return failure.message;
}
