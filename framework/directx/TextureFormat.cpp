/*
 * Converts between texture format codes and DirectDraw pixel formats through one table, read by
 * code in MakeTexturePixelFormat and by layout in ClassifyTextureFormat, so what the first builds
 * for a listed code the second recognises.
 */
#include "framework/directx/TextureFormat.h"

#include <cstring>

namespace Vireo {

namespace {

struct FormatRow {
  int format;
  const char* name;
  DWORD flags, bits, alpha, red, green, blue;
};

constexpr FormatRow kFormats[] = {
    {TextureFormat_A8R8G8B8, "A8R8G8B8", DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0xFF},
    {TextureFormat_A4R4G4B4, "A4R4G4B4", DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xF000, 0x0F00, 0x00F0, 0x000F},
    {TextureFormat_R5G6B5, "R5G6B5", DDPF_RGB, 16, 0, 0xF800, 0x07E0, 0x001F},
    {TextureFormat_Palette8, "Palette8", DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0},
};

}  // namespace

DDPIXELFORMAT MakeTexturePixelFormat(int format) {
  DDPIXELFORMAT f{};
  f.dwSize = sizeof(f);
  for (const FormatRow& row : kFormats) {
    if (row.format != format) continue;
    f.dwFlags = row.flags;
    f.dwRGBBitCount = row.bits;
    f.dwRGBAlphaBitMask = row.alpha;
    f.dwRBitMask = row.red;
    f.dwGBitMask = row.green;
    f.dwBBitMask = row.blue;
  }
  return f;
}

int ClassifyTextureFormat(const DDPIXELFORMAT& f) {
  for (const FormatRow& row : kFormats) {
    // Flags are compared for equality, not tested bit by bit: a 16-bit 5-6-5 surface that also
    // carries DDPF_ALPHAPIXELS matches no row and gives TextureFormat_None. dwSize takes no part.
    if (f.dwFlags == row.flags && f.dwRGBBitCount == row.bits && f.dwRGBAlphaBitMask == row.alpha &&
        f.dwRBitMask == row.red && f.dwGBitMask == row.green && f.dwBBitMask == row.blue)
      return row.format;
  }
  return TextureFormat_None;
}

}  // namespace Vireo
