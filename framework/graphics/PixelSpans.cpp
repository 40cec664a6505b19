#include "framework/graphics/PixelSpans.h"

#include <cstring>

#include "framework/graphics/PixelBlend.h"

// Each loop is compiled for AVX2 and for the base instruction set, and the
// loader picks one; the vector code is plain GCC/Clang vector arithmetic.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(VIREO_SPANS_NAMESPACE)
#define VIREO_SPAN_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VIREO_SPAN_CLONES
#endif
// A test builds these loops a second time for the base instruction set only,
// in a namespace of its own.
#ifndef VIREO_SPANS_NAMESPACE
#define VIREO_SPANS_NAMESPACE PixelSpans
#endif

namespace Vireo::VIREO_SPANS_NAMESPACE {

using namespace PixelBlend;

namespace {

// Eight pixels as bytes, as whole words, as sixteen 16-bit lanes, and widened
// to one 16-bit lane per channel.
typedef std::uint8_t Bytes __attribute__((vector_size(32)));
typedef std::uint32_t Words __attribute__((vector_size(32)));
typedef std::uint16_t Pairs __attribute__((vector_size(32)));
typedef std::uint16_t Lanes __attribute__((vector_size(64)));
typedef std::uint32_t Words4 __attribute__((vector_size(16)));
constexpr int kBlock = 8;

const Bytes kAlphaBytes = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255,
                           0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};

}  // namespace

// The helpers are macros, not functions: a vector handed between functions
// built for different targets would not arrive (the two pass it differently).
#define LOAD(Type, p)                 \
  __extension__({                     \
    Type v_;                          \
    std::memcpy(&v_, (p), sizeof v_); \
    v_;                               \
  })
#define STORE(p, v)                   \
  do {                                \
    const auto t_ = (v);              \
    std::memcpy((p), &t_, sizeof t_); \
  } while (0)
#define WIDEN(v) __builtin_convertvector((v), Lanes)
// Every lane narrowed holds at most 255, so narrowing keeps the value.
#define NARROW(v) __builtin_convertvector((v), Bytes)
// Each pixel's alpha in all four of its bytes.
#define ALPHA_BYTES(c)                                                                                              \
  __builtin_shufflevector((c), (c), 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 19, 19, 19, 19, 23, 23, \
                          23, 23, 27, 27, 27, 27, 31, 31, 31, 31)
// Whether all eight source pixels are transparent (text is mostly such
// blocks): the tinted rules leave the destination as it is there.
#define CLEAR_BLOCK(p) (((p)[0] | (p)[1] | (p)[2] | (p)[3] | (p)[4] | (p)[5] | (p)[6] | (p)[7]) >> 24 == 0)
// Whether all eight destination pixels are opaque.
#define OPAQUE_BLOCK(d) (((d)[0] & (d)[1] & (d)[2] & (d)[3] & (d)[4] & (d)[5] & (d)[6] & (d)[7]) >> 24 == 255)

// Exactly what the run path does to each class of source pixel: alpha 255
// is copied, alpha 0 leaves the destination, any other alpha blends to
// 0xFF000000 | PairShiftSum(d, c, sa, 256 - sa). Worked as the rule is
// written, on pairs: under 0x00FF00FF a pixel's blue and red (and, shifted,
// its green and alpha) already sit one to a 16-bit lane. Per lane that is
// (d * inv + c * sa) >> 8 for red and green and ((d * inv) >> 8) +
// ((c * sa) >> 8) for blue; no lane overflows since inv + sa = 256.
// 0xFF000000 | PairShiftSum(dd, c, sa, 256 - sa) for eight pixels at once.
// Every lane result is at most 255: the blue lanes come from the shift-sum,
// the red lanes from the sum-shift (one 16-bit lane blend), and green lands
// in place with one shift, its neighbour (alpha) then covered by 0xFF.
#define PAIR_BLEND(blended, c, dd, sa)                                                                          \
  Words blended;                                                                                                \
  {                                                                                                             \
    const Pairs a_ = (Pairs)((sa) | ((sa) << 16)), inv_ = 256 - a_;                                             \
    const Pairs pRB = (Pairs)((dd)&0x00FF00FF) * inv_, qRB = (Pairs)((c)&0x00FF00FF) * a_;                      \
    const Pairs pG = (Pairs)(((dd) >> 8) & 0x00FF00FF) * inv_, qG = (Pairs)(((c) >> 8) & 0x00FF00FF) * a_;      \
    const Pairs sumShift = (pRB + qRB) >> 8, shiftSum = (pRB >> 8) + (qRB >> 8);                                \
    const Pairs rb_ =                                                                                           \
        __builtin_shufflevector(shiftSum, sumShift, 0, 17, 2, 19, 4, 21, 6, 23, 8, 25, 10, 27, 12, 29, 14, 31); \
    blended = 0xFF000000 | (Words)rb_ | ((Words)((pG + qG) >> 8) << 8);                                         \
  }

