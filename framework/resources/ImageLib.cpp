/*
 * Turns an image name into pixels: a table of readers is walked until one gives an image, and a
 * second file holding coverage may then be merged into its alpha. The loader calls itself for that
 * companion with the lookup turned off, which ends the recursion after one level. The caller owns
 * the image it gets, and null means that neither file could be read.
 */
#include "framework/resources/ImageLib.h"

#include <cstring>
#include <new>

#include "framework/resources/TextHelpers.h"

namespace ImageLib {

std::uint32_t gAlphaComposeColor = 0xFFFFFF;

Image::~Image() { delete[] bits; }

bool IsSaneSize(std::int64_t width, std::int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxDimension && height <= kMaxDimension && width * height <= kMaxPixels;
}

bool Image::Allocate(int w, int h) {
  delete[] bits;
  bits = nullptr;
  width = height = 0;
  if (!IsSaneSize(w, h)) return false;
  bits = new (std::nothrow) std::uint32_t[static_cast<std::size_t>(w) * static_cast<std::size_t>(h)]();
  if (!bits) return false;
  width = w;
  height = h;
  return true;
}

namespace {

// The reader for one extension, in the order they are tried.
struct Reader {
  const char* extension;
  Image* (*read)(const std::string&);
};
constexpr Reader kReaders[] = {
    {".tga", &ReadTGAImage}, {".jpg", &ReadJPEGImage}, {".png", &ReadPNGImage},
    {".gif", &ReadGIFImage}, {".j2k", &ReadJ2KImage},  {".jp2", &ReadJ2KImage},
};

}  // namespace

Image* LoadImageFile(const std::string& fileName, bool lookForAlpha) {
  size_t dot = fileName.rfind('.');
  size_t sep = fileName.find_last_of("\\/");
  // A dot before the last separator belongs to a directory: "a.b/c" has no extension, so the
  // readers are tried in turn with their own ones appended.
  bool hasExtension = dot != std::string::npos && (sep == std::string::npos || dot > sep);
  std::string base = hasExtension ? fileName.substr(0, dot) : fileName;
  std::string extension = hasExtension ? Vireo::TextHelpers::ToLower(fileName.substr(dot)) : std::string();

  Image* image = nullptr;
  for (const Reader& r : kReaders) {
    if (image) break;
    if (hasExtension && extension != r.extension) continue;
    image = r.read(base + r.extension);
  }
  if (!lookForAlpha) return image;

  size_t fileStart = sep == std::string::npos ? 0 : sep + 1;
  Image* alpha = LoadImageFile(fileName.substr(0, fileStart) + "_" + fileName.substr(fileStart), false);
  if (!alpha) alpha = LoadImageFile(fileName + "_", false);
  if (!alpha) return image;

  std::size_t count = static_cast<std::size_t>(alpha->width) * static_cast<std::size_t>(alpha->height);
  if (!image) {
    std::uint32_t colour = gAlphaComposeColor & 0xFFFFFF;
    // The low byte of the companion becomes alpha: 0xFF804020 with the default colour gives
    // 0x20FFFFFF.
    for (std::size_t i = 0; i < count; ++i) alpha->bits[i] = (alpha->bits[i] & 0xFF) << 24 | colour;
    return alpha;
  }
  // A companion of another size is dropped, and the image keeps the alpha it was read with.
  if (image->width == alpha->width && image->height == alpha->height) {
    for (std::size_t i = 0; i < count; ++i)
      image->bits[i] = (image->bits[i] & 0xFFFFFF) | (alpha->bits[i] & 0xFF) << 24;
  }
  delete alpha;
  return image;
}

}  // namespace ImageLib
