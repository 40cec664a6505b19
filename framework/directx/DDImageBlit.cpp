// The unscaled blits of DDImage into its locked surface, plain and mirrored:
// the road choice (straight alpha, DirectDraw copy, plain copy, run walk) and
// every pixel rule. The source's native pixels are premultiplied and already
// in the surface's layout, so an opaque pixel is a store and a translucent
// one one multiply per channel group; its run-length data let whole runs be
// copied or skipped with one class test. Each rule is a small function object
// and each loop a template over the element type, the direction of the
// destination walk, the source form and the rule.

#include <cstring>
#include <type_traits>

#include "framework/directx/DDImage.h"
#include "framework/directx/DDInterface.h"
#include "framework/directx/SurfaceRaster.h"
#include "framework/directx/SurfaceRules.h"
#include "framework/directx/SurfaceSource.h"

namespace Vireo {

using namespace SurfaceRaster;

namespace {

enum class RunClass { Skip, Store, Blend };

// The store of an opaque run of native pixels as they are.
struct StoreNative {
  u32 operator()(u32 s) const { return s; }
};

// Walks the rectangle run by run: the class of a run comes from its first
// pixel; a stored run becomes store(s) pixel by pixel, a blended one
// blend(d, s). Dir -1 moves the destination right to left (the mirrored
// blits) while the source and its run bytes are read left to right.
template <class P, int Dir, class Src, class Classify, class Store, class Blend>
VIREO_SURFACE_CLONES void RunWalk(const Target& t, int x, int y, int w, int h, Src src, const std::uint8_t* runs,
                                  int runPitch, Classify classify, Store store, Blend blend) {
  P* row = t.At<P>(Dir > 0 ? x : x + w - 1, y);
  const std::ptrdiff_t step = t.Step<P>();
  for (int j = 0; j < h; ++j, row += step, src.NextRow(), runs += runPitch) {
    P* __restrict d = row;  // no row of the surface is also the source's memory
    int i = 0;
    while (i < w) {
      const int n = std::min<int>(runs[i], w - i);
      switch (classify(src[i])) {
        case RunClass::Skip: break;
        case RunClass::Store:
          if constexpr (std::is_same_v<Store, StoreNative> && std::is_same_v<P, u32> && Dir > 0 &&
                        std::is_same_v<Src, PixelRows>) {
            const u32* from = src.p + i;
            u32* to = d + i;
            for (int k = 0; k < n; ++k) to[k] = from[k];  // runs are short: a loop beats the call
          } else {
            for (int k = i; k < i + n; ++k) d[Dir * k] = static_cast<P>(store(src[k]));
          }
          break;
        case RunClass::Blend:
          if constexpr (std::is_same_v<Blend, AddWhite<Tables888>> && std::is_same_v<P, u32> && Dir > 0 &&
                        std::is_same_v<Src, PixelRows>) {
            AddSaturate888(d + i, src.p + i, 1, n);
          } else {
            for (int k = i; k < i + n; ++k) d[Dir * k] = static_cast<P>(blend(static_cast<u32>(d[Dir * k]), src[k]));
          }
          break;
      }
      i += n;
    }
  }
}

// Every pixel of the rectangle through rule(d, s), no run data.
template <class P, class Src, class Rule>
VIREO_SURFACE_CLONES void PixelWalk(const Target& t, int x, int y, int w, int h, Src src, Rule rule) {
  P* row = t.At<P>(x, y);
  const std::ptrdiff_t step = t.Step<P>();
  for (int j = 0; j < h; ++j, row += step, src.NextRow()) {
    // No row of the surface is also the source's memory.
    P* __restrict d = row;
    for (int i = 0; i < w; ++i) d[i] = static_cast<P>(rule(static_cast<u32>(d[i]), src[i]));
  }
}

// The three alpha classes of a native pixel; for a colourised blit a run of
// opaque pixels is stored only when the colour is opaque as well.
struct ClassByAlpha {
  bool storeOpaque;
  RunClass operator()(u32 s) const {
    const u32 a = s >> 24;
    if (a == 0) return RunClass::Skip;
    return a == 255 && storeOpaque ? RunClass::Store : RunClass::Blend;
  }
};

// The run walk of the normal blits, for white and for other colours.
template <int Dir, class Src>
void NormalRuns(const Target& t, int x, int y, int w, int h, const Src& src, const std::uint8_t* runs, int runPitch,
                const Color& color) {
  const StoreNative identity;
  if (IsOpaqueWhite(color)) {
    const ClassByAlpha classify{true};
    if (t.bitCount == 32) {
      RunWalk<u32, Dir>(t, x, y, w, h, src, runs, runPitch, classify, identity, WhiteOver32{});
    } else if (!BySpreadLayout(t, [&](auto L) {
                 RunWalk<u16, Dir>(t, x, y, w, h, src, runs, runPitch, classify, identity,
                                   WhiteOverSpread<decltype(L)::value>{});
               })) {
      RunWalk<u16, Dir>(t, x, y, w, h, src, runs, runPitch, classify, identity,
                        WhiteOverMasks{t.mask[0], t.mask[1], t.mask[2]});
    }
    return;
  }
  const u32 ca = C8(color.alpha);
  const u32 c[3] = {C8(color.red) * ca / 255, C8(color.green) * ca / 255, C8(color.blue) * ca / 255};
  const ClassByAlpha classify{ca == 255};
  const auto walk = [&](auto pixel, const auto& rule) {
    using P = decltype(pixel);
    RunWalk<P, Dir>(
        t, x, y, w, h, src, runs, runPitch, classify, [&](u32 s) { return rule.Store(s); },
        [&](u32 d, u32 s) { return rule.Blend(d, s); });
  };
  const bool grey = c[0] == c[1] && c[1] == c[2];
  if (grey && t.bitCount == 32) {
    walk(u32{}, Grey32{c[0], ca});
  } else if (!(grey && BySpreadLayout(t, [&](auto L) { walk(u16{}, GreySpread<decltype(L)::value>{c[0], ca}); }))) {
    const TintMasks rule{{t.mask[0], t.mask[1], t.mask[2]}, {c[0], c[1], c[2]}, ca};
    ByBitCount(t, [&](auto pixel) { walk(pixel, rule); });
  }
}

template <int Dir, class Src>
void AdditiveRuns(const Target& t, const AddTables& T, int x, int y, int w, int h, const Src& src,
                  const std::uint8_t* runs, int runPitch, const Color& color) {
  const auto classify = [](u32 s) { return (s & 0xFFFFFF) == 0 ? RunClass::Skip : RunClass::Blend; };
  const StoreNative identity;
  const auto walk = [&](const auto& rule) {
    ByBitCount(t, [&](auto pixel) {
      RunWalk<decltype(pixel), Dir>(t, x, y, w, h, src, runs, runPitch, classify, identity, rule);
    });
  };
  ByAddLayout(T, [&](auto tables) {
    if (IsOpaqueWhite(color)) {
      walk(AddWhite<decltype(tables)>{tables});
    } else {
      const u32 ca = C8(color.alpha);
      walk(AddTinted<decltype(tables)>{
          tables, {C8(color.red) * ca / 255, C8(color.green) * ca / 255, C8(color.blue) * ca / 255}});
    }
  });
}

}  // namespace

void DDImage::NormalBlt(Image* image, int x, int y, const Rect& srcRect, const Color& color) {
  image->mDrawn = true;
  auto* src = dynamic_cast<MemoryImage*>(image);
  if (src == nullptr) return;
  auto* ddSrc = dynamic_cast<DDImage*>(image);
  const bool sourceSurface = ddSrc != nullptr && ddSrc->mSurface != nullptr;
  src->CommitBits();
  if (!Inside(srcRect, src->mWidth, src->mHeight) ||
      !Inside(Rect(x, y, srcRect.width, srcRect.height), mWidth, mHeight))
    return;
  const int w = srcRect.width, h = srcRect.height;
  const bool white = IsOpaqueWhite(color);

  if (src->mVolatile && !sourceSurface && !mNoLock && white) {
    // Straight alpha: the plain pixels, every one blended.
    OnLockedSurface(*this, true, [&](const Target& t) {
      WithPlain(*src, srcRect, [&](auto rows) {
        if (t.bitCount == 32) {
          if (gStandardColorOrder)
            PixelWalk<u32>(t, x, y, w, h, rows, Straight32{});
          else
            PixelWalk<u32>(t, x, y, w, h, rows, StraightMasks32{{t.mask[0], t.mask[1], t.mask[2]}});
        } else if (!(gStandardColorOrder && BySpreadLayout(t, [&](auto L) {
                       PixelWalk<u16>(t, x, y, w, h, rows, StraightSpread<decltype(L)::value>{});
                     }))) {
          if (t.bitCount == 16) PixelWalk<u16>(t, x, y, w, h, rows, StraightMasks16{{t.mask[0], t.mask[1], t.mask[2]}});
        }
      });
    });
    return;
  }

  if (!src->mHasAlpha && white) {
    if (sourceSurface && (mVideoMemory || !ddSrc->mVideoMemory)) {
      // Surface to surface: DirectDraw copies, the colour key marking the
      // transparent pixels. It draws also while software drawing is off.
      IDirectDrawSurface* dest = GetSurface();
      if (dest == nullptr) return;
      if (mLockCount > 0) mSurface->Unlock(nullptr);
      DDBLTFX fx{};
      fx.dwSize = sizeof(fx);
      const DWORD flags = DDBLT_WAIT | (src->mHasTrans ? DDBLT_KEYSRC : 0);
      RECT to{x, y, x + w, y + h};
      RECT from{srcRect.x, srcRect.y, srcRect.x + w, srcRect.y + h};
      dest->Blt(&to, ddSrc->mSurface, &from, flags, &fx);
      if (mLockCount > 0) mSurface->Lock(nullptr, &mLockedSurfaceDesc, DDLOCK_WAIT, nullptr);
      return;
    }
    // The copy road: opaque pixels stored, transparent ones (if any) kept.
    // With transparent pixels the rows go through the alpha runs, which
    // store and skip the same pixels a run at a time (a source without
    // translucent pixels has no run to blend).
    const bool keyed = src->mHasTrans;
    OnLockedSurface(*this, true, [&](const Target& t) {
      WithNative(*src, mDDInterface, srcRect, [&](auto rows) {
        if (keyed) {
          NormalRuns<1>(t, x, y, w, h, rows, src->GetRLAlphaData() + Corner(*src, srcRect), src->mWidth, color);
          return;
        }
        ByBitCount(t, [&](auto pixel) {
          using P = decltype(pixel);
          PixelWalk<P>(t, x, y, w, h, rows, [](u32, u32 s) { return s; });
        });
      });
    });
    return;
  }

  OnLockedSurface(*this, true, [&](const Target& t) {
    WithNative(*src, mDDInterface, srcRect, [&](auto rows) {
      const std::uint8_t* runs = src->GetRLAlphaData() + Corner(*src, srcRect);
      NormalRuns<1>(t, x, y, w, h, rows, runs, src->mWidth, color);
    });
  });
}

void DDImage::NormalBltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color) {
  image->mDrawn = true;
  auto* src = dynamic_cast<MemoryImage*>(image);
  if (src == nullptr) return;
  src->CommitBits();
  if (!Inside(srcRect, src->mWidth, src->mHeight) ||
      !Inside(Rect(x, y, srcRect.width, srcRect.height), mWidth, mHeight))
    return;
  OnLockedSurface(*this, true, [&](const Target& t) {
    WithNative(*src, mDDInterface, srcRect, [&](auto rows) {
      const std::uint8_t* runs = src->GetRLAlphaData() + Corner(*src, srcRect);
      NormalRuns<-1>(t, x, y, srcRect.width, srcRect.height, rows, runs, src->mWidth, color);
    });
  });
}

