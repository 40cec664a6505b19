// The rotated blit of DDImage into its locked surface (also its blit at a
// fractional position, which is the rotated blit at angle 0): inverse mapping
// of every destination pixel's corner into the source in 16.16 steps, a span
// per row kept wholly inside the source so that the loop tests nothing, and
// a bilinear sample whose weights carry the texels' alpha. One loop per
// element type, source form and member (the pixel rule).

#include <cmath>

#include "framework/directx/DDImage.h"
#include "framework/directx/DDInterface.h"
#include "framework/directx/SurfaceRaster.h"
#include "framework/directx/SurfaceRules.h"
#include "framework/directx/SurfaceSource.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/RotatedSpan.h"

namespace Vireo {

using namespace SurfaceRaster;

namespace {

using i64 = long long;

// One bilinear sample: the four texels and their alpha-weighted weights.
struct Sample {
  u32 c00, c10, c01, c11;
  // Weights already multiplied by texel alpha. They total 255 at most, so 256 - A() is at least 1
  // and Sum fits 32 bits even for red.
  u32 a00, a10, a01, a11;
  u32 A() const { return a00 + a10 + a01 + a11; }
  u32 Sum(u32 L) const { return (c00 & L) * a00 + (c10 & L) * a10 + (c01 & L) * a01 + (c11 & L) * a11; }
  // Scales the weights, not the colours, so A() and Sum fall together: alpha 128 turns a weight of
  // 200 into 100.
  void Scale(u32 alpha) {
    a00 = (a00 * alpha) >> 8;
    a10 = (a10 * alpha) >> 8;
    a01 = (a01 * alpha) >> 8;
    a11 = (a11 * alpha) >> 8;
  }
};

// u and v are 16.16 positions within the source rectangle; the caller must keep tx + 1 and ty + 1
// inside it too.
template <class Src>
inline Sample TakeSample(const Src& src, i64 u, i64 v) {
  const std::ptrdiff_t tx = static_cast<std::ptrdiff_t>(u >> 16), ty = static_cast<std::ptrdiff_t>(v >> 16);
  // The odd fraction stays in 1..65535, so no product below reaches 2^32, where 0x10000 * 0x10000
  // would wrap to 0. In return, an opaque texel at a whole position weighs 254, not 255.
  const u32 fx = static_cast<u32>(u & 0xFFFE) + 1, fy = static_cast<u32>(v & 0xFFFE) + 1;
  Sample s;
  s.c00 = src.At(tx, ty);
  s.c10 = src.At(tx + 1, ty);
  s.c01 = src.At(tx, ty + 1);
  s.c11 = src.At(tx + 1, ty + 1);
  s.a00 = ((s.c00 >> 24) * (((0x10000 - fx) * (0x10000 - fy)) >> 16)) >> 16;
  s.a10 = ((s.c10 >> 24) * (((0x10000 - fy) * fx) >> 16)) >> 16;
  s.a01 = ((s.c01 >> 24) * (((0x10000 - fx) * fy) >> 16)) >> 16;
  s.a11 = ((s.c11 >> 24) * ((fx * fy) >> 16)) >> 16;
  return s;
}

constexpr u32 kLR = 0x00FF0000, kLG = 0x0000FF00, kLB = 0x000000FF;

// The channel shapes of the surface as the members read them: masks M,
// shifts S and the shifts K that take a filtered sum down to the channel's
// width.
struct Shapes {
  u32 m[3];
  int s[3];
  // Red's sum ends at bit 31, green's at 23 and blue's at 15, so 5-6-5 takes shifts of 27, 18 and
  // 11.
  int k[3];
  Shapes(const Target& t, const DDInterface& d)
      : m{t.mask[0], t.mask[1], t.mask[2]},
        s{d.mRedShift, d.mGreenShift, d.mBlueShift},
        k{32 - d.mRedBits, 24 - d.mGreenBits, 16 - d.mBlueBits} {}
};

struct GenericNormal {
  Shapes sh;
  u32 operator()(u32 d, const Sample& x) const {
    const u32 inv = 256 - x.A();
    const u32 L[3] = {kLR, kLG, kLB};
    u32 out = 0;
    // Both terms round down and their weights total 256, so no channel carries into the next. A
    // 5-bit 31 under texels of 255 with A() 128 gives 15 + 15 = 30.
    for (int c = 0; c < 3; ++c) out |= ((((d & sh.m[c]) * inv) >> 8) & sh.m[c]) + ((x.Sum(L[c]) >> sh.k[c]) << sh.s[c]);
    return out;
  }
};

struct ColourisedNormal {
  Shapes sh;
  u32 alpha, comp[3];
  u32 operator()(u32 d, Sample x) const {
    // Must precede inv, which depends on the scaled weights; the sample is passed by value because
    // it changes here.
    x.Scale(alpha);
    const u32 inv = 256 - x.A();
    const u32 L[3] = {kLR, kLG, kLB};
    u32 out = 0;
    // The sum drops 8 bits before the tint multiplies it, or red would overflow. With comp + 1,
    // 255 becomes a factor of 256 and 127 becomes 128, a half.
    for (int c = 0; c < 3; ++c)
      out |= ((((d & sh.m[c]) * inv) >> 8) & sh.m[c]) + ((((x.Sum(L[c]) >> 8) * (comp[c] + 1)) >> sh.k[c]) << sh.s[c]);
    return out;
  }
};

template <u32 L>
struct SpreadNormal {
  u32 operator()(u32 d, const Sample& x) const {
    const u32 dd = Spread(d, L);
    // A weight of 0..32 lets each product fit the gap above its channel. A fully transparent
    // sample gives 32, which leaves the destination unchanged.
    const u32 k = (256 - x.A()) >> 3;
    const u32 rb = (x.c00 & 0x00FF00FF) * x.a00 + (x.c10 & 0x00FF00FF) * x.a10 + (x.c01 & 0x00FF00FF) * x.a01 +
                   (x.c11 & 0x00FF00FF) * x.a11;
    // Blue adds up in the low half and red in the high half without meeting, as 255 * 255 is below
    // 65536. The top byte of each sum forms an 8-8-8 colour already multiplied by alpha.
    const u32 s = ((rb & 0xFF00FF00) | (x.Sum(kLG) & 0x00FF0000)) >> 8;
    const u32 source = L == kSpread565 ? ((s & 0xFC00) << 11) + ((s >> 8) & 0xF800) + ((s >> 3) & 0x1F)
                                       : ((s & 0xF800) << 10) + ((s >> 9) & 0x7C00) + ((s >> 3) & 0x1F);
    const u32 r = (((dd * k) >> 5) & L) + source;
    // Folds green down from the upper half; the cast to P in RotateRows drops what remains above.
    return r | (r >> 16);
  }
};

struct Normal32 {
  u32 operator()(u32 d, const Sample& x) const {
    const u32 inv = 256 - x.A();
    const u32 rb = (x.c00 & 0x00FF00FF) * x.a00 + (x.c10 & 0x00FF00FF) * x.a10 + (x.c01 & 0x00FF00FF) * x.a01 +
                   (x.c11 & 0x00FF00FF) * x.a11;
    // An opaque 200 over 100 at a whole position: 200 * 254 is cut to 50688, 100 * 2 is added, and
    // the shift gives 198.
    return ((((d & 0x00FF00FF) * inv + (rb & 0xFF00FF00)) >> 8) & 0x00FF00FF) |
           ((((d & 0x0000FF00) * inv + (x.Sum(kLG) & 0x00FF0000)) >> 8) & 0x0000FF00);
  }
};

struct Additive {
  const AddTables* T;
  Shapes sh;
  u32 r, g, b;  // the colour premultiplied by its alpha
  u32 operator()(u32 d, const Sample& x) const {
    // Red's sum reaches the top bit, so it is shifted before the multiply; green and blue have 8
    // bits to spare and shift once, afterwards.
    const u32 R = T->table[0][T->Channel(0, d) + (((x.Sum(kLR) >> sh.k[0]) * r) >> 8)];
    const u32 G = T->table[1][T->Channel(1, d) + ((x.Sum(kLG) * g) >> (sh.k[1] + 8))];
    const u32 B = T->table[2][T->Channel(2, d) + ((x.Sum(kLB) * b) >> (sh.k[2] + 8))];
    return (R << T->shift[0]) | (G << T->shift[1]) | (B << T->shift[2]);
  }
};

template <class P, class Src, class Rule>
VIREO_SURFACE_CLONES void RotateRows(const Target& t, const Src& src, int w, int h, const FRect& D, double angle,
                                     float x, float y, float cx, float cy, const Rule& rule) {
  const double c = std::cos(angle), s = std::sin(angle);
  const i64 du = static_cast<i64>(c * 65536.0), dv = static_cast<i64>(s * 65536.0);
  const int left = static_cast<int>(D.x), top = static_cast<int>(D.y);
  const i64 lastColumn = static_cast<i64>(D.width - 1.0);
  for (int i = 0; i < D.height; ++i) {
    const float dx = static_cast<float>(left) - cx - x;
    const float dy = static_cast<float>(top + i) - cy - y;
    // Turns the pixel's offset from the centre back into the source: at a quarter turn, one pixel
    // right of the centre reads one texel below it.
    i64 u = RotatedSpan::ToFixed(dx * c - dy * s + cx);
    i64 v = RotatedSpan::ToFixed(dy * c + dx * s + cy);
    i64 first = 0, last = lastColumn;
    // Cuts the columns by u, then by v; a row left with none is skipped.
    if (!RotatedSpan::Narrow(u, du, w, false, first, last) || !RotatedSpan::Narrow(v, dv, h, true, first, last) ||
        first > last)
      continue;
    // u and v belonged to column 0 and must move to the first kept column.
    u += first * du;
    v += first * dv;
    P* __restrict p = t.At<P>(left, top + i);
    if (du == 0x10000 && dv == 0) {
      // Unrotated (a blit at a fractional position): every sample of the row
      // has the same fractions and the next texels, so the weights are
      // computed once for the row, with the same products as TakeSample.
      const u32 fx = static_cast<u32>(u & 0xFFFE) + 1, fy = static_cast<u32>(v & 0xFFFE) + 1;
      const u32 w00 = ((0x10000 - fx) * (0x10000 - fy)) >> 16, w10 = ((0x10000 - fy) * fx) >> 16;
      const u32 w01 = ((0x10000 - fx) * fy) >> 16, w11 = (fx * fy) >> 16;
      const std::ptrdiff_t ty = static_cast<std::ptrdiff_t>(v >> 16);
      const auto row0 = src.Row(ty), row1 = src.Row(ty + 1);
      // j starts at first, so first is taken off: with first 3 and u in texel 5, tx is 2 and j = 3
      // reads 5.
      const std::ptrdiff_t tx = static_cast<std::ptrdiff_t>(u >> 16) - static_cast<std::ptrdiff_t>(first);
      for (i64 j = first; j <= last; ++j) {
        const std::ptrdiff_t c = tx + static_cast<std::ptrdiff_t>(j);
        Sample x;
        x.c00 = row0[c];
        x.c10 = row0[c + 1];
        x.c01 = row1[c];
        x.c11 = row1[c + 1];
        x.a00 = ((x.c00 >> 24) * w00) >> 16;
        x.a10 = ((x.c10 >> 24) * w10) >> 16;
        x.a01 = ((x.c01 >> 24) * w01) >> 16;
        x.a11 = ((x.c11 >> 24) * w11) >> 16;
        p[j] = static_cast<P>(rule(static_cast<u32>(p[j]), x));
      }
      continue;
    }
    for (i64 j = first; j <= last; ++j, u += du, v += dv)
      p[j] = static_cast<P>(rule(static_cast<u32>(p[j]), TakeSample(src, u, v)));
  }
}

}  // namespace

void DDImage::SurfaceBltRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                                const Color& color, int drawMode, double angle, float centerX, float centerY) {
  FRect D;
  // The bounds call gets copies, so x and y reach RotateRows as passed.
  float bx = x, by = y;
  const Rect clip = clipRect.Intersection(Rect(0, 0, mWidth, mHeight));
  if (!GetRotatedBltBounds(&bx, &by, srcRect, clip, angle, &D, centerX, centerY)) return;
  auto* src = dynamic_cast<MemoryImage*>(image);
  if (src == nullptr) {
    DeleteNonSurfaceData();
    return;
  }
  src->CommitBits();
  // Each sample reads a right and a lower neighbour, hence the minimum of 2.
  if (!Inside(srcRect, src->mWidth, src->mHeight) || srcRect.width < 2 || srcRect.height < 2 || mDDInterface == nullptr)
    return;
  if (GetSurface() == nullptr) {
    // No surface can be made for this image: its memory pixels take the
    // drawing instead.
    if (mSurface == nullptr && GetBits() != nullptr)
      MemoryImage::BltRotated(image, x, y, srcRect, clipRect, color, drawMode, angle, centerX, centerY);
    // With mSurface still set, or without memory pixels, nothing is drawn.
    return;
  }
  const DDInterface& display = *mDDInterface;
  const u32 ca = C8(color.alpha);
  const u32 comp[3] = {C8(color.red), C8(color.green), C8(color.blue)};
  const bool white = IsOpaqueWhite(color);
  const int w = srcRect.width, h = srcRect.height;
  if (!OnLockedSurface(*this, false, [&](const Target& t) {
        const Shapes shapes(t, display);
        const auto draw = [&](auto pixel, const auto& rule) {
          using P = decltype(pixel);
          WithPlain(*src, srcRect,
                    [&](auto rows) { RotateRows<P>(t, rows, w, h, D, angle, x, y, centerX, centerY, rule); });
        };
        ByBitCount(t, [&](auto pixel) {
          using P = decltype(pixel);
          // Every mode but normal is additive. The colour is multiplied by its alpha once here:
          // 128 at alpha 128 adds as 64.
          if (drawMode != Graphics::DRAWMODE_NORMAL) {
            const AddTables T(display, t);
            if (T.valid) draw(pixel, Additive{&T, shapes, comp[0] * ca / 255, comp[1] * ca / 255, comp[2] * ca / 255});
          } else if (!white) {
            // Tested before the layout, since this rule works from the masks and serves every
            // layout.
            draw(pixel, ColourisedNormal{shapes, ca, {comp[0], comp[1], comp[2]}});
          } else if (!gStandardColorOrder) {
            // Must come before the two rules below, which fix red above green above blue.
            draw(pixel, GenericNormal{shapes});
          } else if constexpr (sizeof(P) == 4) {
            draw(pixel, Normal32{});
          } else if (!BySpreadLayout(t, [&](auto L) { draw(pixel, SpreadNormal<decltype(L)::value>{}); })) {
            draw(pixel, GenericNormal{shapes});
          }
        });
      }))
    return;
  // Reached only when OnLockedSurface returned true; otherwise the non-surface data is kept.
  DeleteNonSurfaceData();
}

}  // namespace Vireo
