#pragma once
// The two texel fetches of every textured member. u and v are 16.16 texel
// coordinates. There is no clamping or tiling: an index is only checked
// against the texel count, and anything past it reads as transparent black.

#include <cstdint>

#include "framework/swtri/TriangleRaster.h"

namespace Vireo::TexelSampling {

// The texel under (u, v), unchanged; u and v are read as unsigned, so a
// negative coordinate lands far past the row and normally reads 0.
[[gnu::always_inline]] inline std::uint32_t FetchNearest(const TriangleTexture& texture,
                                                         std::uint32_t u, std::uint32_t v) {
  const std::uint32_t index = (v >> 16) * texture.width + (u >> 16);
  return index < texture.texelCount ? texture.bits[index] : 0u;
}

// The four texels around (u, v) weighted by position and by their own alpha:
// alpha in the top byte, colour premultiplied by it. The odd fractions keep
// every weight product below 2^32; fully transparent texels add nothing.
[[gnu::always_inline]] inline std::uint32_t FetchBilinear(const TriangleTexture& texture,
                                                          std::uint32_t u, std::uint32_t v) {
  const auto pu = static_cast<std::int32_t>(u - 0x8000u);
  const auto pv = static_cast<std::int32_t>(v - 0x8000u);
  const std::int32_t iu = TriFixedIntPart(pu);
  const std::int32_t iv = TriFixedIntPart(pv);
  const std::uint32_t fu = ((static_cast<std::uint32_t>(pu - iu)) & 0xFFFEu) + 1u;
  const std::uint32_t fv = ((static_cast<std::uint32_t>(pv - iv)) & 0xFFFEu) + 1u;

  const std::uint32_t width = texture.width;
  const std::uint32_t count = texture.texelCount;
  const std::uint32_t base =
      static_cast<std::uint32_t>(iv >> 16) * width + static_cast<std::uint32_t>(iu >> 16);
  const std::uint32_t* bits = texture.bits;
  auto texel = [&](std::uint32_t index) { return index < count ? bits[index] : 0u; };
  const std::uint32_t t00 = texel(base);
  const std::uint32_t t10 = texel(base + 1u);
  const std::uint32_t t01 = texel(base + width);
  const std::uint32_t t11 = texel(base + width + 1u);

  const std::uint32_t gu = 0x10000u - fu;
  const std::uint32_t gv = 0x10000u - fv;
  const std::uint32_t a00 = ((t00 >> 24) * ((gu * gv) >> 16)) >> 16;
  const std::uint32_t a10 = ((t10 >> 24) * ((gv * fu) >> 16)) >> 16;
  const std::uint32_t a01 = ((t01 >> 24) * ((gu * fv) >> 16)) >> 16;
  const std::uint32_t a11 = ((t11 >> 24) * ((fu * fv) >> 16)) >> 16;

  // Red and blue in one sum: blue's sum stays below 2^16 and never reaches red.
  const std::uint32_t rb = (t00 & 0xFF00FFu) * a00 + (t10 & 0xFF00FFu) * a10 +
                           (t01 & 0xFF00FFu) * a01 + (t11 & 0xFF00FFu) * a11;
  const std::uint32_t g = (t00 & 0xFF00u) * a00 + (t10 & 0xFF00u) * a10 +
                          (t01 & 0xFF00u) * a01 + (t11 & 0xFF00u) * a11;
  const std::uint32_t alpha = a00 + a10 + a01 + a11;
  return (alpha << 24) | ((rb >> 8) & 0xFF00FFu) | ((g >> 8) & 0xFF00u);
}

}  // namespace Vireo::TexelSampling