VIREO_SPAN_CLONES void BlendOntoOpaque(u32* d, const u32* s, int n) {
  int i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    const Words c = LOAD(Words, s + i), dd = LOAD(Words, d + i);
    const Words sa = c >> 24;
    PAIR_BLEND(blended, c, dd, sa);
    // Opaque source pixels are copied; transparent ones leave the
    // destination, its alpha included.
    STORE(d + i, sa == 0 ? dd : (sa == 255 ? c : blended));
  }
  for (; i < n; ++i) {
    const u32 c = s[i], sa = c >> 24;
    if (sa == 255) {
      d[i] = c;
    } else if (sa != 0) {
      d[i] = 0xFF000000 | PairShiftSum(d[i], c, sa, 256 - sa);
    }
  }
}

// Over opaque pixels the weights of the over rule are sa and 256 - sa and
// the alpha stays 255, so blocks of opaque pixels take the pair form at once;
// others the full rule.
VIREO_SPAN_CLONES void Over(u32* d, const u32* s, int n) {
  int i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    if (!OPAQUE_BLOCK(d + i)) {
      for (int j = i; j < i + kBlock; ++j) {
        if (s[j] >> 24) d[j] = OverPairShiftSum(d[j], s[j], s[j] >> 24);
      }
      continue;
    }
    const Words c = LOAD(Words, s + i), dd = LOAD(Words, d + i);
    const Words sa = c >> 24;
    PAIR_BLEND(blended, c, dd, sa);
    STORE(d + i, sa == 0 ? dd : blended);
  }
  for (; i < n; ++i) {
    if (s[i] >> 24) d[i] = OverPairShiftSum(d[i], s[i], s[i] >> 24);
  }
}

VIREO_SPAN_CLONES void Copy(u32* d, const u32* s, int n) {
  int i = 0;
  for (; i + kBlock <= n; i += kBlock) STORE(d + i, LOAD(Words, s + i));
  for (; i < n; ++i) d[i] = s[i];
}

// Over opaque pixels the weights need no division: sw is the weight itself,
// w = sa * ca / 255 (worked as (x + 1 + (x >> 8)) >> 8, equal for every x up
// to 255 * 255), and the alpha stays 255. Blocks with a destination pixel
// that is not opaque take the full rule.
// The tinted rules over opaque pixels for a block of W pixels (eight, or
// four for the end of a short row) at d + at and s + at.
#define TINT_WEIGHTS(W, c, ca)            \
  const W x_ = ((c) >> 24) * (ca);        \
  const W sw = (x_ + 1 + (x_ >> 8)) >> 8; \
  const W inv = 256 - sw;                 \
  const W keep = (W)(sw == 0)
#define GREY_BLOCK(W, at)                                                                        \
  do {                                                                                           \
    const W c = LOAD(W, s + (at)), dd = LOAD(W, d + (at));                                       \
    TINT_WEIGHTS(W, c, ca);                                                                      \
    const W rb = ((((dd & kRB) * inv) >> 8) + (((((c & kRB) * k) >> 8) & kRB) * sw >> 8)) & kRB; \
    const W g = ((((dd & kG) * inv) >> 8) + (((c & kG) * k * sw) >> 16)) & kG;                   \
    STORE(d + (at), ((0xFF000000 | rb | g) & ~keep) | (dd & keep));                              \
  } while (0)
#define TINTED_BLOCK(W, at)                                                             \
  do {                                                                                  \
    const W c = LOAD(W, s + (at)), dd = LOAD(W, d + (at));                              \
    TINT_WEIGHTS(W, c, ca);                                                             \
    const W b = ((((dd & kB) * inv) >> 8) + (((c & kB) * sw * kb) >> 16)) & kB;         \
    const W g = ((((dd & kG) * inv) >> 8) + (((c & kG) * sw * kg) >> 16)) & kG;         \
    const W r = ((((dd & kR) * inv) >> 8) + (((((c & kR) * sw) >> 8) * kr) >> 8)) & kR; \
    STORE(d + (at), ((0xFF000000 | r | g | b) & ~keep) | (dd & keep));                  \
  } while (0)
