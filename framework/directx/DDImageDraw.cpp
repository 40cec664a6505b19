// The drawing dispatch of DDImage: each operation draws into the surface when
// the image is surface-drawable, else into the memory pixels. An image that
// should draw into its surface but cannot get one (no display, no key left,
// a refused lock) draws into its memory pixels instead, so that nothing a
// caller draws is dropped. The Direct3D draw surface is drawn by the Direct3D
// back end only; a plain copy onto it is a DirectDraw blit.

#include <algorithm>
#include <cmath>

#include "framework/directx/D3DInterface.h"
#include "framework/directx/DDImage.h"
#include "framework/directx/DDImageMirror.h"
#include "framework/directx/DDInterface.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Rect.h"

namespace Vireo {

namespace {

RECT ToRECT(const Rect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

// The triangle rasteriser's code for a locked surface's format, 0 for none.
int FormatCode(const DDSURFACEDESC& d) {
  const DDPIXELFORMAT& f = d.ddpfPixelFormat;
  if (f.dwRGBBitCount == 32) return 0x888;
  if (f.dwRGBBitCount != 16) return 0;
  if (f.dwRBitMask == 0xF800 && f.dwGBitMask == 0x07E0 && f.dwBBitMask == 0x001F) return 0x565;
  if (f.dwRBitMask == 0x7C00 && f.dwGBitMask == 0x03E0 && f.dwBBitMask == 0x001F) return 0x555;
  return 0;
}

// Blends a colour through a coverage map into the spans of a locked 16- or
// 32-bit surface of width x height pixels.
void BlendCoverageSpans(const DDSURFACEDESC& d, int width, int height, const Span* spans, int count, const Color& color,
                        const unsigned char* coverage, int coverX, int coverY, int coverWidth, int coverHeight) {
  const DWORD bitCount = d.ddpfPixelFormat.dwRGBBitCount;
  if (bitCount != 16 && bitCount != 32) return;
  const std::uint64_t masks[3] = {d.ddpfPixelFormat.dwRBitMask, d.ddpfPixelFormat.dwGBitMask,
                                  d.ddpfPixelFormat.dwBBitMask};
  const std::uint64_t channels[3] = {static_cast<std::uint64_t>(color.red & 0xFF),
                                     static_cast<std::uint64_t>(color.green & 0xFF),
                                     static_cast<std::uint64_t>(color.blue & 0xFF)};
  std::uint64_t packed = 0;
  for (int c = 0; c < 3; ++c) packed |= ((channels[c] * masks[c]) >> 8) & masks[c];
  const int alpha = std::clamp(color.alpha, 0, 255);
  for (int i = 0; i < count; ++i) {
    const Span& span = spans[i];
    // Pixels outside the image or the coverage map are not drawn.
    if (span.mY < 0 || span.mY >= height || span.mY - coverY < 0 || span.mY - coverY >= coverHeight) continue;
    const int x0 = std::max({span.mX, 0, coverX});
    const int x1 = std::min({span.mX + span.mWidth, width, coverX + coverWidth});
    BYTE* row = static_cast<BYTE*>(d.lpSurface) + static_cast<std::size_t>(span.mY) * d.lPitch;
    const unsigned char* cov = coverage + static_cast<std::size_t>(span.mY - coverY) * coverWidth - coverX;
    for (int x = x0; x < x1; ++x) {
      const std::uint64_t a = (static_cast<std::uint64_t>(cov[x]) + 1) * static_cast<std::uint64_t>(alpha) >> 8;
      std::uint64_t dst = bitCount == 16 ? reinterpret_cast<WORD*>(row)[x] : reinterpret_cast<DWORD*>(row)[x];
      std::uint64_t out = 0;
      for (std::uint64_t m : masks) out |= ((((dst & m) * (256 - a)) + ((packed & m) * a)) >> 8) & m;
      if (bitCount == 16)
        reinterpret_cast<WORD*>(row)[x] = static_cast<WORD>(out);
      else
        reinterpret_cast<DWORD*>(row)[x] = static_cast<DWORD>(out);
    }
  }
}

}  // namespace

DDImage::Route DDImage::ChooseRoute(bool surfaceDrawable) {
  if (surfaceDrawable) {
    if (LockSurface()) return Route::Surface;
    if (mSurface != nullptr) return Route::None;
  }
  // The memory path needs the pixels; a surface that cannot give them back
  // (a video-memory screen, a surface that stays lost) is not drawn.
  if (mSurface != nullptr && GetBits() == nullptr) return Route::None;
  return Route::Memory;
}

// Every drawing call ends here once it knows whether the image may draw into
// its surface: a surface draw is followed by the unlock and by freeing the
// memory copies it made stale.
template <class SurfaceDraw, class MemoryDraw>
void DDImage::DrawRouted(bool surfaceDrawable, SurfaceDraw&& surface, MemoryDraw&& memory) {
  switch (ChooseRoute(surfaceDrawable)) {
    case Route::Surface:
      surface();
      UnlockSurface();
      DeleteNonSurfaceData();
      break;
    case Route::Memory: memory(); break;
    case Route::None: break;
  }
}

bool DDImage::PolyFill(const Point* points, int count, const Rect* clip, const Color& color, int drawMode, int tx,
                       int ty, bool) {
  if (!IsD3DTarget()) return false;
  D3D()->PolyFill(points, count, clip, color, drawMode, tx, ty);
  return true;
}

void DDImage::FillRect(const Rect& rect, const Color& color, int drawMode) {
  if (IsD3DTarget()) return D3D()->FillRect(rect, color, drawMode);
  // The fills write every pixel they are given, as the lines keep to the
  // image: only the part of the rectangle on the image is filled.
  const Rect inside = rect.Intersection(Rect(0, 0, mWidth, mHeight));
  if (inside.width <= 0 || inside.height <= 0) return;
  CommitBits();
  DrawRouted(
      IsSurfaceDrawable(),
      [&] {
        if (drawMode == 0)
          NormalFillRect(inside, color);
        else if (drawMode == 1)
          AdditiveFillRect(inside, color);
      },
      [&] { MemoryImage::FillRect(inside, color, drawMode); });
}

// A horizontal or vertical line drawn on the surface is a one-pixel-wide fill
// with the same colour and mode; a line whose ends are equal is one pixel.
static bool LineAsFill(DDImage& image, double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  const auto trunc = [](double v) { return static_cast<int>(v); };
  if (y1 == y2) {
    const int left = trunc(std::min(x1, x2));
    image.FillRect(Rect(left, trunc(y1), trunc(std::max(x1, x2)) - left + 1, trunc(y2 - y1 + 1.0)), color, drawMode);
    return true;
  }
  if (x1 == x2) {
    const int top = trunc(std::min(y1, y2));
    image.FillRect(Rect(trunc(x1), top, trunc(x2 - x1 + 1.0), trunc(std::max(y1, y2)) - top + 1), color, drawMode);
    return true;
  }
  return false;
}

void DDImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  if (IsD3DTarget()) return D3D()->DrawLine(x1, y1, x2, y2, color, drawMode);
  if (IsSurfaceDrawable() && LineAsFill(*this, x1, y1, x2, y2, color, drawMode)) return;
  CommitBits();
  DrawRouted(
      IsSurfaceDrawable(),
      [&] {
        if (drawMode == 0)
          NormalDrawLine(x1, y1, x2, y2, color);
        else if (drawMode == 1)
          AdditiveDrawLine(x1, y1, x2, y2, color);
      },
      [&] { MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode); });
}

void DDImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  if (IsD3DTarget()) return D3D()->DrawLine(x1, y1, x2, y2, color, drawMode);
  if (IsSurfaceDrawable() && LineAsFill(*this, x1, y1, x2, y2, color, drawMode)) return;
  CommitBits();
  DrawRouted(
      IsSurfaceDrawable(),
      [&] {
        if (drawMode == 0)
          NormalDrawLineAA(x1, y1, x2, y2, color);
        else if (drawMode == 1)
          AdditiveDrawLineAA(x1, y1, x2, y2, color);
      },
      [&] { MemoryImage::DrawLineAA(x1, y1, x2, y2, color, drawMode); });
}

void DDImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                        const unsigned char* coverage, int coverX, int coverY, int coverWidth,
                                        int coverHeight) {
  if (count <= 0) return;
  if (IsD3DTarget())
    return D3DFillScanLinesWithCoverage(spans, count, color, drawMode, coverage, coverX, coverY, coverWidth,
                                        coverHeight);
  DrawRouted(
      true,
      [&] {
        BlendCoverageSpans(mLockedSurfaceDesc, mWidth, mHeight, spans, count, color, coverage, coverX, coverY,
                           coverWidth, coverHeight);
      },
      [&] {
        MemoryImage::FillScanLinesWithCoverage(spans, count, color, drawMode, coverage, coverX, coverY, coverWidth,
                                               coverHeight);
      });
}

void DDImage::Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
  src->mDrawn = true;
  CommitBits();
  if (IsD3DTarget()) {
    auto* source = dynamic_cast<DDImage*>(src);
    if (source != nullptr && source->mSurface != nullptr && drawMode == 0 && color == Color(255, 255, 255, 255) &&
        !source->mHasAlpha) {
      if (mLockCount > 0) mSurface->Unlock(nullptr);
      DDBLTFX fx{};
      fx.dwSize = sizeof(fx);
      DWORD flags = DDBLT_WAIT | (source->mHasTrans ? DDBLT_KEYSRC : 0);
      RECT dest = ToRECT(Rect(x, y, srcRect.width, srcRect.height));
      RECT from = ToRECT(srcRect);
      GetSurface()->Blt(&dest, source->GetSurface(), &from, flags, &fx);
      if (mLockCount > 0) mSurface->Lock(nullptr, &mLockedSurfaceDesc, DDLOCK_WAIT, nullptr);
    } else
      D3D()->Blt(src, static_cast<float>(x), static_cast<float>(y), srcRect, color, drawMode, false);
    return;
  }
  DrawRouted(
      !mHasTrans && !mHasAlpha && (mDDInterface == nullptr || !mDDInterface->mIs3D || IsCursorAreaImage()),
      [&] {
        if (drawMode == 0)
          NormalBlt(src, x, y, srcRect, color);
        else if (drawMode == 1)
          AdditiveBlt(src, x, y, srcRect, color);
      },
      [&] { MemoryImage::Blt(src, x, y, srcRect, color, drawMode); });
}

