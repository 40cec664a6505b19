#pragma once
// A slow reference of the rasteriser members: the walk and the pixel rules
// spelled out step by step with the flags and the format tested at run time,
// one channel at a time wherever the rules allow it. Tests compare every
// table entry with it.

#include <cstdint>

#include "framework/swtri/core/TriangleRaster.h"

namespace SwtriModel {

// Draws one triangle as table entry `index` (0..127) would.
void Rasterize(int index, const Vireo::TriangleSetupVertex* vertices, void* destBits, std::int32_t pitch,
               const Vireo::TriangleTexture& texture, const Vireo::TriangleColor& colour);

// The two fetches, from their description.
std::uint32_t SampleNearest(const Vireo::TriangleTexture& texture, std::int32_t u, std::int32_t v);
std::uint32_t SampleBilinear(const Vireo::TriangleTexture& texture, std::int32_t u, std::int32_t v);

}  // namespace SwtriModel