// Four pixels: all opaque, or all transparent.
#define OPAQUE_FOUR(p) (((p)[0] & (p)[1] & (p)[2] & (p)[3]) >> 24 == 255)
#define CLEAR_FOUR(p) (((p)[0] | (p)[1] | (p)[2] | (p)[3]) >> 24 == 0)

VIREO_SPAN_CLONES void OverGrey(u32* d, const u32* s, int n, u32 k, u32 ca) {
  int i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    if (CLEAR_BLOCK(s + i)) continue;
    if (!OPAQUE_BLOCK(d + i)) {
      for (int j = i; j < i + kBlock; ++j) d[j] = PixelBlend::OverGrey(d[j], s[j], k, ca);
      continue;
    }
    GREY_BLOCK(Words, i);
  }
  if (i + 4 <= n && OPAQUE_FOUR(d + i)) {
    if (!CLEAR_FOUR(s + i)) GREY_BLOCK(Words4, i);
    i += 4;
  }
  for (; i < n; ++i) {
    if ((s[i] >> 24) != 0) d[i] = PixelBlend::OverGrey(d[i], s[i], k, ca);
  }
}

VIREO_SPAN_CLONES void OverTinted(u32* d, const u32* s, int n, u32 kr, u32 kg, u32 kb, u32 ca) {
  int i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    if (CLEAR_BLOCK(s + i)) continue;
    if (!OPAQUE_BLOCK(d + i)) {
      for (int j = i; j < i + kBlock; ++j) d[j] = PixelBlend::OverTinted(d[j], s[j], kr, kg, kb, ca);
      continue;
    }
    TINTED_BLOCK(Words, i);
  }
  if (i + 4 <= n && OPAQUE_FOUR(d + i)) {
    if (!CLEAR_FOUR(s + i)) TINTED_BLOCK(Words4, i);
    i += 4;
  }
  for (; i < n; ++i) {
    if ((s[i] >> 24) != 0) d[i] = PixelBlend::OverTinted(d[i], s[i], kr, kg, kb, ca);
  }
}

VIREO_SPAN_CLONES void AddScaled(u32* d, const u32* s, int n) {
  int i = 0;
  const Bytes keepAlpha = ~kAlphaBytes;
  for (; i + kBlock <= n; i += kBlock) {
    const Bytes c = LOAD(Bytes, s + i);
    const Lanes add = WIDEN(LOAD(Bytes, d + i)) + ((WIDEN(c) * WIDEN(ALPHA_BYTES(c))) >> 8);
    const Lanes sat = add > 255 ? 255 : add;
    const Bytes dd = LOAD(Bytes, d + i);
    STORE(d + i, (NARROW(sat) & keepAlpha) | (dd & ~keepAlpha));
  }
  for (; i < n; ++i) {
    const u32 c = s[i], sa = c >> 24, p = d[i];
    d[i] = (p & 0xFF000000) | Saturate(((p >> 16) & 0xFF) + ((((c >> 16) & 0xFF) * sa) >> 8)) << 16 |
           Saturate(((p >> 8) & 0xFF) + ((((c >> 8) & 0xFF) * sa) >> 8)) << 8 |
           Saturate((p & 0xFF) + (((c & 0xFF) * sa) >> 8));
  }
}

VIREO_SPAN_CLONES void AddWhole(u32* d, const u32* s, int n) {
  int i = 0;
  const Bytes rgb = ~kAlphaBytes;
  for (; i + kBlock <= n; i += kBlock) {
    const Bytes c = LOAD(Bytes, s + i) & rgb, dd = LOAD(Bytes, d + i);
    // Saturating: what is added is held to the room left above the byte.
    const Bytes room = ~dd;
    STORE(d + i, dd + (c < room ? c : room));
  }
  for (; i < n; ++i) {
    const u32 c = s[i], p = d[i];
    d[i] = (p & 0xFF000000) | Saturate(((p >> 16) & 0xFF) + ((c >> 16) & 0xFF)) << 16 |
           Saturate(((p >> 8) & 0xFF) + ((c >> 8) & 0xFF)) << 8 | Saturate((p & 0xFF) + (c & 0xFF));
  }
}

