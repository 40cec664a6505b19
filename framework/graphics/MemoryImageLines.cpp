// Software image: one-pixel and anti-aliased lines. The end points lie
// inside the image (the drawing context clips); only the anti-aliased line's
// pixels, whose walk can leave the end points' box, are tested against the
// image's edges.

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/LineWalk.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/PixelBlend.h"
#include "framework/graphics/Rect.h"
#include "framework/graphics/SaturationTable.h"

namespace Vireo {

using namespace PixelBlend;

namespace {
inline int Trunc(double v) { return static_cast<int>(v); }
}  // namespace

// Horizontal and vertical lines become normal fills whatever the mode.
static bool LineAsFill(MemoryImage* image, double x1, double y1, double x2, double y2, const Color& color,
                       int drawMode) {
  if (y1 == y2) {
    const int left = Trunc(std::min(x1, x2));
    image->FillRect(Rect(left, Trunc(y1), Trunc(std::max(x1, x2)) - left + 1, Trunc(y2 - y1 + 1.0)), color, drawMode);
    return true;
  }
  if (x1 == x2) {
    const int top = Trunc(std::min(y1, y2));
    image->FillRect(Rect(Trunc(x1), top, 1, Trunc(std::max(y1, y2)) - top + 1), color, drawMode);
    return true;
  }
  return false;
}

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  if (LineAsFill(this, x1, y1, x2, y2, color, drawMode)) return;
  if (drawMode == Graphics::DRAWMODE_NORMAL) {
    NormalDrawLine(x1, y1, x2, y2, color);
  } else if (drawMode == Graphics::DRAWMODE_ADDITIVE) {
    AdditiveDrawLine(x1, y1, x2, y2, color);
  }
  BitsChanged();
}

void MemoryImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  if (LineAsFill(this, x1, y1, x2, y2, color, drawMode)) return;
  if (drawMode == Graphics::DRAWMODE_NORMAL) NormalDrawLineAA(x1, y1, x2, y2, color);
  BitsChanged();
}

// A colour component placed into its channel, rounded: 255 becomes 254.
template <u32 M>
static inline u32 Pack(u32 v) {
  return ((v * M + (M >> 1)) >> 8) & M;
}

void MemoryImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
  u32* bits = GetBits();
  const int w = mWidth;
  const u32 r = Clamp8(color.red), g = Clamp8(color.green), b = Clamp8(color.blue), a = Clamp8(color.alpha);
  if (a == 255) {
    const u32 c = 0xFF000000 | Pack<kR>(r) | Pack<kG>(g) | Pack<kB>(b);
    LineWalk::Walk(x1, y1, x2, y2, true, [&](int x, int y) { bits[static_cast<std::size_t>(y) * w + x] = c; });
    return;
  }
  const u32 pre =
      0xFF000000 | Pack<kR>((r * a + 128) >> 8) | Pack<kG>((g * a + 128) >> 8) | Pack<kB>((b * a + 128) >> 8);
  const u32 inv = 256 - a;
  LineWalk::Walk(x1, y1, x2, y2, true, [&](int x, int y) {
    u32& d = bits[static_cast<std::size_t>(y) * w + x];
    d = pre + ((((d & kR) * inv) + (kR >> 1)) >> 8 & kR) + ((((d & kG) * inv) + (kG >> 1)) >> 8 & kG) +
        ((((d & kB) * inv) + (kB >> 1)) >> 8 & kB);
  });
}

void MemoryImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
  u32* bits = GetBits();
  const int w = mWidth;
  const std::uint8_t* T = GetSaturationTable();
  const u32 a = Clamp8(color.alpha);
  const u32 r = Clamp8(color.red) * a / 255, g = Clamp8(color.green) * a / 255, b = Clamp8(color.blue) * a / 255;
  LineWalk::Walk(x1, y1, x2, y2, false, [&](int x, int y) {
    u32& d = bits[static_cast<std::size_t>(y) * w + x];
    d = 0xFF000000 | static_cast<u32>(T[((d >> 16) & 0xFF) + r]) << 16 |
        static_cast<u32>(T[((d >> 8) & 0xFF) + g]) << 8 | T[(d & 0xFF) + b];
  });
}

void MemoryImage::NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color) {
  u32* bits = GetBits();
  const u32 c = static_cast<u32>(color.ToInt());
  const u32 a1 = Clamp8(color.alpha) + 1;
  // The walk can step one column past a steep line's left end: pixels
  // outside the image are left out, like the neighbours, rather than wrapping
  // onto the row above.
  LineWalk::WalkAntiAliased(x1, y1, x2, y2, [&](int x, int y, u32 weight) {
    const u32 wt = (weight * a1) >> 8;
    if (wt == 0 || x < 0 || x >= mWidth || y < 0 || y >= mHeight) return;
    u32& d = bits[static_cast<std::size_t>(y) * mWidth + x];
    d = OverChannel(d, c, wt);
  });
}

}  // namespace Vireo
