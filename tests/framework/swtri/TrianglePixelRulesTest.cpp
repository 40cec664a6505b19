// Worked pixel values of the members, byte for byte: one pixel of a triangle
// whose three vertices carry the same attributes, so every pixel takes the
// same texel position, factors and alpha.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "framework/swtri/core/TexelSampling.h"
#include "framework/swtri/core/TriangleRaster.h"
#include "tests/framework/swtri/SwtriTestSupport.h"

using namespace Vireo;

namespace {

// Channels are shifted but not masked, so red and blue must be 0..31 and green 0..63, or they
// spill into the neighbouring field. The texel 0x123456 becomes Rgb565(18 >> 3, 52 >> 2, 86 >> 3)
// = Rgb565(2, 13, 10), which is 0x11AA.
constexpr std::uint32_t Rgb565(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return (r << 11) | (g << 5) | b; }
// All three channels must be 0..31; bit 15 then stays clear. Green loses one bit more than in 565:
// 52 >> 3 is 6, so 0x123456 becomes Rgb555(2, 6, 10) = 0x08CA.
constexpr std::uint32_t Rgb555(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return (r << 10) | (g << 5) | b; }

// Vertex colour channels as 16.16 values.
struct VC {
  // The order is alpha first, which the brace-initialised cases rely on. The fraction matters at
  // the alpha limits: 0xF00001 is one 65536th above 240, a value that no 8-bit channel can hold.
  std::int32_t a, r, g, b;
};
// Takes whole channel values only, so 255 becomes 0xFF0000. Cases that need a fraction write the
// four 16.16 values out instead.
constexpr VC Channels(int a, int r, int g, int b) { return {a << 16, r << 16, g << 16, b << 16}; }
constexpr VC kWhite = Channels(255, 255, 255, 255);

// With Uniform the texel position matters only where a fetch leaves the array or blends across its
// edge, which leaves the rounding of the pixel rules to be seen. Lone shows how much weight the
// filter gives one texel, because its neighbours add nothing.
enum class Tex { Uniform, Lone };  // 4x4 of one texel; one texel amid transparent ones (3x3, centre)

// One row of kCases: everything Draw needs for a single triangle, and the pixel that must come
// out. The rows are initialised by position, so a new field has to go in the same place in every
// row.
struct Worked {
  const char* what;
  // Index into TriangleRasterTable, which also decides the pixel size. Slot 57 is 1 * 32 + 16 + 8
  // + 1: format 1 with Tex, Blend and Bilin.
  int slot;
  std::uint32_t texel;
  Tex kind;
  // Texel n spans n to n + 1, so 1.5 is the centre of texel 1 and 2.0 lies midway between texels 1
  // and 2. The difference shows when filtering: opaque white in slot 57 gives 253 at 1.5 and 251
  // at 2.0.
  double u, v;  // texel units
  // Full 16.16 precision, because the limits for vertex alpha are finer than a whole step. In slot
  // 36 alpha 0x80000 draws nothing and 0x80001 blends, while 0xF00000 still blends and 0xF00001
  // stores the colour as opaque.
  VC vertex;
  // Alpha, red, green, blue, as whole numbers. In slot 50 the colour {255, 128, 255, 0} turns a
  // white texel into 0xFF7FFE00.
  TriangleColor colour;
  // The pixel value the whole buffer holds before the draw. Its top byte matters even for format
  // 1: a pixel that is skipped keeps it, as 0x00ABCDEF does, whereas a pixel that is written ends
  // up with 0xFF there.
  std::uint32_t dest;
  // Compared as a whole pixel, so the alpha byte of 32-bit formats and bit 15 of 555 are checked
  // along with the colours. For a case that must draw nothing this equals dest.
  std::uint32_t expected;
};

// Builds the texture, triangle and destination for one case from scratch, calls the member
// straight from the table and returns a single interior pixel. Nothing carries over between calls
// except the table, so the same case can be drawn again with the same result.
std::uint32_t Draw(const Worked& w) {
  FillTriangleRasterTable();
  // The texture below only points at this storage, so the vector must stay alive and unresized
  // until the member has returned.
  std::vector<std::uint32_t> texels;
  std::uint32_t side = 4;
  if (w.kind == Tex::Uniform) {
    texels.assign(16, w.texel);
  } else {
    side = 3;
    texels.assign(9, 0);
    // Index 4 is row 1, column 1 of the 3x3 array (1 * 3 + 1), so the texel's centre is at u = v =
    // 1.5 and it has a transparent neighbour on every side.
    texels[4] = w.texel;
  }
  // Initialised by position, so the order must follow the declaration of TriangleTexture. For side
  // 4 the two shifted values are 0x30000, the start of the last texel in 16.16, and side * side is
  // the 16 texels the array really holds.
  const TriangleTexture texture{texels.data(),
                                14,
                                static_cast<std::int32_t>((side - 1) << 16),
                                static_cast<std::int32_t>((side - 1) << 16),
                                side,
                                side * side,
                                side};
  // A right triangle with legs of 8 pixels that fits the 8x8 destination.
  TriangleSetupVertex v[3] = {SwtriTest::Vertex(0, 0), SwtriTest::Vertex(8, 0), SwtriTest::Vertex(0, 8)};
  for (auto& p : v) {
    // The channels are set one by one after Vertex() so that they keep their fractions. All three
    // vertices get the same values, hence nothing changes across the triangle and the sampled
    // pixel sees exactly the numbers of the case.
    p.alpha = w.vertex.a;
    p.red = w.vertex.r;
    p.green = w.vertex.g;
    p.blue = w.vertex.b;
    p.u = SwtriTest::Fix(w.u);
    p.v = SwtriTest::Fix(w.v);
  }
  // Formats 0 and 1 occupy slots 0..63 and have 32-bit pixels; formats 2 and 3 occupy 64..127 and
  // have 16-bit pixels. A wrong size here would make the member and the buffer disagree about the
  // pitch and the place of each pixel.
  const int bytes = w.slot < 64 ? 4 : 2;
  SwtriTest::GuardedBuffer dest(8, 8, bytes, 2);
  dest.Fill(w.dest);
  // Calling the entry directly bypasses the choice of slot in RasterizeTriangle, so a case tests
  // precisely the member it names, even with flags and colours for which the dispatcher is not
  // involved.
  TriangleRasterTable[w.slot](v, dest.Origin(), dest.pitch, &texture, &w.colour);
  // Pixel (2, 2) is well inside the triangle, since 2 + 2 is less than 8, so the result does not
  // depend on the rules for pixels on an edge.
  return dest.Pixel(2, 2);
}

// Fills the field for members without Col. It is not neutral for members with Col, because
// multiplying by 255 loses a step. Vertex alpha 241 is opaque in slot 52, but in slot 54 with this
// colour it blends: 241 * 255 / 256 rounds down to 240, and a second such step gives 239.
constexpr TriangleColor kNoColour{255, 255, 255, 255};
// White makes each lost rounding step visible in the result. Slot 56 stores an opaque texel
// unscaled, slot 50 brings white down to 254, slot 57 to 253 at a texel centre, and slot 53 to
// 251.
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFF;

// Slots: format * 32 + Tex 16, Blend 8, VCol 4, Col 2, Bilin 1.
// clang-format off
const Worked kCases[] = {
    // 32-bit with destination alpha (format 0).
    {"VCol opaque vertex colours", 4, 0, Tex::Uniform, 0, 0, Channels(255, 10, 20, 30), kNoColour, 0x00000000, 0xFF0A141E},
    {"VCol vertex alpha 8 changes nothing", 4, 0, Tex::Uniform, 0, 0, Channels(8, 255, 255, 255), kNoColour, 0x12345678, 0x12345678},
    {"VCol vertex alpha 9 composites with 9", 4, 0, Tex::Uniform, 0, 0, Channels(9, 255, 255, 255), kNoColour, 0xFF000000, 0xFF080808},
    {"VCol vertex alpha 240 composites", 4, 0, Tex::Uniform, 0, 0, Channels(240, 255, 255, 255), kNoColour, 0xFF000000, 0xFFEFEFEF},
    {"VCol vertex alpha 241 is opaque", 4, 0, Tex::Uniform, 0, 0, Channels(241, 255, 255, 255), kNoColour, 0xFF000000, 0xFFFFFFFF},
    {"Any32_Tex makes a transparent texel opaque", 16, 0x00123456, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0x11111111, 0xFF123456},
    {"TexCol colour alpha 128 composites with 127", 18, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, {128, 255, 255, 255}, 0xFF000000, 0xFF7E7E7E},
    {"TexVColCol applies the colour once: alpha 126", 22, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, kWhite, {128, 255, 255, 255}, 0xFF000000, 0xFF7C7C7C},
    {"TexBlend texel alpha 0 changes nothing", 24, 0x00FFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0x12345678, 0x12345678},
    {"TexBlend texel past the last one changes nothing", 24, kOpaqueWhite, Tex::Uniform, 100.5, 1.5, {}, kNoColour, 0x12345678, 0x12345678},
    {"TexBlend texel alpha 8 changes nothing", 24, 0x08FFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0x12345678, 0x12345678},
    {"TexBlend texel alpha 9 composites with 9", 24, 0x09FFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0xFF000000, 0xFF080808},
    {"TexBlend texel alpha 240 is opaque", 24, 0xF0FFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0xFF000000, 0xFFFFFFFF},
    {"TexBlend alpha 128 over alpha 0: alpha 127, even channels", 24, 0x80FF7F01, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0x00123456, 0x7FFE7E00},
    {"TexBlend alpha 128 over alpha 255: even mix", 24, 0x80FFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0xFF000000, 0xFF7F7F7F},
    {"TexBlendCol colour alpha 8 composites with 7", 26, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, {8, 255, 255, 255}, 0xFF000000, 0xFF060606},
    {"TexBlendBilin four opaque red texels: 253 at a centre", 25, 0xFFFF0000, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0xFF000000, 0xFFFD0000},
    {"TexBlendBilin midway: 251", 25, 0xFFFF0000, Tex::Uniform, 2.0, 2.0, {}, kNoColour, 0xFF000000, 0xFFFB0000},
    {"TexBlendVColCol colour applied once: alpha 126", 30, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, kWhite, {128, 255, 255, 255}, 0xFF000000, 0xFF7C7C7C},
    // Alpha 0 over alpha 0 would divide by zero: the pixel is left alone.
    {"TexCol colour alpha 0 over transparent changes nothing", 18, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, {0, 255, 255, 255}, 0x00123456, 0x00123456},
    {"TexCol colour alpha 1 over transparent changes nothing", 18, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, {1, 255, 255, 255}, 0x00123456, 0x00123456},

    // 32-bit without destination alpha (format 1), untextured.
    {"X8 VCol just above 240.0 is opaque", 36, 0, Tex::Uniform, 0, 0, {0xF00001, 0xFF0000, 0xFF0000, 0xFF0000}, kNoColour, 0xFF000000, 0xFFFFFFFF},
    {"X8 VCol 240.0 white over black: 239", 36, 0, Tex::Uniform, 0, 0, {0xF00000, 0xFF0000, 0xFF0000, 0xFF0000}, kNoColour, 0xFF000000, 0xFFEFEFEF},
    {"X8 VCol 240.0 black over white: 14", 36, 0, Tex::Uniform, 0, 0, {0xF00000, 0, 0, 0}, kNoColour, 0xFFFFFFFF, 0xFF0E0E0E},
    {"X8 VCol just above 8.0 white over black: 7", 36, 0, Tex::Uniform, 0, 0, {0x80001, 0xFF0000, 0xFF0000, 0xFF0000}, kNoColour, 0xFF000000, 0xFF070707},
    {"X8 VCol just above 8.0 black over white, top byte 0: 246", 36, 0, Tex::Uniform, 0, 0, {0x80001, 0, 0, 0}, kNoColour, 0x00FFFFFF, 0xFFF6F6F6},
    {"X8 VCol 8.0 changes nothing, top byte included", 36, 0, Tex::Uniform, 0, 0, {0x80000, 0xFF0000, 0xFF0000, 0xFF0000}, kNoColour, 0x00ABCDEF, 0x00ABCDEF},
    {"X8 VCol white over white: 253", 36, 0, Tex::Uniform, 0, 0, Channels(128, 255, 255, 255), kNoColour, 0xFFFFFFFF, 0xFFFDFDFD},
    {"X8 VColCol colour alpha 241 is opaque", 38, 0, Tex::Uniform, 0, 0, kWhite, {241, 255, 255, 255}, 0xFF000000, 0xFFFEFEFE},
    {"X8 VColCol colour alpha 240 blends with 239", 38, 0, Tex::Uniform, 0, 0, kWhite, {240, 255, 255, 255}, 0xFF000000, 0xFFEDEDED},
    {"X8 VColCol colour alpha 8 draws nothing", 38, 0, Tex::Uniform, 0, 0, kWhite, {8, 255, 255, 255}, 0x00123456, 0x00123456},
    // Format 1, textured.
    {"X8 TexBlend alpha 8 changes nothing", 56, 0x08FFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0x00123456, 0x00123456},
    {"X8 TexBlend alpha 9 white over black: 8", 56, 0x09FFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0xFF000000, 0xFF080808},
    {"X8 TexBlend alpha 239 white over black: 238", 56, 0xEFFFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0xFF000000, 0xFFEEEEEE},
    {"X8 TexBlend alpha 240 stores unscaled", 56, 0xF0123456, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0x00000000, 0xFF123456},
    {"X8 TexBlend texel past the array changes nothing", 56, kOpaqueWhite, Tex::Uniform, 1.5, 100.5, {}, kNoColour, 0x00123456, 0x00123456},
    {"X8 TexBlend red alpha 128 over white", 56, 0x80FF0000, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0xFFFFFFFF, 0xFFFD7E7E},
    {"X8 TexBlend red alpha 128 over white with top byte 0", 56, 0x80FF0000, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0x00FFFFFF, 0xFFFD7E7E},
    {"X8 TexBlendBilin opaque white at a centre: 253", 57, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0xFF000000, 0xFFFDFDFD},
    {"X8 TexBlendBilin midway: 251", 57, kOpaqueWhite, Tex::Uniform, 2.0, 2.0, {}, kNoColour, 0xFF000000, 0xFFFBFBFB},
    {"X8 TexBlendBilin edge alpha 191 over white: 253", 57, kOpaqueWhite, Tex::Uniform, 1.5, 0.25, {}, kNoColour, 0xFFFFFFFF, 0xFFFDFDFD},
    {"X8 TexBlendBilin filtered alpha 7 changes nothing", 57, 0x1EFFFFFF, Tex::Uniform, 0, 0, {}, kNoColour, 0x00123456, 0x00123456},
    {"Any32_TexBilin on transparent texels: opaque black", 49, 0x00FFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0x00FFFFFF, 0xFF000000},
    {"X8 TexCol tinted opaque", 50, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, {255, 128, 255, 0}, 0xFF000000, 0xFF7FFE00},
    {"X8 TexCol colour alpha 128: 126", 50, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, {128, 255, 255, 255}, 0xFF000000, 0xFF7E7E7E},
    {"X8 TexCol colour alpha 0 still rewrites white as 254", 50, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, {0, 255, 255, 255}, 0xFFFFFFFF, 0xFFFEFEFE},
    {"X8 TexCol colour alpha 241 is opaque", 50, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, {241, 255, 255, 255}, 0xFF000000, 0xFFFEFEFE},
    {"X8 TexCol colour alpha 240 blends: 237", 50, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, {240, 255, 255, 255}, 0xFF000000, 0xFFEDEDED},
    {"X8 TexCol ignores the texel's alpha", 50, 0x00FFFFFF, Tex::Uniform, 1.5, 1.5, {}, {255, 255, 255, 128}, 0xFF000000, 0xFFFEFE7F},
    {"X8 TexBlendCol texel alpha 8 changes nothing", 58, 0x08FFFFFF, Tex::Uniform, 1.5, 1.5, {}, {255, 255, 255, 255}, 0x00123456, 0x00123456},
    {"X8 TexBlendCol texel alpha 9 blends with 8: 7", 58, 0x09FFFFFF, Tex::Uniform, 1.5, 1.5, {}, {255, 255, 255, 255}, 0xFF000000, 0xFF070707},
    {"X8 TexBlendCol texel alpha 240 blends with 239", 58, 0xF0FFFFFF, Tex::Uniform, 1.5, 1.5, {}, {255, 255, 255, 255}, 0xFF000000, 0xFFEDEDED},
    {"X8 TexBlendCol texel alpha 241 is opaque", 58, 0xF1FFFFFF, Tex::Uniform, 1.5, 1.5, {}, {255, 255, 255, 255}, 0xFF000000, 0xFFFEFEFE},
    {"X8 TexBlendColBilin opaque tinted", 59, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, {255, 255, 255, 128}, 0xFF000000, 0xFFFBFB7D},
    {"X8 TexBlendColBilin alpha 128 over black", 59, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, {128, 255, 255, 255}, 0xFF000000, 0xFF7E7E7E},
    {"X8 TexBlendColBilin alpha 128 over white", 59, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, {128, 255, 255, 255}, 0xFFFFFFFF, 0xFFFDFDFD},
    {"X8 TexColBilin transparent texels: opaque black", 51, 0, Tex::Uniform, 1.5, 1.5, {}, {255, 10, 20, 30}, 0xFFFFFFFF, 0xFF000000},
    {"X8 TexVCol vertex alpha 241 is opaque", 52, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, Channels(241, 255, 255, 255), kNoColour, 0xFF000000, 0xFFFEFEFE},
    {"X8 TexVCol vertex alpha 240 blends with 239", 52, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, Channels(240, 255, 255, 255), kNoColour, 0xFF000000, 0xFFEDEDED},
    {"X8 TexBlendVCol texel alpha 9 blends with 8", 60, 0x09FFFFFF, Tex::Uniform, 1.5, 1.5, kWhite, kNoColour, 0xFF000000, 0xFF070707},
    {"X8 TexBlendVCol vertex alpha 0 still darkens by one step", 60, 0x80FFFFFF, Tex::Uniform, 1.5, 1.5, Channels(0, 255, 255, 255), kNoColour, 0xFFFFFFFF, 0xFFFEFEFE},
    {"X8 TexVColBilin white: 251", 53, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, kWhite, kNoColour, 0xFF000000, 0xFFFBFBFB},
    {"X8 TexBlendVColBilin white: 251", 61, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, kWhite, kNoColour, 0xFF000000, 0xFFFBFBFB},
    {"X8 TexVColCol draw alpha 128: blend with 126", 54, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, kWhite, {128, 255, 255, 255}, 0xFF000000, 0xFF7C7C7C},
    {"X8 TexVColCol white colour called directly: vertex alpha 241 blends", 54, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, Channels(241, 255, 255, 255), kNoColour, 0xFF000000, 0xFFECECEC},
    {"X8 TexBlendVColCol texel alpha 242 is opaque", 62, 0xF2FFFFFF, Tex::Uniform, 1.5, 1.5, kWhite, kNoColour, 0xFF000000, 0xFFFDFDFD},
    {"X8 TexBlendVColCol texel alpha 241 blends with 239", 62, 0xF1FFFFFF, Tex::Uniform, 1.5, 1.5, kWhite, kNoColour, 0xFF000000, 0xFFECECEC},
    {"X8 TexBlendVColCol draw alpha 0 darkens white", 62, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, kWhite, {0, 255, 255, 255}, 0xFFFFFFFF, 0xFFFEFEFE},

    // 16-bit untextured.
    {"565 VCol just above 240.0 stores white", 68, 0, Tex::Uniform, 0, 0, {0xF00001, 0xFF0000, 0xFF0000, 0xFF0000}, kNoColour, 0, 0xFFFF},
    {"555 VCol just above 240.0 stores white, bit 15 clear", 100, 0, Tex::Uniform, 0, 0, {0xF00001, 0xFF0000, 0xFF0000, 0xFF0000}, kNoColour, 0, 0x7FFF},
    {"565 VCol 240.0 white over white", 68, 0, Tex::Uniform, 0, 0, {0xF00000, 0xFF0000, 0xFF0000, 0xFF0000}, kNoColour, 0xFFFF, Rgb565(29, 60, 29)},
    {"565 VCol just above 8.0 white over black", 68, 0, Tex::Uniform, 0, 0, {0x80001, 0xFF0000, 0xFF0000, 0xFF0000}, kNoColour, 0, Rgb565(0, 1, 0)},
    {"555 VCol just above 8.0 white over black", 100, 0, Tex::Uniform, 0, 0, {0x80001, 0xFF0000, 0xFF0000, 0xFF0000}, kNoColour, 0, 0},
    {"565 VCol 8.0 changes nothing", 68, 0, Tex::Uniform, 0, 0, {0x80000, 0xFF0000, 0xFF0000, 0xFF0000}, kNoColour, 0x1234, 0x1234},
    {"555 VCol black over all ones at 240: 0", 100, 0, Tex::Uniform, 0, 0, {0xF00000, 0, 0, 0}, kNoColour, 0xFFFF, 0},
    {"565 VColCol colour alpha 241 is opaque", 70, 0, Tex::Uniform, 0, 0, kWhite, {241, 255, 255, 255}, 0, 0xFFFF},
    {"565 VColCol colour alpha 8 draws nothing", 70, 0, Tex::Uniform, 0, 0, kWhite, {8, 255, 255, 255}, 0x1234, 0x1234},
    // 16-bit textured.
    {"565 Tex ignores alpha", 80, 0x00123456, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0xFFFF, Rgb565(2, 13, 10)},
    {"555 Tex ignores alpha", 112, 0x00123456, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0xFFFF, Rgb555(2, 6, 10)},
    {"565 Tex past the array: black", 80, kOpaqueWhite, Tex::Uniform, 100.5, 1.5, {}, kNoColour, 0xFFFF, 0},
    {"565 TexBlend past the array: unchanged", 88, kOpaqueWhite, Tex::Uniform, 100.5, 1.5, {}, kNoColour, 0x1234, 0x1234},
    {"565 TexBlend white over white alpha 8", 88, 0x08FFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0xFFFF, 0xFFFF},
    {"565 TexBlend white over white alpha 9", 88, 0x09FFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0xFFFF, Rgb565(30, 61, 30)},
    {"565 TexBlend white over white alpha 128", 88, 0x80FFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0xFFFF, Rgb565(29, 60, 29)},
    {"565 TexBlend white over white alpha 239", 88, 0xEFFFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0xFFFF, Rgb565(30, 62, 30)},
    {"565 TexBlend white over white alpha 240", 88, 0xF0FFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0xFFFF, 0xFFFF},
    {"565 TexBlend white over black alpha 9", 88, 0x09FFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0, Rgb565(1, 2, 1)},
    {"555 TexBlend white over black alpha 9", 120, 0x09FFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0, Rgb555(1, 1, 1)},
    {"565 TexBlend white over black alpha 128", 88, 0x80FFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0, Rgb565(15, 31, 15)},
    {"565 TexBlend white over black alpha 239", 88, 0xEFFFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0, Rgb565(29, 59, 29)},
    {"565 TexBlendBilin midway", 89, kOpaqueWhite, Tex::Uniform, 2.0, 2.0, {}, kNoColour, 0, Rgb565(31, 62, 31)},
    {"555 TexBlendBilin midway", 121, kOpaqueWhite, Tex::Uniform, 2.0, 2.0, {}, kNoColour, 0, Rgb555(31, 31, 31)},
    {"565 TexBlendBilin centre", 89, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0, Rgb565(31, 63, 31)},
    {"565 TexBlendBilin half-transparent over white", 89, 0x80FFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0xFFFF, Rgb565(30, 62, 30)},
    {"565 TexBlendBilin half-transparent over black", 89, 0x80FFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0, Rgb565(15, 31, 15)},
    {"565 TexBilin transparent texels: 0", 81, 0x00FFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0xFFFF, 0},
    {"555 TexBlend store clears bit 15", 120, 0x80FFFFFF, Tex::Uniform, 1.5, 1.5, {}, kNoColour, 0xFFFF, Rgb555(29, 29, 29)},
    {"565 TexCol tinted", 82, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, {255, 128, 255, 0}, 0, Rgb565(15, 63, 0)},
    {"555 TexCol tinted", 114, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, {255, 128, 255, 0}, 0, Rgb555(15, 31, 0)},
    {"565 TexCol alpha 128 over black", 82, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, {128, 255, 255, 255}, 0, Rgb565(15, 31, 15)},
    {"565 TexCol alpha 128 over white", 82, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, {128, 255, 255, 255}, 0xFFFF, Rgb565(30, 62, 30)},
    {"565 TexCol alpha 0 over white", 82, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, {0, 255, 255, 255}, 0xFFFF, Rgb565(30, 61, 30)},
    {"555 TexCol alpha 0 over white", 114, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, {0, 255, 255, 255}, 0x7FFF, Rgb555(30, 30, 30)},
    {"565 TexColBilin alpha 250", 83, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, {250, 255, 255, 255}, 0, Rgb565(30, 61, 30)},
    {"565 TexCol alpha 250", 82, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, {}, {250, 255, 255, 255}, 0, Rgb565(31, 63, 31)},
    {"565 TexVCol white", 84, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, kWhite, kNoColour, 0, Rgb565(31, 63, 31)},
    {"565 TexVColBilin white", 85, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, kWhite, kNoColour, 0, Rgb565(31, 62, 31)},
    {"565 TexBlendVColBilin white", 93, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, kWhite, kNoColour, 0, Rgb565(31, 62, 31)},
    {"565 TexBlendVCol vertex alpha 0 over white", 92, 0x80FFFFFF, Tex::Uniform, 1.5, 1.5, Channels(0, 255, 255, 255), kNoColour, 0xFFFF, Rgb565(30, 61, 30)},
    {"565 TexVColCol draw alpha 128", 86, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, kWhite, {128, 255, 255, 255}, 0, Rgb565(15, 31, 15)},
    {"565 TexBlendVColCol texel alpha 8", 94, 0x08FFFFFF, Tex::Uniform, 1.5, 1.5, kWhite, kNoColour, 0x1234, 0x1234},
    {"565 TexBlendVColCol texel alpha 242 is opaque", 94, 0xF2FFFFFF, Tex::Uniform, 1.5, 1.5, kWhite, kNoColour, 0, Rgb565(31, 63, 31)},
    {"555 TexBlendVColCol draw alpha 0 over white", 126, kOpaqueWhite, Tex::Uniform, 1.5, 1.5, kWhite, {0, 255, 255, 255}, 0x7FFF, Rgb555(30, 30, 30)},
};
// clang-format on

}  // namespace