void DDImage::BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
                   int drawMode) {
  src->mDrawn = true;
  if (IsD3DTarget()) return D3DBltF(src, x, y, srcRect, clipRect, color, drawMode);
  BltRotated(src, x, y, srcRect, clipRect, color, drawMode, 0.0, 0.0f, 0.0f);
}

// The rotated blit draws nothing at all while software drawing is off, on any
// road.
void DDImage::BltRotated(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
                         int drawMode, double angle, float centerX, float centerY) {
  src->mDrawn = true;
  if (mNoLock) return;
  CommitBits();
  if (IsD3DTarget()) return D3D()->BltRotated(src, x, y, &clipRect, color, drawMode, angle, centerX, centerY, srcRect);
  if (IsSurfaceDrawable())
    SurfaceBltRotated(src, x, y, srcRect, clipRect, color, drawMode, angle, centerX, centerY);
  else
    MemoryImage::BltRotated(src, x, y, srcRect, clipRect, color, drawMode, angle, centerX, centerY);
}

void DDImage::StretchBlt(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                         const Color& color, int drawMode, bool fastStretch) {
  src->mDrawn = true;
  CommitBits();
  if (IsD3DTarget()) return D3D()->StretchBlt(src, destRect, srcRect, &clipRect, color, drawMode, fastStretch, false);
  SurfaceStretchBlt(src, destRect, srcRect, clipRect, color, drawMode, fastStretch, false);
}

void DDImage::StretchBltMirror(Image* src, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                               const Color& color, int drawMode, bool fastStretch) {
  src->mDrawn = true;
  CommitBits();
  if (IsD3DTarget()) return D3D()->StretchBlt(src, destRect, srcRect, &clipRect, color, drawMode, fastStretch, true);
  SurfaceStretchBlt(src, destRect, srcRect, clipRect, color, drawMode, fastStretch, true);
}

void DDImage::BltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
  CommitBits();
  if (IsD3DTarget())
    return D3D()->BltMirror(src, static_cast<float>(x), static_cast<float>(y), srcRect, color, drawMode, false);
  DrawRouted(
      true,
      [&] {
        if (drawMode == 0)
          NormalBltMirror(src, x, y, srcRect, color);
        else if (drawMode == 1)
          AdditiveBltMirror(src, x, y, srcRect, color);
      },
      [&] {
        // An image that has no surface (partly transparent pixels) is drawn in memory.
        src->mDrawn = true;
        std::unique_ptr<MemoryImage> mirrored = MirroredCopy(src, srcRect);
        if (mirrored)
          MemoryImage::Blt(mirrored.get(), x, y, Rect(0, 0, srcRect.width, srcRect.height), color, drawMode);
      });
}

void DDImage::BltMatrix(Image* src, float x, float y, const Matrix3x3& matrix, const Rect& clipRect, const Color& color,
                        int drawMode, const Rect& srcRect, bool blend) {
  src->mDrawn = true;
  if (IsD3DTarget()) return D3D()->BltMatrix(src, &clipRect, color, drawMode, srcRect, matrix, blend, x, y, true);
  DrawRouted(
      true,
      [&] {
        if (int code = FormatCode(mLockedSurfaceDesc))
          BltMatrixHelper(src, x, y, matrix, clipRect, color, drawMode, srcRect, mLockedSurfaceDesc.lpSurface,
                          mLockedSurfaceDesc.lPitch, code, blend);
      },
      [&] { MemoryImage::BltMatrix(src, x, y, matrix, clipRect, color, drawMode, srcRect, blend); });
}

void DDImage::BltTrianglesTex(Image* texture, const TriangleVertex (*triangles)[3], int count, const Rect& clipRect,
                              const Color& color, int drawMode, float tx, float ty, bool blend) {
  texture->mDrawn = true;
  if (IsD3DTarget()) return D3D()->BltTrianglesTex(triangles, count, color, drawMode, texture, tx, ty, blend);
  DrawRouted(
      true,
      [&] {
        if (int code = FormatCode(mLockedSurfaceDesc))
          BltTrianglesTexHelper(texture, triangles, count, clipRect, color, drawMode, mLockedSurfaceDesc.lpSurface,
                                mLockedSurfaceDesc.lPitch, code, tx, ty, blend);
      },
      [&] { MemoryImage::BltTrianglesTex(texture, triangles, count, clipRect, color, drawMode, tx, ty, blend); });
}

}  // namespace Vireo
