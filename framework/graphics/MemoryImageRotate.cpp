// Software image: rotated drawing (its own inverse-mapping rasteriser with
// bilinear sampling), and the matrix and triangle paths, which build vertices
// for the triangle rasteriser.

#include <cmath>
#include <type_traits>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Matrix3x3.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/PixelBlend.h"
#include "framework/graphics/PixelSpans.h"
#include "framework/graphics/Rect.h"
#include "framework/graphics/RotatedSpan.h"
#include "framework/graphics/SaturationTable.h"

namespace Vireo {

using namespace PixelBlend;

namespace {

using i64 = long long;

// Texels of the source rectangle, from the pixel array or through the palette.
struct BitsTexels {
  const u32* p;  // the source rectangle's corner
  int pitch;
  // Does no range check. TakeSample also asks for col + 1 and row + 1, so whoever picks u and v
  // must keep those neighbours inside the pixel array too.
  u32 At(i64 col, i64 row) const { return p[row * pitch + col]; }
};

struct PaletteTexels {
  const std::uint8_t* p;
  const u32* pal;
  int pitch;
  u32 At(i64 col, i64 row) const { return pal[p[row * pitch + col]]; }
};

// One bilinear sample: the four texels' weights include their alpha, so A is
// the sample's coverage (0..255) and S the premultiplied channel sums, each in
// its channel's own bit position.
struct Sample {
  u32 a00, a10, a01, a11;
  u32 c00, c10, c01, c11;
  u32 A() const { return a00 + a10 + a01 + a11; }
  // Cannot overflow even for red: the four weights add up to at most 254, and 0xFF0000 * 254 still
  // fits in 32 bits. The result sits 8 bits above the channel's own place.
  u32 Sum(u32 m) const { return (c00 & m) * a00 + (c10 & m) * a10 + (c01 & m) * a01 + (c11 & m) * a11; }
};

// u and v are 16.16 fixed-point texel positions: the high part picks the upper left texel of four,
// the low 16 bits say how far the sample lies towards the next column and row.
template <typename Texels>
inline Sample TakeSample(const Texels& t, i64 u, i64 v) {
  const i64 col = u >> 16, row = v >> 16;
  // Forcing the fractions odd keeps them, and 0x10000 minus them, within 1..0xFFFF. With a
  // fraction of 0 the product 0x10000 * 0x10000 would wrap to 0 in 32 bits and the texel would
  // lose its whole weight.
  const u32 fu = static_cast<u32>(u & 0xFFFE) + 1, fv = static_cast<u32>(v & 0xFFFE) + 1;
  Sample s;
  s.c00 = t.At(col, row);
  s.c10 = t.At(col + 1, row);
  s.c01 = t.At(col, row + 1);
  s.c11 = t.At(col + 1, row + 1);
  // Every step truncates, so four opaque texels never reach 255. At a whole position a00 is 254
  // and the others 0; halfway between texels each weight is 63, giving 252.
  s.a00 = ((s.c00 >> 24) * (((0x10000 - fu) * (0x10000 - fv)) >> 16)) >> 16;
  s.a10 = ((s.c10 >> 24) * (((0x10000 - fv) * fu) >> 16)) >> 16;
  s.a01 = ((s.c01 >> 24) * (((0x10000 - fu) * fv) >> 16)) >> 16;
  s.a11 = ((s.c11 >> 24) * ((fu * fv) >> 16)) >> 16;
  return s;
}

// A premultiplied sample (R, G, B each shifted up by 8 from its channel) over a
// destination that may itself be transparent.
inline u32 OverPremultiplied(u32 d, u32 A, u32 R, u32 G, u32 B) {
  const u32 da = d >> 24;
  const u32 dR = (((d & kR) * da) >> 8) & kR;
  const u32 dG = (((d & kG) * da) >> 8) & kG;
  const u32 dB = (((d & kB) * da) >> 8) & kB;
  if (da == 255) {
    // Onto an opaque pixel the result's alpha oA is 256: the divisions are shifts.
    return 0xFF000000 | ((((256 - A) * dR + R) >> 8) & kR) | ((((256 - A) * dG + G) >> 8) & kG) |
           ((((256 - A) * dB + B) >> 8) & kB);
  }
  // Combined coverage on a scale to 256; dividing by it turns the premultiplied sum back into a
  // plain colour. For red 200 at A = 128 over an empty pixel, oA is 128, R / oA gives back 200,
  // and the stored alpha is 127.
  const u32 oA = 256 - (((256 - A) * (256 - da)) >> 8);
  const u32 r = (((256 - A) * dR + R) / oA) & kR;
  const u32 g = (((256 - A) * dG + G) / oA) & kG;
  const u32 b = (((256 - A) * dB + B) / oA) & kB;
  return ((oA - 1) << 24) | r | g | b;
}

// The four pixel rules, one per draw mode and colour kind; the span loop is
// instantiated once per rule and source form.
struct NormalWhite {
  u32 operator()(u32 d, const Sample& s) const {
    const u32 A = s.A();
    if (A == 0) return d;
    const u32 R = s.Sum(kR) & 0xFF000000, G = s.Sum(kG) & 0x00FF0000, B = s.Sum(kB) & 0x0000FF00;
    // Four opaque texels lose less than 5 to truncation, so their A is at least 251. This test
    // therefore catches every fully opaque sample and writes it without reading the destination.
    if (A > 250) return 0xFF000000 | (R >> 8) | (G >> 8) | (B >> 8);
    return OverPremultiplied(d, A, R, G, B);
  }
};

struct NormalColored {
  u32 kr, kg, kb, ka;
  // Takes the sample by value because the weights are rescaled by the colour's alpha before the
  // sums are formed; that way coverage and channels fade together.
  u32 operator()(u32 d, Sample s) const {
    s.a00 = (s.a00 * ka) >> 8;
    s.a10 = (s.a10 * ka) >> 8;
    s.a01 = (s.a01 * ka) >> 8;
    s.a11 = (s.a11 * ka) >> 8;
    const u32 A = s.A();
    if (A == 0) return d;
    // Adding 1 to the factor makes 255 an exact multiply by 256. Red is shifted down first because
    // its sum already fills the top byte; green and blue have room above them and end up 16 bits
    // above their own place, which the shifts below undo.
    const u32 R = ((s.Sum(kR) >> 8) * (kr + 1)) & 0xFF000000;
    const u32 G = ((s.Sum(kG) & 0x00FF0000) * (kg + 1)) & 0xFF000000;
    const u32 B = ((s.Sum(kB) & 0x0000FF00) * (kb + 1)) & 0x00FF0000;
    // With ka = 255, weights of 63 each become 62, so a halfway sample of opaque texels has A =
    // 248 and takes the blend below, while one at a whole position has 253 and is written
    // directly.
    if (A > 250) return 0xFF000000 | (R >> 8) | (G >> 16) | (B >> 16);
    return OverPremultiplied(d, A, R, G >> 8, B >> 8);
  }
};

// Adds the premultiplied sample to each channel through the table T and keeps the destination's
// alpha. The index can reach 255 + 253, so T needs entries well beyond 255.
struct AdditiveWhite {
  const std::uint8_t* T;
  u32 operator()(u32 d, const Sample& s) const {
    if (s.A() == 0) return d;
    return (d & 0xFF000000) | static_cast<u32>(T[((d >> 16) & 0xFF) + (s.Sum(kR) >> 24)]) << 16 |
           static_cast<u32>(T[((d >> 8) & 0xFF) + (s.Sum(kG) >> 16)]) << 8 | T[(d & 0xFF) + (s.Sum(kB) >> 8)];
  }
};

struct AdditiveColored {
  const std::uint8_t* T;
  u32 mr, mg, mb;  // the colour premultiplied by its alpha
  u32 operator()(u32 d, const Sample& s) const {
    if (s.A() == 0) return d;
    // Red is brought down to 8 bits before the multiply, which would otherwise overflow. The green
    // and blue sums are small enough to multiply first: 0xFF00 * 254 * 255 still fits in 32 bits.
    return (d & 0xFF000000) | static_cast<u32>(T[((d >> 16) & 0xFF) + (((s.Sum(kR) >> 24) * mr) >> 8)]) << 16 |
           static_cast<u32>(T[((d >> 8) & 0xFF) + ((s.Sum(kG) * mg) >> 24)]) << 8 |
           T[(d & 0xFF) + ((s.Sum(kB) * mb) >> 16)];
  }
};

// Walks the destination box row by row and maps each pixel back into the source. B must already be
// clipped to the destination, since the writes are not checked; texW and texH bound the texels,
// measured from the source rectangle's corner.
template <typename Texels, typename Rule>
void RotateSpans(u32* bits, int pitch, const Texels& texels, int texW, int texH, const FRect& B, double angle, float x,
                 float y, float cx, float cy, const Rule& rule) {
  const double cosA = std::cos(angle), sinA = std::sin(angle);
  const i64 cosF = static_cast<i64>(cosA * 65536), sinF = static_cast<i64>(sinA * 65536);
  const int left = static_cast<int>(B.x);
  const int top = static_cast<int>(B.y);
  for (int i = 0; i < B.height; ++i) {
    const float dx0 = static_cast<float>(left) - cx - x;
    const float dy0 = static_cast<float>(top + i) - cy - y;
    // The inverse of the rotation in GetRotatedBltBounds, so the signs of the sine terms must
    // change in both together. Unrotated at x = 10.25, pixel 11 samples u = 0.75, three quarters
    // of the way from texel 0 to texel 1.
    i64 u = RotatedSpan::ToFixed(dx0 * cosA - dy0 * sinA + cx);
    i64 v = RotatedSpan::ToFixed(dy0 * cosA + dx0 * sinA + cy);
    i64 first = 0, last = static_cast<i64>(B.width - 1.0);
    // Narrow shrinks first..last using the same fixed-point start and step as the drawing loop,
    // first for columns and then for rows. Only what is left after both may be sampled, because
    // the texel reads are unchecked.
    if (!RotatedSpan::Narrow(u, cosF, texW, false, first, last)) continue;
    if (!RotatedSpan::Narrow(v, sinF, texH, true, first, last)) continue;
    if (first > last) continue;
    u += first * cosF;
    v += first * sinF;
    u32* d = bits + static_cast<std::size_t>(top + i) * pitch + left + first;
    if constexpr (std::is_same_v<Rule, NormalWhite> && std::is_same_v<Texels, BitsTexels>) {
      // Unrotated (a draw at a fractional position): every sample of the row
      // has the same fractions, so the row goes to the vector kernel.
      if (cosF == 0x10000 && sinF == 0) {
        const u32 fu = static_cast<u32>(u & 0xFFFE) + 1, fv = static_cast<u32>(v & 0xFFFE) + 1;
        const u32* row0 = texels.p + (v >> 16) * texels.pitch + (u >> 16);
        // The four weights must match those of TakeSample. The kernel reports how many pixels it
        // finished; the general loop below resumes from there, so a partial count is fine. v needs
        // no advance because its step is 0 here.
        const int done = PixelSpans::BilinearOntoOpaque(
            d, row0, row0 + texels.pitch, static_cast<int>(last - first + 1), ((0x10000 - fu) * (0x10000 - fv)) >> 16,
            ((0x10000 - fv) * fu) >> 16, ((0x10000 - fu) * fv) >> 16, (fu * fv) >> 16);
        first += done;
        d += done;
        u += done * cosF;
      }
    }
    for (i64 k = first; k <= last; ++k, ++d, u += cosF, v += sinF) *d = rule(*d, TakeSample(texels, u, v));
  }
}

// The rest of srcRect inside the source image. A cut on the left or top moves
// the placement and the centre with it, so the picture stays where it was.
Rect ClipSource(const Rect& srcRect, const MemoryImage* src, float* x, float* y, float* cx, float* cy) {
  // For a srcRect starting at x = -3, ox is 3: x grows by 3 and cx shrinks by 3, so x + cx, the
  // centre on the destination, does not move. A null x means none of the four values is adjusted.
  const Rect r = srcRect.Intersection(Rect(0, 0, src->mWidth, src->mHeight));
  const int ox = r.x - srcRect.x, oy = r.y - srcRect.y;
  if (x) *x += ox, *y += oy, *cx -= ox, *cy -= oy;
  return r;
}

}  // namespace

// Rotates the four corners about the centre, boxes them and clips the box. With y pointing down, a
// positive angle turns anticlockwise: a 10 x 4 rectangle turned a quarter about its corner covers
// x 0..4 and y -10..0. Returns false when nothing is visible, though out is written even then.
bool MemoryImage::GetRotatedBltBounds(float* x, float* y, const Rect& srcRect, const Rect& clipRect, double angle,
                                      FRect* out, float centerX, float centerY) {
  const float a = static_cast<float>(angle);
  const float c = std::cos(a), s = std::sin(a);
  const float w = static_cast<float>(srcRect.width), h = static_cast<float>(srcRect.height);
  const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  double minX = 10000000.0, minY = 10000000.0, maxX = -10000000.0, maxY = -10000000.0;
  for (const auto& k : corners) {
    const float px = (k[0] - centerX) * c + centerX + (k[1] - centerY) * s + *x;
    const float py = (k[1] - centerY) * c + centerY - (k[0] - centerX) * s + *y;
    minX = std::min<double>(minX, px), maxX = std::max<double>(maxX, px);
    minY = std::min<double>(minY, py), maxY = std::max<double>(maxY, py);
  }
  *out = FRect(minX, minY, maxX - minX, maxY - minY)
             .Intersection(FRect(clipRect.x, clipRect.y, clipRect.width, clipRect.height));
  return out->width > 0 && out->height > 0;
}

void MemoryImage::BltRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                             const Color& color, int drawMode, double angle, float cx, float cy) {
  image->mDrawn = true;
  if (drawMode != Graphics::DRAWMODE_NORMAL && drawMode != Graphics::DRAWMODE_ADDITIVE) return;
  MemoryImage* src = dynamic_cast<MemoryImage*>(image);
  if (!src) return;
  // RotateSpans trusts the bounds it is given, so the clip is cut to this image here, whatever the
  // caller passed.
  const Rect clip = clipRect.Intersection(Rect(0, 0, mWidth, mHeight));
  const Rect r = ClipSource(srcRect, src, &x, &y, &cx, &cy);
  FRect bounds;
  if (r.width < 1 || r.height < 1 || !GetRotatedBltBounds(&x, &y, r, clip, angle, &bounds, cx, cy)) return;

  u32* bits = GetBits();
  const auto draw = [&](const auto& rule) {
    const std::size_t corner = static_cast<std::size_t>(r.y) * src->mWidth + r.x;
    // A palettised source is read through its indices, without calling GetBits on it.
    if (src->mPalette) {
      const PaletteTexels t{src->mPaletteIndices.get() + corner, src->mPalette.get(), src->mWidth};
      RotateSpans(bits, mWidth, t, r.width, r.height, bounds, angle, x, y, cx, cy, rule);
    } else {
      const BitsTexels t{src->GetBits() + corner, src->mWidth};
      RotateSpans(bits, mWidth, t, r.width, r.height, bounds, angle, x, y, cx, cy, rule);
    }
  };
  const std::uint8_t* T = GetSaturationTable();
  const u32 kr = Clamp8(color.red), kg = Clamp8(color.green), kb = Clamp8(color.blue), ka = Clamp8(color.alpha);
  if (drawMode == Graphics::DRAWMODE_NORMAL) {
    if (IsWhite(color)) {
      draw(NormalWhite{});
    } else {
      draw(NormalColored{kr, kg, kb, ka});
    }
  } else if (IsWhite(color)) {
    draw(AdditiveWhite{T});
  } else {
    // The alpha is folded into the colour once per call: red 200 at alpha 128 gives a factor of
    // 100.
    draw(AdditiveColored{T, kr * ka / 255, kg * ka / 255, kb * ka / 255});
  }
  BitsChanged();
}

