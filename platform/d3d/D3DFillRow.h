#pragma once
// Internal to platform/d3d (not installed).
// A span of an untextured triangle in one colour blended into a 32-bit
// target by the normal pair (a translucent shade), eight pixels to a step on
// CPUs with 256-bit integer lanes (see D3DHasWideLanes). Each pixel is the
// pixel stage's, byte for byte, as the 128-bit path's: each channel's
// destination x (255 - a) plus the colour's source x a + 127, over 255.

#include <cstdint>

struct D3DFillRow {
  std::uint32_t* dest = nullptr;  // count target pixels
  std::int64_t count = 0;
  int alpha = 0;                     // the colour's alpha, 0..255
  int red = 0, green = 0, blue = 0;  // the colour's channels, 0..255
};

// Draws the span's pixels in whole eights and returns how many it drew
// (none where the CPU lacks the lanes).
std::int64_t D3DDrawFillRow(const D3DFillRow& row);
