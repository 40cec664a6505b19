// The member table, its names and the dispatcher.

#include <string>

#include "framework/swtri/core/TriangleMembers.h"
#include "framework/swtri/core/TriangleRaster.h"

namespace Vireo {

// Copies four constant-initialised arrays of 32 member pointers into one flat table, then draws a
// triangle with a single lookup in it. The index holds the five flag bits below the format code,
// so the fill, the name builder and the dispatcher must agree on format * 32 + flags. The fill has
// to run before the first draw; until then each lookup finds null and nothing is drawn.
TriangleRasterFunc TriangleRasterTable[kTriangleRasterTableSize] = {};

void FillTriangleRasterTable() {
  using namespace TriangleMembers;
  // The order must follow the TriangleDestFormat codes, since the position here becomes index bits
  // 5-6.
  const std::array<TriangleRasterFunc, 32>* formats[4] = {&kMembersA8R8G8B8, &kMembersX8R8G8B8, &kMembersR5G6B5,
                                                          &kMembersX1R5G5B5};
  for (int format = 0; format < 4; ++format)
    for (int i = 0; i < 32; ++i) TriangleRasterTable[format * 32 + i] = (*formats[format])[i];
}

const char* TriangleRasterMemberName(int index) {
  using namespace TriangleMembers;
  // Built once, on the first call, and kept in static storage, so the returned pointers stay valid
  // between calls.
  static const auto names = [] {
    static const char* const kLayouts[4] = {TrianglePixel::TargetA8R8G8B8::kName, TrianglePixel::TargetX8R8G8B8::kName,
                                            TrianglePixel::TargetR5G6B5::kName, TrianglePixel::TargetX1R5G5B5::kName};
    std::array<std::string, kTriangleRasterTableSize> out;
    for (int index = 0; index < kTriangleRasterTableSize; ++index) {
      // The same key picks the member in MemberAt, so indices that share a member share a name: 16
      // and 48 both give TriRaster_Any32_Tex.
      const MemberKey key = KeyOf(index);
      std::string name = "TriRaster_";
      switch (key.family) {
        case Family::None32: name += "Any32_None"; break;
        case Family::None16: name += "Any16_None"; break;
        case Family::Any32: name += "Any32_"; break;
        case Family::Layout: name += std::string(kLayouts[index >> 5]) + "_"; break;
      }
      if (key.flags & kTriFlagTextured) name += "Tex";
      if (key.flags & kTriFlagBlend) name += "Blend";
      if (key.flags & kTriFlagVertexColours) name += "VCol";
      if (key.flags & kTriFlagColour) name += "Col";
      if (key.flags & kTriFlagBilinear) name += "Bilin";
      out[index] = std::move(name);
    }
    return out;
  }();
  if (index < 0 || index >= kTriangleRasterTableSize) return nullptr;
  return names[index].c_str();
}

void RasterizeTriangle(bool textured, bool blend, bool vertexColours, bool colourNotWhite,
                       const TriangleSetupVertex* vertices, void* destBits, std::int32_t pitch,
                       const TriangleTexture* texture, const TriangleColor* colour, int pixelFormat, bool bilinear) {
  const int format = TriangleDestFormatOf(pixelFormat);
  // Must come before the shift below: a code of -1 would give an index far outside the table.
  if (format == kTriFormatNone) return;
  // Textured, blended R5G6B5 without the other flags gives 16 + 8 + (2 << 5) = 88.
  const unsigned index = (bilinear ? kTriFlagBilinear : 0u) | (colourNotWhite ? kTriFlagColour : 0u) |
                         (vertexColours ? kTriFlagVertexColours : 0u) | (blend ? kTriFlagBlend : 0u) |
                         (textured ? kTriFlagTextured : 0u) | (static_cast<unsigned>(format) << 5);
  const TriangleRasterFunc member = TriangleRasterTable[index];
  if (member) member(vertices, destBits, pitch, texture, colour);
}

}  // namespace Vireo
