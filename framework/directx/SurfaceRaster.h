#pragma once
// What the surface rasterisers of DDImage share: the locked surface as rows of
// 16- or 32-bit elements, the packing of a colour into a surface pixel, the
// spread form of 5-6-5 and 5-5-5 pixels, the display's saturation tables and
// the walk that runs one pixel rule over every pixel of a rectangle. The loops
// take their pixel rules as template arguments, so that each combination of
// format and mode is compiled into a loop of its own with nothing tested
// inside. Used only inside framework/directx; not installed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "framework/directx/DDImage.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Rect.h"
#include "platform/ddraw/DDraw.h"

// Each rectangle loop is compiled for AVX2 and for the base instruction set,
// its pixel rule inlined, and the loader picks one (as it does for the
// software image's span loops).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VIREO_SURFACE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VIREO_SURFACE_CLONES
#endif

namespace Vireo {

class DDInterface;

namespace SurfaceRaster {

using u32 = std::uint32_t;
using u16 = std::uint16_t;

// The 16-bit layouts that the blends with fixed masks know; any other masks
// take the per-mask forms.
constexpr u32 kSpread565 = 0x07E0F81F;
constexpr u32 kSpread555 = 0x03E07C1F;

inline u32 Spread(u32 v, u32 L) { return ((v << 16) | v) & L; }
inline u32 Fold(u32 v) { return (v >> 16) | v; }

// A colour component as a weight or table index: held to 0..255, so colours
// outside the convention cannot index past a table or overflow a product.
inline u32 C8(int v) { return static_cast<u32>(std::clamp(v, 0, 255)); }

inline bool IsOpaqueWhite(const Color& c) { return c == Color(255, 255, 255, 255); }

// The locked surface as the lock description gives it.
struct Target {
  BYTE* base = nullptr;
  std::ptrdiff_t pitch = 0;  // bytes
  u32 bitCount = 0;
  u32 mask[3] = {0, 0, 0};  // red, green, blue

  explicit Target(const DDSURFACEDESC& d)
      : base(static_cast<BYTE*>(d.lpSurface)),
        pitch(d.lPitch),
        bitCount(d.ddpfPixelFormat.dwRGBBitCount),
        mask{d.ddpfPixelFormat.dwRBitMask, d.ddpfPixelFormat.dwGBitMask, d.ddpfPixelFormat.dwBBitMask} {}

  template <class P>
  P* Row(int y) const {
    return reinterpret_cast<P*>(base + static_cast<std::ptrdiff_t>(y) * pitch);
  }
  template <class P>
  P* At(int x, int y) const {
    return Row<P>(y) + x;
  }
  // Elements from one row to the next.
  template <class P>
  std::ptrdiff_t Step() const {
    return pitch / static_cast<std::ptrdiff_t>(sizeof(P));
  }
  bool Drawable() const { return base != nullptr && (bitCount == 16 || bitCount == 32); }
  // The spread mask of a 16-bit surface with a known green mask, else 0.
  u32 SpreadMask() const {
    if (bitCount != 16) return 0;
    if (mask[1] == 0x07E0) return kSpread565;
    if (mask[1] == 0x03E0) return kSpread555;
    return 0;
  }
};

// Runs f with the element type of the surface (u16 or u32); other bit counts
// run nothing.
template <class F>
void ByBitCount(const Target& t, F&& f) {
  if (t.bitCount == 16)
    f(u16{});
  else if (t.bitCount == 32)
    f(u32{});
}

// Runs f with the spread mask of a 5-6-5 or 5-5-5 surface as a constant, so
// that the two layouts get loops of their own; false for other surfaces.
template <class F>
bool BySpreadLayout(const Target& t, F&& f) {
  const u32 L = t.SpreadMask();
  if (L == kSpread565)
    f(std::integral_constant<u32, kSpread565>{});
  else if (L == kSpread555)
    f(std::integral_constant<u32, kSpread555>{});
  else
    return false;
  return true;
}

// A channel value c (0..255) placed into mask M with rounding term k.
inline u32 PackChannel(u32 c, u32 M, u32 k) { return ((c * M + k) >> 8) & M; }

// The display's channel shapes and saturation tables, as the additive rules
// read them. Valid only when every table is as long as its channel needs.
struct AddTables {
  const int* table[3] = {nullptr, nullptr, nullptr};
  int shift[3] = {0, 0, 0};
  int width[3] = {0, 0, 0};
  u32 mask[3] = {0, 0, 0};
  bool valid = false;

