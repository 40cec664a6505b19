#pragma once
// Image file readers and writers. Readers decode PNG, JPEG, GIF, TGA and
// JPEG 2000 files (opened through the archive layer) into plain 32-bit
// 0xAARRGGBB pixel arrays; the writers store such arrays as PNG or JPEG
// files on disk. Every reader treats its file as untrusted: sizes are
// checked against a cap before any allocation.

#include <cstdint>
#include <string>

namespace ImageLib {

class Image {
 public:
  Image() = default;
  virtual ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Frees the pixels and allocates width x height zeroed ones; false (and
  // no pixels) for a size outside 1..kMaxDimension or above kMaxPixels.
  bool Allocate(int width, int height);

  int width = 0;
  int height = 0;
  std::uint32_t* bits = nullptr;  // row after row from the top
};

// Larger images are refused by every reader: sides beyond the signed 16-bit
// range of the formats' own limits, or more than 64 MB of pixels.
inline constexpr int kMaxDimension = 32767;
inline constexpr std::int64_t kMaxPixels = std::int64_t{1} << 24;
bool IsSaneSize(std::int64_t width, std::int64_t height);

// The colour of an image made from an alpha companion alone (0xRRGGBB).
extern std::uint32_t gAlphaComposeColor;

// Picks the reader by extension (or tries ".tga", ".jpg", ".png", ".gif",
// ".j2k", ".jp2" in this order when there is none), then merges the alpha
// companion ("_" before the file name, else after it) when lookForAlpha.
Image* LoadImageFile(const std::string& fileName, bool lookForAlpha = true);

Image* ReadTGAImage(const std::string& fileName);
Image* ReadJPEGImage(const std::string& fileName);
Image* ReadPNGImage(const std::string& fileName);
Image* ReadGIFImage(const std::string& fileName);
Image* ReadJ2KImage(const std::string& fileName);

bool WritePNGImage(const std::string& fileName, const Image* image);
bool WriteJPEGImage(const std::string& fileName, const Image* image);

// The JPEG 2000 codec library ("j2k-codec.dll" in the module table).
void LoadJ2KCodec();
void FreeJ2KCodec();

}  // namespace ImageLib