// EXPECT rather than ASSERT lets one run report every case that differs. The message draws the
// case a second time, only on a failure, which works because Draw starts afresh on each call.
TEST(TrianglePixelRules, WorkedValues) {
  for (const Worked& w : kCases)
    EXPECT_EQ(Draw(w), w.expected) << w.what << " (" << TriangleRasterMemberName(w.slot) << ")" << std::hex << " got 0x"
                                   << Draw(w) << " want 0x" << w.expected;
}

namespace {

// One direct call of a texel fetch. Without the triangle walk and blending in between, a failure
// here points at the sampling itself, while kCases shows what the members make of the fetched
// value.
struct SampleCase {
  const char* what;
  // Selects FetchBilinear when true and FetchNearest when false.
  bool bilinear;
  Tex kind;
  std::uint32_t texel;
  // Texel units, and deliberately also outside the array. Negative values and values equal to the
  // width or height are valid inputs that must give a defined result.
  double u, v;
  // The alpha byte and the colour bytes round differently: opaque white at a texel centre comes
  // back as 0xFEFDFDFD, with alpha 254 but channels of 253.
  std::uint32_t expected;
};

// Nearest is bounded by the texel index, not by each axis: u = 4.0 on row 3 gives 3 * 4 + 4 = 16,
// the texel count, and reads 0. Bilinear treats texels beyond the array as 0, so edges fade: at v
// = 0.25 the first row weighs 0.75 and alpha is 191 (0xBF), and in the top left corner 0.25 leaves
// 63 (0x3F).
const SampleCase kSamples[] = {
    {"nearest: the last texel", false, Tex::Uniform, 0xFF123456, 3.5, 3.5, 0xFF123456},
    {"nearest: index equal to the texel count reads 0", false, Tex::Uniform, 0xFF123456, 0.5, 4.0, 0},
    {"nearest: u = width on the last row reads 0", false, Tex::Uniform, 0xFF123456, 4.0, 3.5, 0},
    {"nearest: v just below zero reads 0", false, Tex::Uniform, 0xFF123456, 1.5, -1.0 / 65536, 0},
    {"bilinear: opaque white at a centre", true, Tex::Uniform, 0xFFFFFFFF, 1.5, 1.5, 0xFEFDFDFD},
    {"bilinear: opaque white midway", true, Tex::Uniform, 0xFFFFFFFF, 2.0, 2.0, 0xFCFBFBFB},
    {"bilinear: top edge v = 0.25", true, Tex::Uniform, 0xFFFFFFFF, 1.5, 0.25, 0xBFBEBEBE},
    {"bilinear: top edge v = 0.5", true, Tex::Uniform, 0xFFFFFFFF, 1.5, 0.5, 0xFEFDFDFD},
    {"bilinear: bottom edge v = height - 0.25", true, Tex::Uniform, 0xFFFFFFFF, 1.5, 3.75, 0xBFBEBEBE},
    {"bilinear: bottom edge v = height", true, Tex::Uniform, 0xFFFFFFFF, 1.5, 4.0, 0x7F7E7E7E},
    {"bilinear: top left corner", true, Tex::Uniform, 0xFFFFFFFF, 0, 0, 0x3F3E3E3E},
    {"bilinear: u = width on an inner row runs into the next row", true, Tex::Uniform, 0xFFFFFFFF, 4.0, 1.5,
     0xFEFDFDFD},
    {"bilinear: lone red texel at its centre", true, Tex::Lone, 0xFFFF0000, 1.5, 1.5, 0xFEFD0000},
    {"bilinear: lone red texel a quarter to the right", true, Tex::Lone, 0xFFFF0000, 1.75, 1.5, 0xBFBE0000},
    {"bilinear: lone red texel half a texel to the right", true, Tex::Lone, 0xFFFF0000, 2.0, 1.5, 0x7F7E0000},
    {"bilinear: half-transparent white", true, Tex::Uniform, 0x80FFFFFF, 1.5, 1.5, 0x7F7E7E7E},
};

}  // namespace