// The connection to the triangle rasteriser.
static void DrawTriangles(const TriangleVertex* vertices, int count, MemoryImage* texture, const Color& color,
                          int drawMode, const Rect& clip, void* destBits, int pitch, int format, bool bilinear,
                          bool vertexColors) {
  // With no rasteriser installed the call draws nothing.
  if (MemoryImage::TriangleListFunc func = MemoryImage::TriangleList())
    func(vertices, count, texture, color, drawMode, clip, destBits, pitch, format, bilinear, vertexColors);
}

void MemoryImage::BltMatrix(Image* src, float x, float y, const Matrix3x3& matrix, const Rect& clipRect,
                            const Color& color, int drawMode, const Rect& srcRect, bool blend) {
  src->mDrawn = true;
  u32* bits = GetBits();
  const Rect clip = clipRect.Intersection(Rect(0, 0, mWidth, mHeight));
  // The pitch is in bytes, four per pixel. The helper may also be writing to a display surface
  // whose size it does not know, so clipping to this image has to happen before the call.
  BltMatrixHelper(src, x, y, matrix, clip, color, drawMode, srcRect, bits, mWidth * 4, GetDestFormat(), blend);
  BitsChanged();
}

void MemoryImage::BltMatrixHelper(Image* image, float x, float y, const Matrix3x3& matrix, const Rect& clipRect,
                                  const Color& color, int drawMode, const Rect& srcRect, void* destBits, int pitch,
                                  int format, bool blend) {
  MemoryImage* src = dynamic_cast<MemoryImage*>(image);
  if (!src) return;
  // Only the part of srcRect inside the image is mapped; its corners keep
  // their places relative to the whole rectangle's centre.
  const Rect r = srcRect.Intersection(Rect(0, 0, src->mWidth, src->mHeight));
  if (r.width < 1 || r.height < 1) return;
  const float hw = srcRect.width / 2.0f, hh = srcRect.height / 2.0f;
  // With srcRect starting at -2 and 10 wide, hw is 5 and the visible part runs from -3 to 5, still
  // placed around the centre of the full rectangle.
  const float left = -hw + (r.x - srcRect.x), top = -hh + (r.y - srcRect.y);
  const float right = left + r.width, bottom = top + r.height;
  const float sw = static_cast<float>(src->mWidth), sh = static_cast<float>(src->mHeight);
  // Texture coordinates are fractions of the whole source image, not of srcRect.
  const float uLeft = r.x / sw, uRight = (r.x + r.width) / sw;
  const float vTop = r.y / sh, vBottom = (r.y + r.height) / sh;
  // Zigzag order, upper pair then lower pair, not around the outline; all four go to the
  // rasteriser in one call.
  TriangleVertex v[4] = {
      {left, top, uLeft, vTop, 0xFFFFFFFF},
      {right, top, uRight, vTop, 0xFFFFFFFF},
      {left, bottom, uLeft, vBottom, 0xFFFFFFFF},
      {right, bottom, uRight, vBottom, 0xFFFFFFFF},
  };
  for (TriangleVertex& t : v) {
    // The third component of 1 lets the matrix's translation take effect. Then the position is
    // added and half a pixel taken off: -5 under an identity matrix at x = 50 lands on 44.5.
    const Vector3f p = matrix.TransformVector(t.x, t.y, 1.0f);
    t.x = p.x + x - 0.5f;
    t.y = p.y + y - 0.5f;
  }
  DrawTriangles(v, 4, src, color, drawMode, clipRect, destBits, pitch, format, blend, false);
}

