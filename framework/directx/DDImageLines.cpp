// The sloped lines of DDImage on its locked surface: the one-pixel
// Bresenham walk (normal and additive) and the anti-aliased walk with its
// coverage-weighted blend. Horizontal and vertical lines never get here: the
// dispatch turns them into fills.

#include "framework/directx/DDImage.h"
#include "framework/directx/DDInterface.h"
#include "framework/directx/SurfaceRaster.h"
#include "framework/graphics/LineWalk.h"

namespace Vireo {

using namespace SurfaceRaster;

namespace {

// The one-pixel walk stays inside the end points' bounding box; end points
// outside the image (the drawing context never hands in any) draw nothing
// rather than outside it, and no walk starts from a coordinate an int cannot
// hold.
bool EndsInside(double x1, double y1, double x2, double y2, int width, int height) {
  const auto in = [](double v, int n) { return v > -1.0 && v < n; };
  return in(x1, width) && in(x2, width) && in(y1, height) && in(y2, height);
}

}  // namespace

void DDImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
  if (!EndsInside(x1, y1, x2, y2, mWidth, mHeight)) return;
  OnLockedSurface(*this, true, [&](const Target& t) {
    const u32 c[3] = {C8(color.red), C8(color.green), C8(color.blue)};
    const u32 a = C8(color.alpha);
    const u32 m0 = t.mask[0], m1 = t.mask[1], m2 = t.mask[2];
    ByBitCount(t, [&](auto pixel) {
      using P = decltype(pixel);
      const auto walk = [&](auto rule) {
        LineWalk::Walk(x1, y1, x2, y2, true, [&](int x, int y) {
          P* p = t.At<P>(x, y);
          *p = static_cast<P>(rule(*p));
        });
      };
      if (a == 255) {
        u32 packed = 0;
        for (int i = 0; i < 3; ++i) packed |= PackChannel(c[i], t.mask[i], t.mask[i] >> 1);
        walk([=](u32) { return packed; });
        return;
      }
      u32 source = 0;
      for (int i = 0; i < 3; ++i) source += PackChannel((c[i] * a + 128) >> 8, t.mask[i], t.mask[i] >> 1);
      const u32 inv = 256 - a;
      const auto blend = [&](auto M0, auto M1, auto M2) {
        walk([=](u32 d) {
          return source + ((((d & M0) * inv + (M0 >> 1)) >> 8) & M0) + ((((d & M1) * inv + (M1 >> 1)) >> 8) & M1) +
                 ((((d & M2) * inv + (M2 >> 1)) >> 8) & M2);
        });
      };
      // The 8-8-8 layout's masks as constants.
      if (sizeof(P) == 4 && m0 == 0xFF0000 && m1 == 0xFF00 && m2 == 0xFF)
        blend(std::integral_constant<u32, 0xFF0000>{}, std::integral_constant<u32, 0xFF00>{},
              std::integral_constant<u32, 0xFF>{});
      else
        blend(m0, m1, m2);
    });
  });
}

void DDImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
  if (mDDInterface == nullptr || !EndsInside(x1, y1, x2, y2, mWidth, mHeight)) return;
  OnLockedSurface(*this, true, [&](const Target& t) {
    const AddTables T(*mDDInterface, t);
    if (!T.valid) return;
    const u32 c[3] = {C8(color.red), C8(color.green), C8(color.blue)};
    const u32 a = C8(color.alpha);
    u32 add[3];
    for (int i = 0; i < 3; ++i) add[i] = ((c[i] * a) / 255) >> (8 - T.width[i]);
    ByBitCount(t, [&](auto pixel) {
      using P = decltype(pixel);
      LineWalk::Walk(x1, y1, x2, y2, true, [&](int x, int y) {
        P* p = t.At<P>(x, y);
        const u32 d = *p;
        *p = static_cast<P>(T.Put(0, T.Channel(0, d) + add[0]) | T.Put(1, T.Channel(1, d) + add[1]) |
                            T.Put(2, T.Channel(2, d) + add[2]));
      });
    });
  });
}

namespace {

// The coverage-weighted blends of a packed colour s with weight w (0..256).
struct BlendFixed32 {
  u32 operator()(u32 s, u32 d, u32 w) const {
    return ((((s & 0xFF00FF) * w + (d & 0xFF00FF) * (256 - w)) >> 8) & 0xFF00FF) |
           ((((s & 0xFF00) * w + (d & 0xFF00) * (256 - w)) >> 8) & 0xFF00);
  }
};

template <u32 L>
struct BlendSpread {
  u32 operator()(u32 s, u32 d, u32 w) const {
    const u32 a = ((Spread(s, L) * (w >> 3)) >> 5) & L;
    const u32 b = ((Spread(d, L) * ((256 - w) >> 3)) >> 5) & L;
    return (Fold(a) + Fold(b)) & 0xFFFF;
  }
};

struct BlendMasks {
  u32 m[3];
  u32 operator()(u32 s, u32 d, u32 w) const {
    u32 out = 0;
    for (u32 M : m) out |= (((s & M) * w + (d & M) * (256 - w)) >> 8) & M;
    return out;
  }
};

}  // namespace

// The walk itself lives with the software image's; here each pixel, main or
// neighbour, is drawn only inside the image, so a walk that strays past its
// end points (a steep line walking left, ends in one row given the wrong way
// round) writes nothing outside.
void DDImage::NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color) {
  if (!EndsInside(x1, y1, x2, y2, mWidth, mHeight)) return;
  OnLockedSurface(*this, false, [&](const Target& t) {
    const u32 a1 = C8(color.alpha) + 1;
    u32 s = 0;
    for (int i = 0; i < 3; ++i)
      s |= PackChannel(C8(i == 0 ? color.red : i == 1 ? color.green : color.blue), t.mask[i], 0);
    const int width = mWidth, height = mHeight;
    const auto walk = [&](auto pixel, auto blend, auto opaque) {
      using P = decltype(pixel);
      LineWalk::WalkAntiAliased(x1, y1, x2, y2, [&](int x, int y, u32 w) {
        if (x < 0 || x >= width || y < 0 || y >= height) return;
        if constexpr (!decltype(opaque)::value) w = (w * a1) >> 8;
        P* p = t.At<P>(x, y);
        *p = static_cast<P>(blend(s, *p, w));
      });
    };
    const auto draw = [&](auto pixel, auto blend) {
      if (a1 == 256)
        walk(pixel, blend, std::true_type{});
      else
        walk(pixel, blend, std::false_type{});
    };
    if (t.bitCount == 32) {
      draw(u32{}, BlendFixed32{});
    } else if (!BySpreadLayout(t, [&](auto L) { draw(u16{}, BlendSpread<decltype(L)::value>{}); })) {
      if (t.bitCount == 16) draw(u16{}, BlendMasks{{t.mask[0], t.mask[1], t.mask[2]}});
    }
  });
}

// There is no additive anti-aliased rasteriser: a sloped additive
// anti-aliased line draws nothing.
void DDImage::AdditiveDrawLineAA(double, double, double, double, const Color&) {}

}  // namespace Vireo
