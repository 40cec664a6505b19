#pragma once
// Internal to framework/app (not installed).
// The memory an image holds, by kind, as the image dump and the video
// statistics count it.

#include <cstdint>
#include <string>

namespace Vireo {

class MemoryImage;

struct ImageMemory {
  std::int64_t bits = 0;        // the 32-bit pixels
  std::int64_t palletized = 0;  // indices and colour table
  std::int64_t ddSurface = 0;   // a display surface of its own
  std::int64_t texture = 0;     // the display back end's textures
  std::int64_t nativeAlpha = 0;
  std::int64_t rlAlpha = 0;
  std::int64_t rlAdditive = 0;
  bool hasTexture = false;
  int textureFormat = 0;  // 1 A8R8G8B8, 2 A4R4G4B4, 4 R5G6B5, 8 Palette8
  std::int64_t Total() const { return bits + palletized + ddSurface + texture + nativeAlpha + rlAlpha + rlAdditive; }
};

ImageMemory ImageMemoryOf(MemoryImage* image);
// "A8R8G8B8", "A4R4G4B4", "R5G6B5", "Palette8", else empty.
std::string TextureFormatName(int code);

}  // namespace Vireo