// The additive blits, plain and mirrored: black runs skipped, every other
// pixel added through the saturation tables.
static void AdditiveBltInto(DDImage& dest, Image* image, int x, int y, const Rect& srcRect, const Color& color,
                            bool mirror) {
  image->mDrawn = true;
  if (dest.mNoLock || dest.mDDInterface == nullptr) return;
  auto* src = dynamic_cast<MemoryImage*>(image);
  if (src == nullptr) return;
  if (!Inside(srcRect, src->mWidth, src->mHeight) ||
      !Inside(Rect(x, y, srcRect.width, srcRect.height), dest.mWidth, dest.mHeight))
    return;
  OnLockedSurface(dest, true, [&](const Target& t) {
    const AddTables T(*dest.mDDInterface, t);
    if (!T.valid) return;
    WithNative(*src, dest.mDDInterface, srcRect, [&](auto rows) {
      src->CommitBits();
      const std::uint8_t* runs = src->GetRLAdditiveData(dest.mDDInterface) + Corner(*src, srcRect);
      if (mirror)
        AdditiveRuns<-1>(t, T, x, y, srcRect.width, srcRect.height, rows, runs, src->mWidth, color);
      else
        AdditiveRuns<1>(t, T, x, y, srcRect.width, srcRect.height, rows, runs, src->mWidth, color);
    });
  });
}

void DDImage::AdditiveBlt(Image* src, int x, int y, const Rect& srcRect, const Color& color) {
  AdditiveBltInto(*this, src, x, y, srcRect, color, false);
}

void DDImage::AdditiveBltMirror(Image* src, int x, int y, const Rect& srcRect, const Color& color) {
  AdditiveBltInto(*this, src, x, y, srcRect, color, true);
}

}  // namespace Vireo