void MemoryImage::BltTrianglesTex(Image* texture, const TriangleVertex (*triangles)[3], int count, const Rect& clipRect,
                                  const Color& color, int drawMode, float tx, float ty, bool blend) {
  if (texture) texture->mDrawn = true;
  u32* bits = GetBits();
  const Rect clip = clipRect.Intersection(Rect(0, 0, mWidth, mHeight));
  BltTrianglesTexHelper(texture, triangles, count, clip, color, drawMode, bits, mWidth * 4, GetDestFormat(), tx, ty,
                        blend);
  BitsChanged();
}

void MemoryImage::BltTrianglesTexHelper(Image* texture, const TriangleVertex (*triangles)[3], int count,
                                        const Rect& clipRect, const Color& color, int drawMode, void* destBits,
                                        int pitch, int format, float tx, float ty, bool blend) {
  // Stays null for a null texture or another kind of image; the triangles are still passed on,
  // with no texture.
  MemoryImage* tex = dynamic_cast<MemoryImage*>(texture);
  for (int i = 0; i < count; ++i) {
    // Works on a copy, as the caller's triangles are const and the offset must not build up in
    // them.
    TriangleVertex v[3] = {triangles[i][0], triangles[i][1], triangles[i][2]};
    bool vertexColors = false;
    for (TriangleVertex& t : v) {
      t.x += tx;
      t.y += ty;
      // Decided per triangle: one corner with a nonzero colour turns vertex colours on for all
      // three, and only a triangle whose corners are all 0 goes without.
      vertexColors |= t.color != 0;
    }
    DrawTriangles(v, 3, tex, color, drawMode, clipRect, destBits, pitch, format, blend, vertexColors);
  }
}

}  // namespace Vireo
