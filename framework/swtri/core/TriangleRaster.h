#pragma once
// The records every triangle rasteriser member takes, the 128-entry member
// table and the dispatcher that picks one member per triangle.

#include <cstdint>

// The members' four-pixel roads use SSE2, the x86-64 baseline; elsewhere
// (or when a build defines it 0) every pixel takes the single-pixel road.
#if !defined(VIREO_SWTRI_WIDE)
#if defined(__SSE2__) && defined(__x86_64__)
#define VIREO_SWTRI_WIDE 1
#else
#define VIREO_SWTRI_WIDE 0
#endif
#endif

namespace Vireo {

// One vertex of a set-up triangle, every field signed 16.16 fixed point.
// Colour channels hold channel << 16; u and v are in texel units.
struct TriangleSetupVertex {
  std::int32_t x;
  std::int32_t y;
  std::int32_t alpha;
  std::int32_t red;
  std::int32_t green;
  std::int32_t blue;
  std::int32_t u;
  std::int32_t v;
};

// The texture as the members sample it: 32-bit 0xAARRGGBB texels, row stride
// = width. The fetches read bits, width and texelCount only.
struct TriangleTexture {
  const std::uint32_t* bits;
  std::int32_t shift;  // 16 - floor(log2 width)
  std::int32_t maxU;   // (width - 1) << 16
  std::int32_t maxV;   // (height - 1) << 16
  std::uint32_t width;
  std::uint32_t texelCount;
  std::uint32_t height;
};

// The draw colour, each channel 0 to 255.
struct TriangleColor {
  std::uint32_t alpha;
  std::uint32_t red;
  std::uint32_t green;
  std::uint32_t blue;
};

// A member: draws one whole set-up triangle. The three records are read only
// (the front end's fan hands the first one to every triangle of a polygon).
using TriangleRasterFunc = void (*)(const TriangleSetupVertex* vertices, void* destBits, std::int32_t pitch,
                                    const TriangleTexture* texture, const TriangleColor* colour);

// Index bits of the table.
enum TriangleRasterFlag : unsigned {
  kTriFlagBilinear = 1,
  kTriFlagColour = 2,
  kTriFlagVertexColours = 4,
  kTriFlagBlend = 8,
  kTriFlagTextured = 16,
};

// Destination formats (index bits 5-6) and the pixel format values that select them.
enum TriangleDestFormat : int {
  kTriFormatNone = -1,     // any other value: nothing is drawn
  kTriFormatA8R8G8B8 = 0,  // 0x8888
  kTriFormatX8R8G8B8 = 1,  // 0x888
  kTriFormatR5G6B5 = 2,    // 0x565
  kTriFormatX1R5G5B5 = 3,  // 0x555
};

inline constexpr int kTriangleRasterTableSize = 128;

// All null until FillTriangleRasterTable has run.
extern TriangleRasterFunc TriangleRasterTable[kTriangleRasterTableSize];

// Fills every entry; a second call writes the same values. The front end's
// InitTriangleRasterTable calls it and also hooks the software images up.
void FillTriangleRasterTable();

// The member name that FillTriangleRasterTable puts at an index, such as
// "TriRaster_R5G6B5_TexBlendVCol"; null outside 0..127.
const char* TriangleRasterMemberName(int index);

// Table format code of a pixel format value. An unknown value draws nothing:
// taking it for 32-bit pixels would write past a 16-bit buffer.
constexpr int TriangleDestFormatOf(int pixelFormat) {
  switch (pixelFormat) {
    case 0x8888: return kTriFormatA8R8G8B8;
    case 0x888: return kTriFormatX8R8G8B8;
    case 0x565: return kTriFormatR5G6B5;
    case 0x555: return kTriFormatX1R5G5B5;
    default: return kTriFormatNone;
  }
}

// Draws one set-up triangle with the member its flags and format select;
// draws nothing while the table is empty.
void RasterizeTriangle(bool textured, bool blend, bool vertexColours, bool colourNotWhite,
                       const TriangleSetupVertex* vertices, void* destBits, std::int32_t pitch,
                       const TriangleTexture* texture, const TriangleColor* colour, int pixelFormat, bool bilinear);

// Floor of a 16.16 value, still 16.16: the fraction bits cleared.
constexpr std::int32_t TriFixedIntPart(std::int32_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) & 0xFFFF0000u);
}

}  // namespace Vireo