// Runs the table of fetches, then two checks that do not fit it: a texture of width 1, and the
// rounding of TriFixedIntPart for negative values.
TEST(TexelSampling, WorkedValues) {
  for (const SampleCase& c : kSamples) {
    std::vector<std::uint32_t> texels;
    std::uint32_t side = 4;
    if (c.kind == Tex::Uniform) {
      texels.assign(16, c.texel);
    } else {
      side = 3;
      texels.assign(9, 0);
      texels[4] = c.texel;
    }
    // The third and fourth fields, which Draw sets to the start of the last texel, are 0 here, so
    // the expected values have to come out without their help.
    const TriangleTexture t{texels.data(), 14, 0, 0, side, side * side, side};
    // The cast keeps the bits of a negative position: v = -1/65536 turns into 0xFFFFFFFF. The
    // fetch must still read 0 for it.
    const auto u = static_cast<std::uint32_t>(SwtriTest::Fix(c.u));
    const auto v = static_cast<std::uint32_t>(SwtriTest::Fix(c.v));
    const std::uint32_t got = c.bilinear ? TexelSampling::FetchBilinear(t, u, v) : TexelSampling::FetchNearest(t, u, v);
    EXPECT_EQ(got, c.expected) << c.what << std::hex << " got 0x" << got;
  }
  // Width 1: the right neighbour of a texel is the texel below it.
  const std::uint32_t column[2] = {0xFFFF0000, 0xFF0000FF};
  // One texel wide and two texels in all: opaque red above opaque blue.
  const TriangleTexture narrow{column, 16, 0, 0, 1, 2, 2};
  // u = 1.0 lies half a texel right of the centre of column 0, and v = 0.5 is exactly the centre
  // of row 0. So red and its right neighbour, which is blue at index 1, each weigh one half: alpha
  // adds up to 0xFE, while red and blue are 0x7E each.
  const std::uint32_t s = TexelSampling::FetchBilinear(narrow, 0x10000, 0x8000);
  EXPECT_EQ(s, 0xFE7E007Eu) << std::hex << s;
  // The result is still a fixed-point number, not an integer, and it rounds towards minus
  // infinity. That shows only below zero: -0.25 gives -1.0, where cutting off the fraction would
  // give 0 and put the position inside texel 0.
  EXPECT_EQ(TriFixedIntPart(SwtriTest::Fix(1.75)), SwtriTest::Fix(1.0));
  EXPECT_EQ(TriFixedIntPart(SwtriTest::Fix(-0.25)), SwtriTest::Fix(-1.0));
  EXPECT_EQ(TriFixedIntPart(SwtriTest::Fix(-1.0)), SwtriTest::Fix(-1.0));
  EXPECT_EQ(TriFixedIntPart(0), 0);
}

