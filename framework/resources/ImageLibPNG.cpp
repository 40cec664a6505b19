// PNG through libpng: every colour type arrives as one 0xAARRGGBB word per
// pixel (expand, 16 to 8 bits, grey to RGB, filler, BGR order), interlaced
// files included, decoded straight into the final pixel array.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include "framework/base/FileHelpers.h"
#include "framework/resources/ImageLib.h"
#include "framework/resources/PakInterface.h"
#include "platform/win32/NativePath.h"

namespace ImageLib {

namespace {

void PNGReadData(png_structp png, png_bytep data, png_size_t length) {
  auto* f = static_cast<PakFileHandle*>(png_get_io_ptr(png));
  if (PakFRead(data, 1, length, f) != length) png_error(png, "Read Error");
}

// libpng's messages go nowhere: the callers report a failed load themselves.
void PNGSilent(png_structp, png_const_charp) {}
void PNGError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PNGAppend(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}
void PNGFlushNothing(png_structp) {}

// State that must survive a longjmp out of libpng.
struct PNGRead {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::unique_ptr<Image> image;
  std::vector<png_bytep> rows;
};

bool DecodePNG(PNGRead* s, PakFileHandle* f) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_set_read_fn(s->png, f, &PNGReadData);
  png_read_info(s->png, s->info);
  png_uint_32 width = png_get_image_width(s->png, s->info);
  png_uint_32 height = png_get_image_height(s->png, s->info);
  if (!IsSaneSize(width, height)) return false;
  png_set_expand(s->png);
  png_set_strip_16(s->png);
  png_set_filler(s->png, 0xFF, PNG_FILLER_AFTER);
  png_set_gray_to_rgb(s->png);
  png_set_bgr(s->png);
  png_set_interlace_handling(s->png);
  png_read_update_info(s->png, s->info);
  // The transforms must give exactly one 32-bit word per pixel.
  if (png_get_rowbytes(s->png, s->info) != static_cast<png_size_t>(width) * 4) return false;
  s->image = std::make_unique<Image>();
  if (!s->image->Allocate(static_cast<int>(width), static_cast<int>(height))) return false;
  s->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    s->rows[y] = reinterpret_cast<png_bytep>(s->image->bits + static_cast<std::size_t>(y) * width);
  png_read_image(s->png, s->rows.data());
  png_read_end(s->png, nullptr);
  return true;
}

}  // namespace

Image* ReadPNGImage(const std::string& fileName) {
  PakFileHandle* f = PakFOpen(fileName.c_str(), "rb");
  if (!f) return nullptr;
  auto s = std::make_unique<PNGRead>();
  s->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &PNGError, &PNGSilent);
  if (s->png) s->info = png_create_info_struct(s->png);
  bool ok = s->png && s->info && DecodePNG(s.get(), f);
  png_destroy_read_struct(&s->png, s->info ? &s->info : nullptr, nullptr);
  PakFClose(f);
  return ok ? s->image.release() : nullptr;
}

bool WritePNGImage(const std::string& fileName, const Image* image) {
  if (!image || !image->bits || image->width <= 0 || image->height <= 0) return false;
  // Encoded in memory first: a failed write leaves the old file whole.
  std::vector<std::uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &PNGError, &PNGSilent);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  volatile bool ok = false;
  if (png && info) {
    if (!setjmp(png_jmpbuf(png))) {
      png_set_write_fn(png, &bytes, &PNGAppend, &PNGFlushNothing);
      png_set_IHDR(png, info, static_cast<png_uint_32>(image->width), static_cast<png_uint_32>(image->height), 8,
                   PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_color_8 sig{8, 8, 8, 8, 8};
      png_set_sBIT(png, info, &sig);
      png_write_info(png, info);
      png_set_bgr(png);
      for (int y = 0; y < image->height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(image->bits + static_cast<std::size_t>(y) * image->width));
      png_write_end(png, info);
      ok = true;
    }
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // A plain disk file; the name may be written with "\\" as on Windows.
  return ok && Vireo::ReplaceFileBytes(fileName, bytes.data(), bytes.size());
}

}  // namespace ImageLib
