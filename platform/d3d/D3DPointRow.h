#pragma once
// Internal to platform/d3d (not installed).
// A span of a point-sampled sprite in one colour that modulates the texel
// (the effects' turned and scaled particles) onto a 32-bit target, drawn
// normally or added, eight pixels to a step on CPUs with 256-bit integer
// lanes (see D3DHasWideLanes). Each pixel is the pixel stage's, byte for
// byte: the same products, blend and additive shares as the 128-bit path's.

#include <cstdint>

struct D3DPointRow {
  // A 32-bit (0xAARRGGBB) texture; every texel the span reads is inside it.
  const std::uint8_t* bits = nullptr;
  long pitch = 0;
  std::uint32_t* dest = nullptr;  // count target pixels
  std::int64_t count = 0;
  // Pixel 0's u and v in 16.16 texels and their steps per pixel.
  std::uint32_t u = 0, du = 0, v = 0, dv = 0;
  std::uint32_t colour = 0;  // 0xAARRGGBB, modulating texel and alpha
  bool add = false;          // the added pair, else the normal one
};

// Draws the span's pixels and returns how many it drew: all of them, or
// none where the CPU lacks the lanes.
std::int64_t D3DDrawPointRow(const D3DPointRow& row);
