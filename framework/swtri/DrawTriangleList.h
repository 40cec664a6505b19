#pragma once
// The triangle front end: clips a strip of triangles to a rectangle, sets
// each clipped polygon up in 16.16 fixed point and draws it as a fan through
// RasterizeTriangle. The destination is a raw pixel buffer (first pixel,
// pitch in bytes, pixel format 0x8888, 0x888, 0x565 or 0x555), so the same
// path serves software images and locked surfaces.

#include <cstdint>

#include "framework/graphics/Color.h"
#include "framework/graphics/Rect.h"
#include "framework/graphics/TriangleVertex.h"

namespace Vireo {

class MemoryImage;

// A texture as a plain pixel buffer: 32-bit 0xAARRGGBB texels, row stride =
// width, and whether any of them is not fully opaque.
struct TriangleTextureSource {
  const std::uint32_t* bits = nullptr;
  int width = 0;
  int height = 0;
  bool hasAlpha = false;  // partly transparent texels
  bool hasTrans = false;  // fully transparent texels
};

// Triangle i of the strip is (i, i+1, i+2), its last two vertices swapped on
// odd i so that every triangle keeps the first one's winding. texture null:
// untextured. colour: the modulation colour (opaque white: none). drawMode is
// accepted and ignored (additive draws like normal). The clip rectangle must
// lie inside the destination; nothing outside it is written.
void DrawTriangleList(const TriangleVertex* vertices, int count, const TriangleTextureSource* texture,
                      const Color& colour, int drawMode, const Rect& clip, void* bits, int pitch, int pixelFormat,
                      bool bilinear, bool vertexColours);

// The same with a software image as the texture: its alpha flags are brought
// up to date once per call. This is the form the software images call
// (MemoryImage::TriangleList, installed by InitTriangleRasterTable).
void DrawTriangleList(const TriangleVertex* vertices, int count, MemoryImage* texture, const Color& colour,
                      int drawMode, const Rect& clip, void* bits, int pitch, int pixelFormat, bool bilinear,
                      bool vertexColours);

// Fills the rasteriser table; from then on the software images' triangle and
// matrix drawing reaches the front end (before, like an empty table, it draws
// nothing).
void InitTriangleRasterTable();

}  // namespace Vireo
