#pragma once
// Internal to platform/d3d (not installed).
// The row of an unturned sprite in white, one texel to a pixel, drawn onto
// a 32-bit target by the normal pair eight texels to a step on CPUs with
// 256-bit integer lanes (see D3DHasWideLanes): copied where the eight are
// opaque, left where they are clear, blended where mixed, each pixel the
// 128-bit row's (BlendWhiteRow), byte for byte.

#include <cstdint>

// Draws the row's pixels in whole eights and returns how many it drew
// (none where the CPU lacks the lanes).
int D3DCopyWhiteRow(std::uint32_t* dest, const std::uint32_t* src, int count);
