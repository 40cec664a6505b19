/*
 * Draws one triangle in software, slowly and plainly, so that other rasterisers can be compared
 * with it bit for bit. Rasterize decodes the table index into a format and flags, scales private
 * copies of the vertices when both colour sources are on, and hands Walk a pixel callback. Walk
 * steps rows and spans in 16.16 fixed point and passes the interpolated alpha, red, green, blue, u
 * and v to the callback, which samples, modulates and blends straight into the destination.
 * Rounding and 32-bit wrapping are part of the result, so reordering a multiply and a shift
 * changes pixels.
 */
#include "tests/framework/swtri/TriangleModel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace SwtriModel {

using Vireo::TriangleColor;
using Vireo::TriangleSetupVertex;
using Vireo::TriangleTexture;
using u32 = std::uint32_t;
using i32 = std::int32_t;
using i64 = std::int64_t;

namespace {

// ---- the walk -------------------------------------------------------------

i32 Wrap(i64 v) { return static_cast<i32>(static_cast<u32>(static_cast<std::uint64_t>(v))); }

// The divisor must not be zero; each caller has returned or skipped beforehand when its height or
// width is nothing.
i64 Reciprocal(i64 d) { return (i64{1} << 48) / d; }

i32 Slope(i64 delta, i64 r) {
  const __int128 full = static_cast<__int128>(delta) * r;
  const auto low = static_cast<i64>(static_cast<std::uint64_t>(static_cast<unsigned __int128>(full)));
  return Wrap(low >> 32);
}

// A 16.16 product rounded towards minus infinity: slope 1.5 over a step of 0.25 is 98304 * 16384
// >> 16 = 24576, or 0.375.
i32 StepMul(i64 s, i64 t) {
  const __int128 full = static_cast<__int128>(s) * t;
  const auto low = static_cast<i64>(static_cast<std::uint64_t>(static_cast<unsigned __int128>(full)));
  return Wrap(low >> 16);
}

struct V {
  i32 x, y;
  i32 k[6];  // alpha, red, green, blue, u, v
};

using PixelFn = std::function<void(unsigned char* pixel, const i32* k)>;

// Nothing is clipped here, so the triangle must lie within the destination. The edge from a to c
// is the long one and carries the interpolated values; the short side changes from a-b to b-c at
// the middle vertex.
void Walk(const TriangleSetupVertex* in, int bytesPerPixel, i32 pitch, void* destBits, const PixelFn& pixel) {
  V t[3];
  for (int i = 0; i < 3; ++i) {
    t[i].x = in[i].x;
    t[i].y = in[i].y;
    t[i].k[0] = in[i].alpha;
    t[i].k[1] = in[i].red;
    t[i].k[2] = in[i].green;
    t[i].k[3] = in[i].blue;
    t[i].k[4] = in[i].u;
    t[i].k[5] = in[i].v;
  }
  // 1. Order by y, strict comparisons.
  V a = t[0], b = t[1], c = t[2];
  // Vertices of equal y keep their input order, which settles which of them becomes the middle
  // vertex on a flat top or bottom.
  if (a.y > b.y) std::swap(a, b);
  if (b.y > c.y) std::swap(b, c);
  if (a.y > b.y) std::swap(a, b);
  // 3. Rows.
  const i64 topRow = (i64{a.y} + 0xFFFF) >> 16;
  // Rounding up makes rows half open: y from 1.5 to 3.0 covers row 2 only, so a triangle starting
  // at 3.0 does not draw row 3 twice.
  const i64 midRow = (i64{b.y} + 0xFFFF) >> 16;
  const i64 bottomRow = (i64{c.y} + 0xFFFF) >> 16;
  // Equal heights also end here, which keeps the long edge's reciprocal from dividing by zero.
  if (topRow == bottomRow) return;
  // 4. Long edge.
  const i64 rLong = Reciprocal(Wrap(i64{c.y} - a.y));
  const i32 slopeX = Slope(Wrap(i64{c.x} - a.x), rLong);
  i32 slopeK[6];
  for (int i = 0; i < 6; ++i) slopeK[i] = Slope(Wrap(i64{c.k[i]} - a.k[i]), rLong);
  // 5. Width at the middle vertex.
  const i64 dyAB = Wrap(i64{b.y} - a.y);
  const i32 xMid = Wrap(i64{StepMul(dyAB, slopeX)} + a.x);
  // The middle vertex lies on the long edge, so there is no width to divide by in the gradients.
  if (b.x == xMid) return;
  // 6. Prestep.
  const i64 pre = Wrap(topRow * 65536 - a.y);
  // Moves the start from vertex a down to the first whole row: a.y of 1.25 gives topRow 2 and a
  // prestep of 0.75.
  i32 xLong = Wrap(i64{StepMul(slopeX, pre)} + a.x);
  i32 kLong[6];
  for (int i = 0; i < 6; ++i) kLong[i] = Wrap(i64{StepMul(slopeK[i], pre)} + a.k[i]);
  // 7. Gradients.
  const i64 rW = Reciprocal(Wrap(i64{b.x} - xMid));
  i32 gradK[6];
  for (int i = 0; i < 6; ++i) {
    // One gradient serves every row, whichever side the long edge is on, since value and width
    // differences change sign together: 10 at xMid and 50 at 20 pixels to its left give -2 per
    // pixel. Unlike xMid, kMid is not wrapped to 32 bits.
    const i64 kMid = i64{a.k[i]} + ((dyAB * slopeK[i]) >> 16);
    gradK[i] = Slope(i64{b.k[i]} - kMid, rW);
  }
  // 8, 9.
  const i64 pitchPixels = bytesPerPixel == 4 ? (pitch >> 2) : (pitch >> 1);
  unsigned char* row = static_cast<unsigned char*>(destBits) + topRow * pitchPixels * bytesPerPixel;
  const bool longLeft = xMid < b.x;
  // An edge whose slope 16.16 cannot hold (x changing by 32768 or more times
  // its height) keeps its x between its end points'; every other edge is
  // walked exactly as computed.
  auto hold = [](const V& p, const V& q, i32 x) {
    const i64 dx = std::abs(i64{q.x} - p.x), dy = std::abs(i64{q.y} - p.y);
    // A dx of one pixel (65536) with a dy of 2 is not below 65536 and gets clamped; with a dy of 3
    // the limit is 98304 and x passes unchanged. A flat edge is clamped as well.
    if (dx < dy * 32768) return x;
    return std::clamp(x, std::min(p.x, q.x), std::max(p.x, q.x));
  };
  // The same half-open rule across: 2.25 becomes 3.0 and 3.0 stays, so the left end is included
  // and the right end is not.
  auto ceil = [](i64 x) { return (x + 0xFFFF) & ~i64{0xFFFF}; };

  auto span = [&](i32 xShort, const V& s0, const V& s1) {
    const i32 xl = hold(a, c, xLong), xh = hold(s0, s1, xShort);
    const i64 xs = ceil(longLeft ? xl : xh);
    const i64 xe = ceil(longLeft ? xh : xl);
    const i64 count = (xe - xs) >> 16;
    if (count <= 0) return;
    unsigned char* p = row + (xs >> 16) * bytesPerPixel;
    // The distance is measured from the long edge, where kLong holds, even if the span starts at
    // the short one. With the long edge at 10.5 and the short at 4.25, xs is 5.0 and d is -5.5.
    const i64 d = xs - xl;
    i32 kPix[6];
    for (int i = 0; i < 6; ++i) kPix[i] = Wrap(i64{StepMul(gradK[i], d)} + kLong[i]);
    for (i64 n = 0; n < count; ++n) {
      pixel(p, kPix);
      p += bytesPerPixel;
      for (int i = 0; i < 6; ++i) kPix[i] = Wrap(i64{kPix[i]} + gradK[i]);
    }
  };
  // Must run once per row even when the span was empty, because xLong, kLong and row carry on from
  // the upper half into the lower.
  auto advance = [&](i32& xShort, i32 slopeS) {
    xLong = Wrap(i64{xLong} + slopeX);
    xShort = Wrap(i64{xShort} + slopeS);
    for (int i = 0; i < 6; ++i) kLong[i] = Wrap(i64{kLong[i]} + slopeK[i]);
    row += pitchPixels * bytesPerPixel;
  };
  // 10. Upper half.
  if (midRow != topRow) {
    // Differing rows imply b.y > a.y, so dyAB is not zero. A flat top skips this half and leaves
    // the long edge already at midRow.
    const i64 rS = Reciprocal(dyAB);
    const i32 slopeS = Slope(Wrap(i64{b.x} - a.x), rS);
    i32 xShort = Wrap(i64{StepMul(slopeS, pre)} + a.x);
    for (i64 r = topRow; r < midRow; ++r) {
      span(xShort, a, b);
      advance(xShort, slopeS);
    }
  }
  // 11. Lower half.
  if (bottomRow == midRow) return;
  const i64 rS = Reciprocal(Wrap(i64{c.y} - b.y));
  const i32 slopeS = Slope(Wrap(i64{c.x} - b.x), rS);
  // The short edge restarts from b with its own prestep, while the long edge simply continues.
  const i64 pre2 = Wrap(midRow * 65536 - b.y);
  i32 xShort = Wrap(i64{StepMul(slopeS, pre2)} + b.x);
  for (i64 r = midRow; r < bottomRow; ++r) {
    span(xShort, b, c);
    advance(xShort, slopeS);
  }
}

// ---- pixel rules ----------------------------------------------------------

u32 Ch(u32 word, int channel) { return (word >> (16 - 8 * channel)) & 0xFF; }  // 0 red, 1 green, 2 blue
u32 Word(const u32 c[3]) { return (c[0] << 16) | (c[1] << 8) | c[2]; }

// An interpolated value below zero counts as zero.
u32 Factor16(i32 value) { return value < 0 ? 0u : static_cast<u32>(value); }

// Copying bytes keeps the access valid for any alignment and type of the buffer.
u32 Load32(const unsigned char* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}
void Store32(unsigned char* p, u32 v) { std::memcpy(p, &v, 4); }
u32 Load16(const unsigned char* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void Store16(unsigned char* p, u32 v) {
  const auto w = static_cast<std::uint16_t>(v);
  std::memcpy(p, &w, 2);
}

// Format 0: "over" with destination alpha, straight from its channel rules.
void CompositeA8(unsigned char* p, const u32 c[3], u32 alpha, bool premultiplied) {
  const u32 d = Load32(p);
  const u32 da = d >> 24;
  // Alphas work on a scale of 256. With alpha 128 over da 128, outA is 256 - 64 = 192 and 191 is
  // stored; a colour of 200 over 100 then gives (128 * 50 + 25600) / 192 = 166.
  const u32 outA = 256 - (((256 - alpha) * (256 - da)) >> 8);
  // Happens when both alphas are 0; it leaves the pixel alone and avoids the division by zero.
  if (outA == 0) return;
  u32 out[3];
  for (int i = 0; i < 3; ++i) {
    const u32 s = premultiplied ? 256 * c[i] : 256 * ((c[i] * alpha) >> 8);
    const u32 n = (256 - alpha) * ((Ch(d, i) * da) >> 8) + s;
    out[i] = (n / outA) & 0xFF;
  }
  Store32(p, ((outA - 1) << 24) | Word(out));
}

// Shifts and masks that bring the top bits of each 8-bit channel of a red-green-blue word into its
// field. In 5-6-5, 0x804020 packs to 0x8000 | 0x200 | 4 = 0x8204.
struct Layout16 {
  int redShift;  // of a word
  u32 redMask;
  int greenShift;
  u32 greenMask;
  u32 redBlueMask;
};
constexpr Layout16 k565{8, 0xF800, 5, 0x7E0, 0xF81F};
constexpr Layout16 k555{9, 0x7C00, 6, 0x3E0, 0x7C1F};

// Rule 1: top bits of each channel.
u32 Pack(const Layout16& L, u32 word) {
  return ((word >> L.redShift) & L.redMask) | ((word >> L.greenShift) & L.greenMask) | ((word >> 3) & 0x1F);
}

// Rule 3, field by field: floor(field * f / 32).
u32 ScaleDest(const Layout16& L, u32 d, u32 a) {
  // Needs a no greater than 255. The factor runs from 0 to 31: a of 128 gives 15 and takes a field
  // of 31 to 14, while a of 0 still takes 31 to 30.
  const u32 f = (255 - a) >> 3;
  const bool six = L.greenMask == 0x7E0;
  const u32 red = six ? (d >> 11) & 0x1F : (d >> 10) & 0x1F;
  const u32 green = six ? (d >> 5) & 0x3F : (d >> 5) & 0x1F;
  const u32 blue = d & 0x1F;
  const u32 r = red * f / 32, g = green * f / 32, b = blue * f / 32;
  return six ? (r << 11) | (g << 5) | b : (r << 10) | (g << 5) | b;
}

// Rule 2, field by field: floor(floor(c * a / 256) / 8) (green of 5-6-5 / 4).
u32 PremultipliedPack(const Layout16& L, const u32 c[3], u32 a) {
  // Alpha is applied at 8 bits before the cut to field width: 200 at alpha 128 becomes 100, then
  // 12 in five bits or 25 in six.
  const bool six = L.greenMask == 0x7E0;
  const u32 r = ((c[0] * a) >> 8) >> 3;
  const u32 g = six ? ((c[1] * a) >> 8) >> 2 : ((c[1] * a) >> 8) >> 3;
  const u32 b = ((c[2] * a) >> 8) >> 3;
  return six ? (r << 11) | (g << 5) | b : (r << 10) | (g << 5) | b;
}

struct Inputs {
  int format;
  bool textured, blend, vcol, col, bilin;
  const TriangleTexture* texture;
  TriangleColor colour;
};

// Thresholds compare the full 16.16 alpha: exactly 240.0 still blends, anything above it is stored
// opaque, and 8.0 or less leaves the pixel as it was.
void UntexturedPixel(const Inputs& in, unsigned char* p, const i32* k) {
  const u32 A = Factor16(k[0]), R = Factor16(k[1]), G = Factor16(k[2]), B = Factor16(k[3]);
  if (in.format == 0) {
    if (A > 0xF00000) {
      Store32(p, 0xFF000000 | (R & 0xFF0000) | ((G >> 8) & 0xFF00) | ((B >> 16) & 0xFF));
    } else if (A > 0x80000) {
      // Red and green keep fraction bits in the product while blue drops them first: a channel of
      // 1.5 at alpha 200 gives 1 in red and green but 0 in blue.
      const u32 a = A >> 16;
      // Source terms as the packed products leave them, already * 256 below.
      const u32 terms[3] = {(R * a) >> 24, (((G >> 8) * a) >> 16) & 0xFF, (((B >> 16) * a) >> 8) & 0xFF};
      const u32 d = Load32(p);
      const u32 da = d >> 24;
      const u32 outA = 256 - (((256 - a) * (256 - da)) >> 8);
      if (outA == 0) return;
      u32 out[3];
      for (int i = 0; i < 3; ++i) out[i] = (((256 - a) * ((Ch(d, i) * da) >> 8) + 256 * terms[i]) / outA) & 0xFF;
      Store32(p, ((outA - 1) << 24) | Word(out));
    }
    return;
  }
  if (in.format == 1) {
    if (A > 0xF00000) {
      Store32(p, 0xFF000000 | (R & 0xFF0000) | ((G >> 8) & 0xFF00) | ((B >> 16) & 0xFF));
    } else if (A > 0x80000) {
      const u32 a = A >> 16;
      // Red and blue share one multiply, as the empty byte between them takes the low product
      // bits; green goes separately. At alpha 128, 200 over 100 gives 100 + 49 = 149.
      const u32 s = (((((R & 0xFF0000) | (B >> 16)) * a) >> 8) & 0xFF00FF) | ((((G & 0xFF0000) * a) >> 16) & 0xFF00);
      const u32 d = Load32(p);
      const u32 t = ((((d & 0xFF00FF) * (255 - a)) >> 8) & 0xFF00FF) | ((((d & 0xFF00) * (255 - a)) >> 8) & 0xFF00);
      Store32(p, (s + t) | 0xFF000000);
    }
    return;
  }
  const Layout16& L = in.format == 2 ? k565 : k555;
  if (A >= 0xF00001) {
    const u32 v = L.redMask == 0xF800 ? ((R >> 8) & 0xF800) | ((G >> 13) & 0x7E0) | ((B >> 19) & 0x1F)
                                      : ((R >> 9) & 0x7C00) | ((G >> 14) & 0x3E0) | ((B >> 19) & 0x1F);
    Store16(p, v);
  } else if (A > 0x80000) {
    const u32 a = A >> 16;
    const u32 rb = ((((R & 0xFF0000) | (B >> 16)) * a) >> 8) & 0xFF00FF;
    const u32 gg = (((G & 0xFF0000) * a) >> 16) & 0xFF00;
    const u32 src = L.redMask == 0xF800 ? ((rb >> 8) & 0xF800) | ((rb >> 3) & 0x1F) | ((gg >> 5) & 0x7E0)
                                        : ((rb >> 9) & 0x7C00) | ((rb >> 3) & 0x1F) | ((gg >> 6) & 0x3E0);
    // For channels up to 255 the source and destination parts of a field never add up beyond its
    // maximum, so a plain addition cannot carry into the next field.
    Store16(p, src + ScaleDest(L, Load16(p), a));
  }
}

void TexturedPixel(const Inputs& in, unsigned char* p, const i32* k) {
  const u32 s = in.bilin ? SampleBilinear(*in.texture, k[4], k[5]) : SampleNearest(*in.texture, k[4], k[5]);
  const u32 ta = in.blend ? s >> 24 : 255;
  // Tests the sample's own alpha before modulation: 9 passes, and a factor of 128 then blends it
  // at alpha 4. Without the blend flag the sample counts as 255 and is not rejected.
  if (ta <= 8) return;
  u32 m[4];  // alpha factor, then red, green, blue factors
  const bool modulated = in.vcol || in.col;
  if (in.vcol) {
    // Vertex colours win when both flags are set, since Rasterize has already multiplied the
    // constant colour into them.
    for (int i = 0; i < 4; ++i) m[i] = Factor16(k[i]) >> 16;
  } else {
    m[0] = in.colour.alpha;
    m[1] = in.colour.red;
    m[2] = in.colour.green;
    m[3] = in.colour.blue;
  }
  u32 c[3] = {Ch(s, 0), Ch(s, 1), Ch(s, 2)};
  u32 a = ta;
  if (modulated) {
    // A factor of 255 is not neutral: 255 becomes 254, still opaque below, but 240 becomes 239 and
    // is blended.
    a = (ta * m[0]) >> 8;
    for (int i = 0; i < 3; ++i) c[i] = ((c[i] * m[i + 1]) >> 8) & 0xFF;
    // Bilinear samples arrive multiplied by their own alpha, so only the alpha factor is still to
    // be applied. Nearest samples get the whole alpha at the blend instead.
    if (in.bilin)
      for (int i = 0; i < 3; ++i) c[i] = ((c[i] * m[0]) >> 8) & 0xFF;
  }
  if (in.format == 0) {
    if (a >= 240)
      Store32(p, 0xFF000000 | Word(c));
    else
      CompositeA8(p, c, a, in.bilin);
    return;
  }
  if (in.format == 1) {
    if (a >= 240) {
      Store32(p, 0xFF000000 | Word(c));
    } else {
      const u32 d = Load32(p);
      u32 out[3];
      for (int i = 0; i < 3; ++i) {
        const u32 src = in.bilin ? c[i] : (c[i] * a) >> 8;
        out[i] = src + ((Ch(d, i) * (255 - a)) >> 8);
      }
      Store32(p, 0xFF000000 | Word(out));
    }
    return;
  }
  const Layout16& L = in.format == 2 ? k565 : k555;
  if (a >= 240) {
    Store16(p, Pack(L, Word(c)));
  } else {
    const u32 src = in.bilin ? Pack(L, Word(c)) : PremultipliedPack(L, c, a);
    Store16(p, src + ScaleDest(L, Load16(p), a));
  }
}

}  // namespace

// Only the combined index is checked, not u against the width: at width 4, u 4.0 and v 0 read the
// first texel of the next row. Negative coordinates turn into large unsigned ones, and an index
// past the end yields 0.
u32 SampleNearest(const TriangleTexture& texture, i32 u, i32 v) {
  const u32 U = static_cast<u32>(u) >> 16;
  const u32 Vw = static_cast<u32>(v) >> 16;
  const u32 index = Vw * texture.width + U;
  return index < texture.texelCount ? texture.bits[index] : 0;
}

u32 SampleBilinear(const TriangleTexture& texture, i32 u, i32 v) {
  // Texel centres lie at halves, so taking off half a texel makes the fraction the distance from
  // the upper left neighbour's centre.
  const i32 pu = Wrap(i64{u} - 0x8000);
  const i32 pv = Wrap(i64{v} - 0x8000);
  const i32 iu = Vireo::TriFixedIntPart(pu);
  const i32 iv = Vireo::TriFixedIntPart(pv);
  // Forcing the fraction odd keeps it between 1 and 0xFFFF, so no product of two weights overflows
  // 32 bits; a fraction of 0 on both axes would give 2^32. On a texel centre the main weight is
  // 0xFFFE and an alpha of 255 comes out as 254.
  const u32 fu = (static_cast<u32>(pu - iu) & 0xFFFE) + 1;
  const u32 fv = (static_cast<u32>(pv - iv) & 0xFFFE) + 1;
  const u32 base = static_cast<u32>(iv >> 16) * texture.width + static_cast<u32>(iu >> 16);
  const u32 index[4] = {base, base + 1, base + texture.width, base + texture.width + 1};
  const u32 w[4] = {((0x10000 - fu) * (0x10000 - fv)) >> 16, ((0x10000 - fv) * fu) >> 16, ((0x10000 - fu) * fv) >> 16,
                    (fu * fv) >> 16};
  u32 texel[4], weight[4], alpha = 0;
  for (int i = 0; i < 4; ++i) {
    texel[i] = index[i] < texture.texelCount ? texture.bits[index[i]] : 0;
    // Weighting by alpha first makes the resulting colours premultiplied and keeps transparent
    // texels from tinting them. Midway between four opaque texels each weight is 63, so alpha is
    // 252.
    weight[i] = ((texel[i] >> 24) * w[i]) >> 16;
    alpha += weight[i];
  }
  u32 out = alpha << 24;
  for (int ch = 0; ch < 3; ++ch) {
    u32 sum = 0;
    for (int i = 0; i < 4; ++i) sum += Ch(texel[i], ch) * weight[i];
    out |= ((sum >> 8) & 0xFF) << (16 - 8 * ch);
  }
  return out;
}

void Rasterize(int index, const TriangleSetupVertex* vertices, void* destBits, i32 pitch,
               const TriangleTexture& texture, const TriangleColor& colour) {
  Inputs in{};
  // The low five bits are flags and the rest is the format: 61 is 32 + 29, so format 1 with
  // textured, blend, vcol and bilin set.
  in.format = index >> 5;
  in.bilin = index & 1;
  in.col = index & 2;
  in.vcol = index & 4;
  in.blend = index & 8;
  in.textured = index & 16;
  in.texture = &texture;
  in.colour = colour;
  if (!in.textured && !in.vcol) return;  // nothing to draw
  // Scaling works on a copy because the caller's vertices must stay unchanged.
  TriangleSetupVertex v[3];
  std::memcpy(v, vertices, sizeof v);
  if (in.vcol && in.col) {
    for (auto& x : v) {
      // Multiplying before the shift keeps the fraction, and unsigned arithmetic holds the
      // product: 255.0 times 255 still fits 32 bits. 255.0 with a colour of 128 becomes 127.5.
      x.alpha = static_cast<i32>((static_cast<u32>(x.alpha) * colour.alpha) >> 8);
      x.red = static_cast<i32>((static_cast<u32>(x.red) * colour.red) >> 8);
      x.green = static_cast<i32>((static_cast<u32>(x.green) * colour.green) >> 8);
      x.blue = static_cast<i32>((static_cast<u32>(x.blue) * colour.blue) >> 8);
    }
  }
  const int bytes = in.format < 2 ? 4 : 2;
  if (!in.textured) {
    Walk(v, bytes, pitch, destBits, [&](unsigned char* p, const i32* k) { UntexturedPixel(in, p, k); });
  } else {
    Walk(v, bytes, pitch, destBits, [&](unsigned char* p, const i32* k) { TexturedPixel(in, p, k); });
  }
}

}  // namespace SwtriModel
