#pragma once
// The pixel rules of the surface blits and stretches, one function object
// each: d is the destination pixel, s the source value (a native pixel,
// premultiplied and in the surface's layout, alpha in bits 24 to 31, except
// for the straight-alpha rules, which take plain ARGB pixels). A rule's
// result is stored cut to the element size, so a 16-bit rule may leave the
// source's upper bits in it. Used only inside framework/directx.

#include <cstring>

#include "framework/directx/SurfaceRaster.h"

namespace Vireo::SurfaceRaster {

constexpr u32 kRB = 0x00FF00FF;
constexpr u32 kG = 0x0000FF00;

// Opaque white: the premultiplied source is added onto the destination
// scaled by the source's remaining share.
template <u32 L>
struct WhiteOverSpread {
  u32 operator()(u32 d, u32 s) const {
    return Fold(((Spread(d, L) * ((256 - (s >> 24)) >> 3)) >> 5) & L) + (s & 0xFFFF);
  }
};
struct WhiteOverMasks {
  u32 m0, m1, m2;
  u32 operator()(u32 d, u32 s) const {
    const u32 ia = 256 - (s >> 24);
    return ((((d & m0) * ia) >> 8) & m0) + ((((d & m1) * ia) >> 8) & m1) + ((((d & m2) * ia) >> 8) & m2) + s;
  }
};
struct WhiteOver32 {
  u32 operator()(u32 d, u32 s) const {
    const u32 ia = 256 - (s >> 24);
    return ((((d & kRB) * ia) >> 8) & kRB) + ((((d & kG) * ia) >> 8) & kG) + s;
  }
};

// A colour (ca its alpha, c its premultiplied components): a' = a * ca / 255.
inline u32 ScaledInverse(u32 s, u32 ca) { return 256 - (s >> 24) * ca / 255; }

template <u32 L>
struct GreySpread {
  u32 c, ca;
  u32 Store(u32 s) const { return Fold(((Spread(s & 0xFFFF, L) * (c >> 3)) >> 5) & L); }
  u32 Blend(u32 d, u32 s) const {
    return Fold(((Spread(d, L) * (ScaledInverse(s, ca) >> 3) + Spread(s & 0xFFFF, L) * (c >> 3)) >> 5) & L);
  }
};
struct Grey32 {
  u32 c, ca;
  u32 Store(u32 s) const { return ((((s & kRB) * c) >> 8) & kRB) + ((((s & kG) * c) >> 8) & kG); }
  u32 Blend(u32 d, u32 s) const {
    const u32 ia = ScaledInverse(s, ca);
    return (((((d & kRB) * ia) + ((s & kRB) * c)) >> 8) & kRB) + (((((d & kG) * ia) + ((s & kG) * c)) >> 8) & kG);
  }
};
struct TintMasks {
  u32 m[3], c[3], ca;
  u32 Store(u32 s) const {
    return ((((s & m[0]) * c[0]) >> 8) & m[0]) + ((((s & m[1]) * c[1]) >> 8) & m[1]) +
           ((((s & m[2]) * c[2]) >> 8) & m[2]);
  }
  u32 Blend(u32 d, u32 s) const {
    const u32 ia = ScaledInverse(s, ca);
    return (((((d & m[0]) * ia) + ((s & m[0]) * c[0])) >> 8) & m[0]) +
           (((((d & m[1]) * ia) + ((s & m[1]) * c[1])) >> 8) & m[1]) +
           (((((d & m[2]) * ia) + ((s & m[2]) * c[2])) >> 8) & m[2]);
  }
};

// The straight-alpha road: plain ARGB pixels blended by their own alpha.
template <u32 L>
struct StraightSpread {
  u32 operator()(u32 d, u32 s) const {
    const u32 sp = L == kSpread565 ? ((s & 0xFC00) << 11) + ((s >> 8) & 0xF800) + ((s >> 3) & 0x1F)
                                   : ((s & 0xF800) << 10) + ((s >> 9) & 0x7C00) + ((s >> 3) & 0x1F);
    const u32 dp = Spread(d, L);
    return Fold(((((sp - dp) * (s >> 27)) >> 5) + dp) & L);
  }
};
struct StraightMasks16 {
  u32 m[3];  // red, green, blue
  u32 operator()(u32 d, u32 s) const {
    const u32 a = s >> 24, ia = 256 - a;
    u32 out = 0;
    for (int c = 0; c < 3; ++c) {
      const u32 v = (s >> (16 - 8 * c)) & 0xFF, M = m[c];
      out += ((((v * a * M) >> 8) + (d & M) * ia + (M >> 1)) >> 8) & M;
    }
    return out;
  }
};
struct StraightMasks32 {
  u32 m[3];
  u32 operator()(u32 d, u32 s) const {
    const u32 a = s >> 24, ia = 256 - a;
    u32 out = 0;
    for (int c = 0; c < 3; ++c) {
      const u32 v = (s >> (16 - 8 * c)) & 0xFF, M = m[c];
      out += (((((v * a) >> 8) * M) + (d & M) * ia + (M >> 1)) >> 8) & M;
    }
    return out;
  }
};
struct Straight32 {
  u32 operator()(u32 d, u32 s) const {
    const u32 a = s >> 24;
    const u32 rb = (((((s & kRB) - (d & kRB)) * a) >> 8) + (d & kRB)) & kRB;
    const u32 gg = (((((s & kG) - (d & kG)) * a) >> 8) + (d & kG)) & kG;
    return rb | gg;
  }
};

// Additive: each channel of the native source added through the tables,
// scaled by the premultiplied colour unless it is opaque white.
// Tables is AddTables or one of the fixed layouts.
template <class Tables>
struct AddWhite {
  Tables T;
  // The channels written out, so that fixed layouts become constants.
  u32 One(int c, u32 d, u32 s) const { return T.Put(c, ((d & T.mask[c]) + (s & T.mask[c])) >> T.shift[c]); }
  u32 operator()(u32 d, u32 s) const { return One(0, d, s) | One(1, d, s) | One(2, d, s); }
};
template <class Tables>
struct AddTinted {
  Tables T;
  u32 k[3];
  u32 One(int c, u32 d, u32 s) const { return T.Put(c, T.Channel(c, d) + ((T.Channel(c, s) * k[c]) >> 8)); }
  u32 operator()(u32 d, u32 s) const { return One(0, d, s) | One(1, d, s) | One(2, d, s); }
};

// Additive white on the 8-8-8 layout, a run at a time: each channel
// T[d + s] = min(d + s, 255) and the top byte 0, as the rule above gives, done
// as a saturating add of eight pixels' bytes at once. add is either the
// source pixels (step 1) or one value for every pixel (step 0).
inline void AddSaturate888(u32* __restrict d, const u32* add, std::ptrdiff_t addStep, int n) {
  typedef std::uint8_t Bytes __attribute__((vector_size(32)));
  const Bytes colour = {0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0,
                        0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0};
  int i = 0;
  if (addStep == 0) {
    u32 same[8];
    for (u32& v : same) v = *add;
    Bytes b;
    std::memcpy(&b, same, sizeof b);
    for (; i + 8 <= n; i += 8) {
      Bytes a;
      std::memcpy(&a, d + i, sizeof a);
      Bytes r = a + b;
      r |= reinterpret_cast<Bytes>(r < a);
      r &= colour;
      std::memcpy(d + i, &r, sizeof r);
    }
  } else {
    for (; i + 8 <= n; i += 8) {
      Bytes a, b;
      std::memcpy(&a, d + i, sizeof a);
      std::memcpy(&b, add + i, sizeof b);
      Bytes r = a + b;
      r |= reinterpret_cast<Bytes>(r < a);
      r &= colour;
      std::memcpy(d + i, &r, sizeof r);
    }
  }
  const AddWhite<Tables888> rule{};
  for (; i < n; ++i) d[i] = rule(d[i], add[i * addStep]);
}

}  // namespace Vireo::SurfaceRaster