// Over an opaque pixel every channel is (d * (256 - a) + c * a) >> 8 and the
// alpha stays 255; blocks of opaque pixels take that form at once, others
// the full rule.
VIREO_SPAN_CLONES void FillOver(u32* d, u32 c, u32 a, int n) {
  int i = 0;
  // Per 16-bit lane of the pairs: (d * inv + c * a) >> 8.
  const Pairs cRB = (Pairs)((Words){} + (c & 0x00FF00FF)) * static_cast<std::uint16_t>(a);
  const Pairs cG = (Pairs)((Words){} + ((c >> 8) & 0x00FF00FF)) * static_cast<std::uint16_t>(a);
  const std::uint16_t inv = static_cast<std::uint16_t>(256 - a);
  for (; i + kBlock <= n; i += kBlock) {
    if (!OPAQUE_BLOCK(d + i)) {
      for (int k = i; k < i + kBlock; ++k) d[k] = OverPairSumShift(d[k], c, a);
      continue;
    }
    const Words dd = LOAD(Words, d + i);
    const Words rb = (Words)(((Pairs)(dd & 0x00FF00FF) * inv + cRB) >> 8) & 0x00FF00FF;
    const Words g = ((Words)(((Pairs)((dd >> 8) & 0x00FF00FF) * inv + cG) >> 8) & 0xFF) << 8;
    STORE(d + i, 0xFF000000 | rb | g);
  }
  for (; i < n; ++i) d[i] = OverPairSumShift(d[i], c, a);
}

// Per lane: coverage A = the sum of the alpha-scaled weights; 0 keeps the
// destination, above 250 writes the premultiplied sample as opaque, and
// otherwise (the destination being opaque, the result's alpha is 256 and the
// division a shift) ((256 - A) * d' + S) >> 8 per channel, d' the destination
// premultiplied by 255.
VIREO_SPAN_CLONES int BilinearOntoOpaque(u32* d, const u32* row0, const u32* row1, int n, u32 w00, u32 w10, u32 w01,
                                         u32 w11) {
  int i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    if (!OPAQUE_BLOCK(d + i)) break;
    const Words c00 = LOAD(Words, row0 + i), c10 = LOAD(Words, row0 + i + 1);
    const Words c01 = LOAD(Words, row1 + i), c11 = LOAD(Words, row1 + i + 1);
    const Words a00 = ((c00 >> 24) * w00) >> 16, a10 = ((c10 >> 24) * w10) >> 16;
    const Words a01 = ((c01 >> 24) * w01) >> 16, a11 = ((c11 >> 24) * w11) >> 16;
    const Words A = a00 + a10 + a01 + a11;
    const Words R = ((c00 & kR) * a00 + (c10 & kR) * a10 + (c01 & kR) * a01 + (c11 & kR) * a11) & 0xFF000000;
    const Words G = ((c00 & kG) * a00 + (c10 & kG) * a10 + (c01 & kG) * a01 + (c11 & kG) * a11) & 0x00FF0000;
    const Words B = ((c00 & kB) * a00 + (c10 & kB) * a10 + (c01 & kB) * a01 + (c11 & kB) * a11) & 0x0000FF00;
    const Words opaque = 0xFF000000 | ((R | G | B) >> 8);
    const Words dd = LOAD(Words, d + i);
    const Words dR = (((dd & kR) * 255) >> 8) & kR, dG = (((dd & kG) * 255) >> 8) & kG,
                dB = (((dd & kB) * 255) >> 8) & kB;
    const Words rest = 256 - A;
    const Words mixed =
        0xFF000000 | (((rest * dR + R) >> 8) & kR) | (((rest * dG + G) >> 8) & kG) | (((rest * dB + B) >> 8) & kB);
    STORE(d + i, A == 0 ? dd : (A > 250 ? opaque : mixed));
  }
  return i;
}

// Four pixels at a time, one 16-bit lane per channel in the order of the
// pixel's bytes (blue, green, red, alpha): every product and sum below fits
// its lane, so each lane is exactly the scalar rule written after the loop.
typedef std::uint16_t Lanes16 __attribute__((vector_size(32)));
typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));
#define ALPHA_LANES(v) __builtin_shufflevector((v), (v), 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15)

