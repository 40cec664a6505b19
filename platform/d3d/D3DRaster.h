#pragma once
// The software device's pixel work: pre-transformed triangles, lines and
// points clipped to the render target, walked by the triangle rasteriser's
// scan conversion (pixel centres on whole coordinates, top-left rule), and
// one fixed-function pixel stage: texel (clamped point or linear sample)
// combined with the interpolated diffuse colour, then blended into the
// target by the source and destination factors.

#include <cstdint>

#include "platform/d3d/D3D.h"

enum D3DRasterTargetFormat { kD3DTarget32, kD3DTarget565, kD3DTarget555 };
enum D3DRasterTextureFormat { kD3DTexNone, kD3DTex8888, kD3DTex4444, kD3DTex565, kD3DTexPal8 };
// How the stage combines texel and diffuse, for colour and alpha alike.
enum D3DRasterCombine { kD3DCombineModulate, kD3DCombineTexture, kD3DCombineDiffuse };

struct D3DRasterTarget {
  BYTE* bits = nullptr;
  LONG pitch = 0;
  D3DRasterTargetFormat format = kD3DTarget32;
  RECT clip{};  // the pixels that may be written: target within the viewport
};

struct D3DRasterTexture {
  const BYTE* bits = nullptr;
  LONG pitch = 0;
  int width = 0;
  int height = 0;
  D3DRasterTextureFormat format = kD3DTexNone;
  std::uint32_t palette[256] = {};  // 0xAARRGGBB for kD3DTexPal8
};

struct D3DRasterState {
  bool blend = false;
  DWORD srcBlend = D3DBLEND_ONE;
  DWORD destBlend = D3DBLEND_ZERO;
  bool linear = false;
  D3DRasterCombine colour = kD3DCombineDiffuse;
  D3DRasterCombine alpha = kD3DCombineDiffuse;
  unsigned flaws = 0;  // D3DDeviceFlaw bits
  // Every pixel through the general pixel stage, none through a faster path
  // for its case: the reference those paths must equal.
  bool pixelByPixel = false;
  // The 128-bit paths even where the CPU has wider lanes, so that tests can
  // hold both to the stage.
  bool narrowLanes = false;
};

// texture is null (or of format kD3DTexNone) for untextured drawing.
void D3DRasterTriangle(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state,
                       const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c);
// A strip of four vertices that maps texels one to one onto whole pixels
// (an unscaled, unturned sprite, point sampled): drawn row by row with the
// same pixel stage and the same covered pixels as the two triangles. False,
// drawing nothing, for any other quad.
bool D3DRasterQuad(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state,
                   const D3DTLVERTEX* vertices);
void D3DRasterLine(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state,
                   const D3DTLVERTEX& a, const D3DTLVERTEX& b);
void D3DRasterPoint(const D3DRasterTarget& target, const D3DRasterTexture* texture, const D3DRasterState& state,
                    const D3DTLVERTEX& a);
// Fills rect (already inside the target) with the colour.
void D3DRasterFill(const D3DRasterTarget& target, const RECT& rect, D3DCOLOR colour);
