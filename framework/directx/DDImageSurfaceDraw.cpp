// The rasterisers of DDImage that draw into its surface. Each draws with the
// software image's own code on the surface's pixels: the pixels the drawing
// can reach are read into memory, drawn and converted back, so the surface
// stays the only copy.

#include <algorithm>
#include <cmath>

#include "framework/directx/DDImage.h"
#include "framework/directx/DDImageMirror.h"
#include "framework/graphics/Rect.h"

namespace Vireo {

namespace {

// The pixels a line between two points can touch, anti-aliased ones included.
Rect LineBounds(double x1, double y1, double x2, double y2) {
  // One extra pixel on the left and top and two on the right and bottom take in the neighbours of
  // the line's end points; right and bottom are exclusive. A line from x 10.5 to 20.2 gives left 9
  // and right 23, so columns 9 to 22.
  double left = std::floor(std::min(x1, x2)) - 1, right = std::ceil(std::max(x1, x2)) + 2;
  double top = std::floor(std::min(y1, y2)) - 1, bottom = std::ceil(std::max(y1, y2)) + 2;
  // Converting a double outside the range of int is undefined, so far-off coordinates are limited
  // to a billion either way first.
  auto clampInt = [](double v) { return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9)); };
  return Rect(clampInt(left), clampInt(top), clampInt(right - left), clampInt(bottom - top));
}

}  // namespace

// The rectangle given to DrawIntoSurface must cover all that the lambda draws. Naming
// MemoryImage:: makes the call non-virtual, so the software rasteriser itself runs; its last
// argument picks normal (0) or additive (1) drawing.
void DDImage::NormalFillRect(const Rect& rect, const Color& color) {
  DrawIntoSurface(rect, [&] { MemoryImage::FillRect(rect, color, 0); });
}

void DDImage::AdditiveFillRect(const Rect& rect, const Color& color) {
  DrawIntoSurface(rect, [&] { MemoryImage::FillRect(rect, color, 1); });
}

// The copy is not scaled, so the area reached is srcRect's size placed at x, y.
void DDImage::NormalBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color) {
  DrawIntoSurface(Rect(x, y, srcRect.width, srcRect.height), [&] { MemoryImage::Blt(src, x, y, srcRect, color, 0); });
}

void DDImage::AdditiveBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color) {
  DrawIntoSurface(Rect(x, y, srcRect.width, srcRect.height), [&] { MemoryImage::Blt(src, x, y, srcRect, color, 1); });
}

void DDImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
  DrawIntoSurface(LineBounds(x1, y1, x2, y2), [&] { MemoryImage::DrawLine(x1, y1, x2, y2, color, 0); });
}

void DDImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
  DrawIntoSurface(LineBounds(x1, y1, x2, y2), [&] { MemoryImage::DrawLine(x1, y1, x2, y2, color, 1); });
}

void DDImage::NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color) {
  DrawIntoSurface(LineBounds(x1, y1, x2, y2), [&] { MemoryImage::DrawLineAA(x1, y1, x2, y2, color, 0); });
}

// Horizontal and vertical lines are fills; a sloped additive anti-aliased line
// has no rasteriser and draws nothing.
void DDImage::AdditiveDrawLineAA(double x1, double y1, double x2, double y2, const Color& color) {
  DrawIntoSurface(LineBounds(x1, y1, x2, y2), [&] { MemoryImage::DrawLineAA(x1, y1, x2, y2, color, 1); });
}

// The source is marked as drawn ahead of the early returns, so the mark is set even when mNoLock
// or a missing mirrored copy means that nothing is drawn.
void DDImage::NormalBltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color) {
  src->mDrawn = true;
  if (mNoLock) return;
  std::unique_ptr<MemoryImage> mirrored = MirroredCopy(src, srcRect);
  if (!mirrored) return;
  // The copy holds just the srcRect part, so its own source rectangle starts at 0, 0: a srcRect of
  // (32, 16, 20, 10) is drawn from (0, 0, 20, 10).
  DrawIntoSurface(Rect(x, y, srcRect.width, srcRect.height),
                  [&] { MemoryImage::Blt(mirrored.get(), x, y, Rect(0, 0, srcRect.width, srcRect.height), color, 0); });
}

void DDImage::AdditiveBltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color) {
  src->mDrawn = true;
  if (mNoLock) return;
  std::unique_ptr<MemoryImage> mirrored = MirroredCopy(src, srcRect);
  if (!mirrored) return;
  DrawIntoSurface(Rect(x, y, srcRect.width, srcRect.height),
                  [&] { MemoryImage::Blt(mirrored.get(), x, y, Rect(0, 0, srcRect.width, srcRect.height), color, 1); });
}

void DDImage::SurfaceStretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                                const Color& color, int drawMode, bool fastStretch, bool mirror) {
  // Just the clipped part goes through memory, but the stretch still gets the whole destRect,
  // because the scale follows from the full rectangles; passing the intersection as the
  // destination would squeeze the picture.
  Rect dirty = destRect.Intersection(clipRect);
  if (!mirror) {
    DrawIntoSurface(dirty,
                    [&] { MemoryImage::StretchBlt(src, destRect, srcRect, clipRect, color, drawMode, fastStretch); });
    return;
  }
  std::unique_ptr<MemoryImage> mirrored = MirroredCopy(src, srcRect);
  if (!mirrored) return;
  DrawIntoSurface(dirty, [&] {
    MemoryImage::StretchBlt(mirrored.get(), destRect, Rect(0, 0, srcRect.width, srcRect.height), clipRect, color,
                            drawMode, fastStretch);
  });
}

void DDImage::SurfaceBltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect,
                                const Color& color, int drawMode, double angle, float centerX, float centerY) {
  FRect bounds;
  // The bounds helper takes the position by pointer, so it gets copies and BltRotated below still
  // receives the caller's x and y.
  float bx = x, by = y;
  if (!GetRotatedBltBounds(&bx, &by, srcRect, clipRect, angle, &bounds, centerX, centerY)) return;
  // Rounded outwards with a spare pixel on each side: x 10.4 with width 20.3 gives left 9 and
  // right 32, a width of 23.
  int left = static_cast<int>(std::floor(bounds.x)) - 1;
  int top = static_cast<int>(std::floor(bounds.y)) - 1;
  int right = static_cast<int>(std::ceil(bounds.x + bounds.width)) + 1;
  int bottom = static_cast<int>(std::ceil(bounds.y + bounds.height)) + 1;
  Rect dirty = Rect(left, top, right - left, bottom - top).Intersection(clipRect);
  DrawIntoSurface(
      dirty, [&] { MemoryImage::BltRotated(src, x, y, srcRect, clipRect, color, drawMode, angle, centerX, centerY); });
}

}  // namespace Vireo