VIREO_SPAN_CLONES void StretchFilterRow(std::uint16_t* out, const u32* row, const int* ix0, const int* ix1,
                                        const std::uint16_t* f, int n) {
  int j = 0;
  for (; j + 4 <= n; j += 4) {
    const Words4 p0 = {row[ix0[j]], row[ix0[j + 1]], row[ix0[j + 2]], row[ix0[j + 3]]};
    const Words4 p1 = {row[ix1[j]], row[ix1[j + 1]], row[ix1[j + 2]], row[ix1[j + 3]]};
    const Lanes16 w0 = LOAD(Lanes16, f + 4 * j), w1 = 257 - w0;
    const Lanes16 c0 = __builtin_convertvector((Bytes16)p0, Lanes16);
    const Lanes16 c1 = __builtin_convertvector((Bytes16)p1, Lanes16);
    STORE(out + 4 * j, c0 * w0 + c1 * w1);
  }
  for (; j < n; ++j) {
    const u32 p0 = row[ix0[j]], p1 = row[ix1[j]];
    const std::uint16_t w0 = f[4 * j], w1 = static_cast<std::uint16_t>(257 - w0);
    for (int c = 0; c < 4; ++c)
      out[4 * j + c] = static_cast<std::uint16_t>(((p0 >> (8 * c)) & 0xFF) * w0 + ((p1 >> (8 * c)) & 0xFF) * w1);
  }
}

// (a * f + b * g) >> 16 with f + g = 256 in 16-bit lanes: with a and b split
// into high and low bytes, H = ah * f + bh * g and L = al * f + bl * g stay
// below 65281, and the result is (H + (L >> 8)) >> 8.
VIREO_SPAN_CLONES void StretchBlendRow(u32* d, const std::uint16_t* upper, const std::uint16_t* lower, u32 f, int n) {
  const u32 g = 256 - f;
  int i = 0;
  const Lanes16 F = (Lanes16){} + static_cast<std::uint16_t>(f), G = (Lanes16){} + static_cast<std::uint16_t>(g);
  const Lanes16 alphaLane = {0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF};
  for (; i + 4 <= n; i += 4) {
    const Lanes16 a = LOAD(Lanes16, upper + 4 * i), b = LOAD(Lanes16, lower + 4 * i);
    const Lanes16 H = (a >> 8) * F + (b >> 8) * G, L = (a & 0xFF) * F + (b & 0xFF) * G;
    const Lanes16 m = (H + (L >> 8)) >> 8;
    const Lanes16 ca = ALPHA_LANES(m);
    const Lanes16 p = __builtin_convertvector(LOAD(Bytes16, d + i), Lanes16);
    const Lanes16 colour = ((p * (256 - ca)) >> 8) + ((m * ca) >> 8);
    const Lanes16 t = (255 - p) * ca;
    const Lanes16 alpha = ((t + 1 + (t >> 8)) >> 8) + p;
    const Lanes16 out = ca == 0 ? p : ((alpha & alphaLane) | (colour & ~alphaLane));
    STORE(d + i, __builtin_convertvector(out, Bytes16));
  }
  for (; i < n; ++i) {
    const std::uint16_t* a = upper + 4 * i;
    const std::uint16_t* b = lower + 4 * i;
    const u32 cb = (a[0] * f + b[0] * g) >> 16, cg = (a[1] * f + b[1] * g) >> 16;
    const u32 cr = (a[2] * f + b[2] * g) >> 16, ca = (a[3] * f + b[3] * g) >> 16;
    const u32 p = d[i], da = p >> 24, inv = 256 - ca;
    const u32 newA = Div255((255 - da) * ca) + da;
    const u32 ob = (((p & 0xFF) * inv) >> 8) + ((cb * ca) >> 8);
    const u32 og = ((((p >> 8) & 0xFF) * inv) >> 8) + ((cg * ca) >> 8);
    const u32 orr = ((((p >> 16) & 0xFF) * inv) >> 8) + ((cr * ca) >> 8);
    d[i] = ca == 0 ? p : (newA << 24) | (orr << 16) | (og << 8) | ob;
  }
}

}  // namespace Vireo::VIREO_SPANS_NAMESPACE

#undef LOAD
#undef STORE
#undef WIDEN
#undef NARROW
#undef ALPHA_BYTES
#undef OPAQUE_BLOCK
#undef CLEAR_BLOCK
#undef PAIR_BLEND
#undef TINT_WEIGHTS
#undef GREY_BLOCK
#undef TINTED_BLOCK
#undef OPAQUE_FOUR
#undef CLEAR_FOUR
#undef ALPHA_LANES