  AddTables(const DDInterface& display, const Target& t);
  // T[index] << shift for channel c.
  u32 Put(int c, u32 index) const { return static_cast<u32>(table[c][index]) << shift[c]; }
  u32 Channel(int c, u32 d) const { return (d & mask[c]) >> shift[c]; }
};

// The display's own layouts (8-8-8, 5-6-5, 5-5-5) as constants: the additive
// rules then saturate by the tables' own rule, entry i = min(i, max), with a
// comparison instead of a load, and the loops around them vectorise.
template <u32 R, u32 G, u32 B, int SR, int SG, int SB>
struct FixedTables {
  static constexpr u32 mask[3] = {R, G, B};
  static constexpr int shift[3] = {SR, SG, SB};
  static constexpr u32 Put(int c, u32 index) {
    const u32 max = mask[c] >> shift[c];
    return (index < max ? index : max) << shift[c];
  }
  static constexpr u32 Channel(int c, u32 d) { return (d & mask[c]) >> shift[c]; }
};
using Tables888 = FixedTables<0xFF0000, 0xFF00, 0xFF, 16, 8, 0>;
using Tables565 = FixedTables<0xF800, 0x07E0, 0x1F, 11, 5, 0>;
using Tables555 = FixedTables<0x7C00, 0x03E0, 0x1F, 10, 5, 0>;

// Runs f with the fixed tables when the surface and the display have one of
// those layouts, else with the display's tables.
template <class F>
void ByAddLayout(const AddTables& T, F&& f) {
  const auto is = [&](auto fixed) {
    using X = decltype(fixed);
    for (int c = 0; c < 3; ++c)
      if (T.mask[c] != X::mask[c] || T.shift[c] != X::shift[c] || (1u << T.width[c]) - 1 != (X::mask[c] >> X::shift[c]))
        return false;
    return true;
  };
  if (is(Tables888{}))
    f(Tables888{});
  else if (is(Tables565{}))
    f(Tables565{});
  else if (is(Tables555{}))
    f(Tables555{});
  else
    f(T);
}

// Every pixel of the rectangle becomes rule(old pixel); rows from the top,
// each from left to right.
template <class P, class Rule>
VIREO_SURFACE_CLONES void ForRect(const Target& t, const Rect& r, Rule rule) {
  // The sizes are copied: a store through row could otherwise change them as
  // far as the compiler knows, and the loop would not vectorise.
  const int w = r.width, h = r.height;
  if (w <= 0 || h <= 0) return;
  P* row = t.At<P>(r.x, r.y);
  const std::ptrdiff_t step = t.Step<P>();
  for (int y = 0; y < h; ++y, row += step) {
    P* __restrict d = row;
    for (int x = 0; x < w; ++x) d[x] = static_cast<P>(rule(static_cast<u32>(d[x])));
  }
}

// The entry and lock protocol of every surface rasteriser: nothing while the
// image may not be drawn in software (when the rasteriser heeds that), the
// surface made when missing, locked (nested in any lock held), drawn by
// draw(target) when its bit count is 16 or 32, and unlocked. False when
// nothing was locked.
template <class Draw>
bool OnLockedSurface(DDImage& image, bool heedNoLock, Draw&& draw) {
  if (heedNoLock && image.mNoLock) return false;
  if (image.GetSurface() == nullptr || !image.LockSurface()) return false;
  const Target t(image.mLockedSurfaceDesc);
  if (t.Drawable()) draw(t);
  image.UnlockSurface();
  return true;
}

}  // namespace SurfaceRaster
}  // namespace Vireo
