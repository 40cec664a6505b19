#pragma once
// One corner of a textured triangle as the triangle rasteriser takes it.
// Arrays of these are handed over packed, so the layout is fixed: five 32-bit
// fields, 20 bytes.

#include <cstdint>

struct TriangleVertex {
  float x = 0.0f;  // destination pixels
  float y = 0.0f;
  float u = 0.0f;           // 0.0 left edge .. 1.0 right edge of the whole texture
  float v = 0.0f;           // 0.0 top edge .. 1.0 bottom edge
  std::uint32_t color = 0;  // 0xAARRGGBB; 0 means the vertex has no colour of its own
};

static_assert(sizeof(TriangleVertex) == 20, "TriangleVertex is packed into arrays");
