// The rectangle fills of DDImage on its locked surface: normal (opaque store
// or blend by the colour's alpha) and additive (through the display's
// saturation tables), one loop per bit count and case. The colour is packed
// once per call; 32-bit pixels come out with 0 in their top byte.

#include <algorithm>
#include <type_traits>

#include "framework/directx/DDImage.h"
#include "framework/directx/DDInterface.h"
#include "framework/directx/SurfaceRaster.h"
#include "framework/directx/SurfaceRules.h"

namespace Vireo {

using namespace SurfaceRaster;

namespace {

// The additive fill of the 8-8-8 layout, a row at a time.
VIREO_SURFACE_CLONES void AddRows888(const Target& t, const Rect& r, u32 packed) {
  for (int y = 0; y < r.height; ++y) AddSaturate888(t.At<u32>(r.x, r.y + y), &packed, 0, r.width);
}

}  // namespace

void DDImage::NormalFillRect(const Rect& rect, const Color& color) {
  OnLockedSurface(*this, true, [&](const Target& t) {
    const u32 c[3] = {C8(color.red), C8(color.green), C8(color.blue)};
    const u32 a = C8(color.alpha);
    ByBitCount(t, [&](auto pixel) {
      using P = decltype(pixel);
      // The 16-bit fill rounds by the mask, so 255 fills the channel; the
      // 32-bit one does not round its opaque colour (255 lands as 254).
      constexpr bool kSixteen = sizeof(P) == 2;
      if (a == 255) {
        u32 packed = 0;
        for (int i = 0; i < 3; ++i) packed |= PackChannel(c[i], t.mask[i], kSixteen ? t.mask[i] : 0);
        // A store that reads nothing: whole rows at once.
        for (int y = 0; y < rect.height; ++y)
          std::fill_n(t.At<P>(rect.x, rect.y + y), std::max(rect.width, 0), static_cast<P>(packed));
        return;
      }
      const u32 p = kSixteen ? 128 : 127;
      u32 source = 0;
      for (int i = 0; i < 3; ++i) source += PackChannel((c[i] * a + p) >> 8, t.mask[i], t.mask[i]);
      const u32 inv = 256 - a;
      const u32 m0 = t.mask[0], m1 = t.mask[1], m2 = t.mask[2];
      const u32 k0 = kSixteen ? m0 : 0, k1 = kSixteen ? m1 : 0, k2 = kSixteen ? m2 : 0;
      ForRect<P>(t, rect, [=](u32 d) {
        return source + ((((d & m0) * inv + k0) >> 8) & m0) + ((((d & m1) * inv + k1) >> 8) & m1) +
               ((((d & m2) * inv + k2) >> 8) & m2);
      });
    });
  });
}

void DDImage::AdditiveFillRect(const Rect& rect, const Color& color) {
  if (mDDInterface == nullptr) return;
  OnLockedSurface(*this, true, [&](const Target& t) {
    const AddTables T(*mDDInterface, t);
    if (!T.valid) return;
    const u32 c[3] = {C8(color.red), C8(color.green), C8(color.blue)};
    const u32 a = C8(color.alpha);
    u32 add[3];
    for (int i = 0; i < 3; ++i) add[i] = ((c[i] * a) / 255) >> (8 - T.width[i]);
    ByBitCount(t, [&](auto pixel) {
      using P = decltype(pixel);
      ByAddLayout(T, [&](auto tables) {
        const u32 a0 = add[0], a1 = add[1], a2 = add[2];
        if constexpr (std::is_same_v<decltype(tables), Tables888> && sizeof(P) == 4) {
          AddRows888(t, rect, a0 << 16 | a1 << 8 | a2);
          return;
        }
        ForRect<P>(t, rect, [=](u32 d) {
          return tables.Put(0, tables.Channel(0, d) + a0) | tables.Put(1, tables.Channel(1, d) + a1) |
                 tables.Put(2, tables.Channel(2, d) + a2);
        });
      });
    });
  });
}

}  // namespace Vireo
