#pragma once
// Bilinear spans along one texel row, eight pixels at a time with AVX2, for
// the unmodulated members on 32-bit layouts: the four-pixel steps of
// BilinearLanes.h in each 128-bit half, so the same bytes. Only taken where
// the processor has AVX2 and the road is on.

#include <cstdint>

#include "framework/swtri/core/TriangleRaster.h"

namespace Vireo::BilinearRowAvx2 {

// True once the processor is known to have AVX2 and no test has turned the
// road off.
bool Enabled();

// Tests draw with and without it; the processor still decides.
void SetEnabled(bool on);

// Draws the first n - n % 8 pixels of a span at p along the texel row v,
// starting at u and moving du per pixel; returns how many it drew. Target is
// TrianglePixel::TargetA8R8G8B8 or TargetX8R8G8B8.
template <class Target, bool Blend>
std::int64_t DrawRow(char* p, const TriangleTexture& texture, std::uint32_t u, std::uint32_t v, std::uint32_t du,
                     std::int64_t n);

// As DrawRow for a span that moves one texel per pixel at texel centres,
// from its first texel on (CentreRow in TriangleMembers.h).
template <class Target, bool Blend>
std::int64_t DrawCentres(char* p, const std::uint32_t* texels, std::int64_t n);

}  // namespace Vireo::BilinearRowAvx2