// Next to an edge whose two ends have colour 0 the walk can step a little
// below zero; such values count as 0. Read as unsigned they would be huge
// factors: opaque, bright pixels along dark edges.
TEST(TrianglePixelRules, BelowZeroInterpolationDrawsNoBrightFringe) {
  // The entries are called directly below, so the table has to be filled first; this test may be
  // the first or the only one to run.
  FillTriangleRasterTable();
  // The fixed seed repeats the same triangles on every run with the same standard library, so a
  // failure can be reproduced.
  std::mt19937 rng(31337);
  // Coordinates stay below 40, so every triangle fits the 41x41 destination, whose pixels run from
  // 0 to 40.
  std::uniform_real_distribution<double> coord(0, 40);
  const std::uint32_t white[16] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                   0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                   0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  // An opaque white texture at a constant position leaves the interpolated vertex colour and alpha
  // as the only things that vary across the triangle.
  const TriangleTexture texture{white, 14, 3 << 16, 3 << 16, 4, 16, 4};
  const TriangleColor colour{255, 255, 255, 255};
  // Each of these slots has the VCol bit and neither Col nor Bilin, with and without a texture.
  // None is a 555 slot, which the red extraction below depends on.
  for (int slot : {36, 52, 60, 4, 20, 68, 84}) {
    for (int round = 0; round < 1000; ++round) {
      double x[3], y[3];
      for (int i = 0; i < 3; ++i) {
        x[i] = coord(rng);
        y[i] = coord(rng);
      }
      // Twice the signed area. The sign is kept so that both windings are tested: the weight below
      // is divided by this same value, which cancels it.
      const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
      // Leaves out triangles under 10 square pixels, where the division would be unreliable and
      // the colour would change too steeply for the tolerance. A skipped round is not repeated, so
      // fewer than 1000 triangles may be drawn per slot.
      if (std::abs(area) < 20) continue;
      // Vertices 0 and 1 black and transparent, vertex 2 opaque white.
      TriangleSetupVertex v[3];
      for (int i = 0; i < 3; ++i) {
        // The packed colour 0 sets alpha to 0 as well as the colours, so edge 0-1 is where all
        // four channels reach zero together and may step below it.
        v[i] = SwtriTest::Vertex(x[i], y[i], i == 2 ? 0xFFFFFFFF : 0, 1.5, 1.5);
      }
      const int bytes = slot < 64 ? 4 : 2;
      SwtriTest::GuardedBuffer dest(41, 41, bytes, 2);
      // A black background, so any red found later was put there by the triangle.
      dest.Fill(bytes == 4 ? 0xFF000000 : 0);
      TriangleRasterTable[slot](v, dest.Origin(), dest.pitch, &texture, &colour);
      for (int py = 0; py < 41; ++py)
        for (int px = 0; px < 41; ++px) {
          // Weight of vertex 2 at the pixel centre: the exact colour and alpha / 255.
          const double l2 = ((x[1] - x[0]) * (py - y[0]) - (px - x[0]) * (y[1] - y[0])) / area;
          // This tests the weight of vertex 2 only, so pixels beyond the other two edges can pass
          // it. They do no harm: undrawn pixels are black and meet any bound. The margin below
          // zero keeps the pixels right at the dark edge in the test.
          if (l2 < -0.01 || l2 > 1.01) continue;  // outside (give or take the edge)
          const std::uint32_t p = dest.Pixel(px, py);
          // Brings the 5-bit red of 565 to the 0..255 scale: 31 becomes 255, and one step is about
          // 8.2.
          const double red = bytes == 4 ? (p >> 16) & 0xFF : ((p >> 11) & 0x1F) * 255.0 / 31;
          // An upper bound only, since blending with the interpolated alpha makes pixels darker
          // than the plain colour. The allowance of 12 covers one 5-bit step and rounding: at
          // weight 0 red may reach 12 and at 0.5 it may reach 139.5, so a bright pixel on the dark
          // edge fails.
          ASSERT_LE(red, 255 * std::max(l2, 0.0) + 12) << TriangleRasterMemberName(slot) << " at " << px << "," << py;
        }
    }
  }
}
