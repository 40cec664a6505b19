// The stretched blits of DDImage, plain and mirrored: the road choice
// (DirectDraw's own stretch, the nearest-pixel stretch into the locked
// surface, the filtered stretch made in a temporary image and then blitted,
// or the software image's stretch on the memory pixels) and the nearest-pixel
// loops on 16.16 steps, one per element type, direction, source form and rule.

#include <memory>

#include "framework/directx/DDImage.h"
#include "framework/directx/DDImageMirror.h"
#include "framework/directx/DDInterface.h"
#include "framework/directx/SurfaceRaster.h"
#include "framework/directx/SurfaceRules.h"
#include "framework/directx/SurfaceSource.h"
#include "framework/graphics/Graphics.h"

namespace Vireo {

using namespace SurfaceRaster;

namespace {

// The four rules of the stretch, each with the source values it skips: a
// pixel of alpha 0 (scaled by the colour's alpha when colourised) in normal
// mode, a native value of 0 in additive mode.
template <class Over>
struct NearestWhite {
  Over rule;
  bool Skip(u32 s) const { return (s >> 24) == 0; }
  u32 operator()(u32 d, u32 s) const { return rule(d, s); }
};
struct NearestTinted {
  TintMasks rule;
  bool Skip(u32 s) const { return (s >> 24) * rule.ca / 255 == 0; }
  u32 operator()(u32 d, u32 s) const { return rule.Blend(d, s); }
};
template <class Add>
struct NearestAdd {
  Add rule;
  bool Skip(u32 s) const { return s == 0; }
  u32 operator()(u32 d, u32 s) const { return rule(d, s); }
};

// Every destination pixel of d samples the source at its left and top edge:
// u from fx, recomputed for each row, v from fy, both advanced by steps
// truncated toward zero, so no sample reaches past the fractional source
// rectangle.
template <class P, int Dir, class Src, class Rule>
VIREO_SURFACE_CLONES void NearestRows(const Target& t, const Rect& d, const Src& src, const FRect& f, Rule rule) {
  // Positions are 16.16 in 32 bits (sources narrower and lower than 32768
  // pixels), stepped without wrapping: they start at 0 or more and end
  // inside the source.
  u32 v = static_cast<u32>(f.y * 65536.0);
  const u32 du = static_cast<u32>(f.width * 65536.0 / d.width);
  const u32 dv = static_cast<u32>(f.height * 65536.0 / d.height);
  const u32 u0 = static_cast<u32>(f.x * 65536.0);
  P* row = t.At<P>(Dir > 0 ? d.x : d.x + d.width - 1, d.y);
  const std::ptrdiff_t step = t.Step<P>();
  const int width = d.width, height = d.height;  // held, so the loops know their counts
  for (int j = 0; j < height; ++j, row += step, v += dv) {
    const auto sourceRow = src.Row(static_cast<std::ptrdiff_t>(v >> 16));
    u32 u = u0;
    P* __restrict q = row;
    // Every pixel is stored, a skipped one unchanged: a select rather than a
    // branch, so that the loop vectorises.
    for (int i = 0; i < width; ++i, u += du) {
      const u32 s = sourceRow[u >> 16];
      const u32 old = static_cast<u32>(q[Dir * i]);
      q[Dir * i] = static_cast<P>(rule.Skip(s) ? old : rule(old, s));
    }
  }
}

template <int Dir, class Src>
void NearestStretch(const Target& t, const DDInterface& display, const Rect& d, const Src& src, const FRect& f,
                    const Color& color, int drawMode) {
  const u32 ca = C8(color.alpha);
  const u32 k[3] = {C8(color.red) * ca / 255, C8(color.green) * ca / 255, C8(color.blue) * ca / 255};
  const bool white = IsOpaqueWhite(color);
  ByBitCount(t, [&](auto pixel) {
    using P = decltype(pixel);
    if (drawMode == Graphics::DRAWMODE_NORMAL) {
      // On the 8-8-8 layout the per-mask sum is the two-group blend: red and
      // blue products stay apart in one multiply.
      if (white && sizeof(P) == 4 && t.mask[0] == 0xFF0000 && t.mask[1] == 0xFF00 && t.mask[2] == 0xFF)
        NearestRows<P, Dir>(t, d, src, f, NearestWhite<WhiteOver32>{{}});
      else if (white)
        NearestRows<P, Dir>(t, d, src, f, NearestWhite<WhiteOverMasks>{{t.mask[0], t.mask[1], t.mask[2]}});
      else
        NearestRows<P, Dir>(t, d, src, f, NearestTinted{{{t.mask[0], t.mask[1], t.mask[2]}, {k[0], k[1], k[2]}, ca}});
      return;
    }
    const AddTables T(display, t);
    if (!T.valid) return;
    ByAddLayout(T, [&](auto tables) {
      using X = decltype(tables);
      if (white)
        NearestRows<P, Dir>(t, d, src, f, NearestAdd<AddWhite<X>>{{tables}});
      else
        NearestRows<P, Dir>(t, d, src, f, NearestAdd<AddTinted<X>>{{tables, {k[0], k[1], k[2]}}});
    });
  });
}

}  // namespace

void DDImage::SurfaceStretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                                const Color& color, int drawMode, bool fastStretch, bool mirror) {
  auto* src = dynamic_cast<MemoryImage*>(image);
  auto* ddSrc = dynamic_cast<DDImage*>(image);
  FRect f;
  Rect d;
  const bool mapped = mirror ? GetStretchBltMirrorRects(srcRect, clipRect, destRect, &f, &d)
                             : GetStretchBltRects(srcRect, clipRect, destRect, &f, &d);
  if (!mapped) return;
  const bool white = IsOpaqueWhite(color);

  if (!mirror && !fastStretch) {
    // Filtered: the software image's resampler, then the unscaled blit,
    // which applies the colour and the mode once.
    if (mHasAlpha || mHasTrans || (mDDInterface != nullptr && mDDInterface->mIs3D)) {
      MemoryImage::StretchBlt(image, destRect, srcRect, clipRect, color, drawMode, fastStretch);
      return;
    }
    if (d.width <= 0 || d.height <= 0) return;
    MemoryImage temp(mApp);
    if (!temp.Create(d.width, d.height)) return;
    // The destination moved with the clipped rectangle maps onto the same
    // fractional source rectangle.
    temp.StretchBlt(image, Rect(destRect.x - d.x, destRect.y - d.y, destRect.width, destRect.height), srcRect,
                    Rect(0, 0, d.width, d.height), Color::White, 0, false);
    Blt(&temp, d.x, d.y, Rect(0, 0, d.width, d.height), color, drawMode);
    DeleteNonSurfaceData();
    return;
  }

  if (!mirror && ddSrc != nullptr && white && drawMode == Graphics::DRAWMODE_NORMAL && !ddSrc->mHasAlpha &&
      ddSrc->GetSurface() != nullptr) {
    // DirectDraw stretches surface to surface, with the source's key.
    if (IDirectDrawSurface* dest = GetSurface()) {
      DDBLTFX fx{};
      fx.dwSize = sizeof(fx);
      const DWORD flags = DDBLT_WAIT | (ddSrc->mHasTrans ? DDBLT_KEYSRC : 0);
      RECT to{d.x, d.y, d.x + d.width, d.y + d.height};
      RECT from{static_cast<LONG>(f.x), static_cast<LONG>(f.y), static_cast<LONG>(f.x + f.width),
                static_cast<LONG>(f.y + f.height)};
      if (mLockCount > 0) mSurface->Unlock(nullptr);
      dest->Blt(&to, ddSrc->mSurface, &from, flags, &fx);
      if (mLockCount > 0 && FAILED(mSurface->Lock(nullptr, &mLockedSurfaceDesc, DDLOCK_WAIT, nullptr))) return;
    }
    DeleteNonSurfaceData();
    return;
  }

  if (src == nullptr) {
    DeleteNonSurfaceData();
    return;
  }
  src->CommitBits();
  if (!Inside(srcRect, src->mWidth, src->mHeight) || !Inside(d, mWidth, mHeight) || d.width <= 0 || d.height <= 0)
    return;
  switch (ChooseRoute(true)) {
    case Route::Surface:
      OnLockedSurface(*this, false, [&](const Target& t) {
        if (mDDInterface == nullptr) return;
        WithNative(*src, mDDInterface, Rect(0, 0, src->mWidth, src->mHeight), [&](auto rows) {
          if (mirror)
            NearestStretch<-1>(t, *mDDInterface, d, rows, f, color, drawMode);
          else
            NearestStretch<1>(t, *mDDInterface, d, rows, f, color, drawMode);
        });
      });
      UnlockSurface();
      DeleteNonSurfaceData();
      break;
    case Route::Memory:
      // No surface can be made for this image: its memory pixels take the
      // drawing instead.
      if (!mirror) {
        MemoryImage::StretchBlt(image, destRect, srcRect, clipRect, color, drawMode, fastStretch);
      } else if (std::unique_ptr<MemoryImage> flipped = MirroredCopy(image, srcRect)) {
        MemoryImage::StretchBlt(flipped.get(), destRect, Rect(0, 0, srcRect.width, srcRect.height), clipRect, color,
                                drawMode, fastStretch);
      }
      break;
    case Route::None: break;
  }
}

}  // namespace Vireo
