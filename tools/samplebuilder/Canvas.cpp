/*
 * Draws into the pixel array and encodes it through libpng into a byte vector in memory. Both
 * drawing methods clip to the picture, so shapes may reach over its edges. Filling replaces whole
 * pixels, alpha included, while blending changes only the colour.
 */
#include "tools/samplebuilder/Canvas.h"

#include <png.h>

#include <algorithm>

void Canvas::FillRect(int x, int y, int w, int h, std::uint32_t colour) {
  // On a picture 10 wide, x = -5 and w = 20 fill columns 0 to 9; a rectangle wholly outside leaves
  // the loops empty.
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
  for (int py = y0; py < y1; ++py)
    for (int px = x0; px < x1; ++px) pixels[static_cast<std::size_t>(py) * width + px] = colour;
}

void Canvas::Blend(int x, int y, std::uint32_t colour, int coverage) {
  if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0) return;
  std::uint32_t& p = pixels[static_cast<std::size_t>(y) * width + x];
  // Keeps the pixel's own alpha; the alpha of colour is ignored.
  std::uint32_t out = p & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int under = (p >> shift) & 0xFF, over = (colour >> shift) & 0xFF;
    // Adding 127 rounds to the nearest: 10 under 20 at coverage 200 gives 4677 / 255 = 18, where
    // plain division would give 17.
    out |= static_cast<std::uint32_t>((under * (255 - coverage) + over * coverage + 127) / 255) << shift;
  }
  p = out;
}

namespace {

void WriteToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

}  // namespace

std::vector<std::uint8_t> Canvas::EncodePNG() const {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  // Declared before setjmp, so a jump back from libpng lands while the row still exists and the
  // return frees it.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
  // libpng reports errors by jumping back here; the caller then gets an empty vector, not a
  // partial file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, WriteToVector, NoFlush);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
      // Reorders to the bytes PNG expects: 0x80112233 becomes 11 22 33 80.
      row[4 * x] = static_cast<std::uint8_t>(p >> 16);
      row[4 * x + 1] = static_cast<std::uint8_t>(p >> 8);
      row[4 * x + 2] = static_cast<std::uint8_t>(p);
      row[4 * x + 3] = static_cast<std::uint8_t>(p >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}
