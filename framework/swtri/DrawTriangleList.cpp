/*
 * Draws a strip of triangles into a raw pixel buffer by clipping each one, converting its corners
 * to 16.16 fixed point and passing them to RasterizeTriangle. The clip edges and the colour and
 * texture records are worked out once per call, ahead of the loop. TriClipToRect hands back
 * pointers that may lead into a pool it reuses for the next triangle, so the corners are copied
 * into setup values at once. The overload for software images only describes its texture and
 * forwards the call.
 */
#include "framework/swtri/DrawTriangleList.h"

#include <cmath>
#include <cstdint>

#include "framework/graphics/MemoryImage.h"
#include "framework/swtri/TriangleClip.h"
#include "framework/swtri/core/TriangleRaster.h"

namespace Vireo {

namespace {

// 16.16 coordinates address at most +-32767 pixels.
constexpr std::int64_t kMaxPixel = 32767;

// 32767 * 65536 is 2147418112 and still fits 32 bits signed; 32768 would not.
std::int64_t ClampPixel(std::int64_t v) { return v < -kMaxPixel ? -kMaxPixel : (v > kMaxPixel ? kMaxPixel : v); }

// A 16.16 product truncated toward zero, held within [lo, hi].
std::int32_t ToFixed(double product, std::int32_t lo, std::int32_t hi) {
  const double f = std::trunc(product);
  // Negated so that NaN, which fails every comparison, also ends up at lo and never reaches the
  // cast.
  if (!(f >= lo)) return lo;
  if (f > hi) return hi;
  return static_cast<std::int32_t>(f);
}

std::uint32_t Channel(int c) { return static_cast<std::uint32_t>(c < 0 ? 0 : (c > 255 ? 255 : c)); }

// Texture coordinates count only when there is a texture, so an untextured triangle may carry
// anything in u and v.
bool Finite(const TriangleVertex& v, bool textured) {
  return std::isfinite(v.x) && std::isfinite(v.y) && (!textured || (std::isfinite(v.u) && std::isfinite(v.v)));
}

}  // namespace

void DrawTriangleList(const TriangleVertex* vertices, int count, const TriangleTextureSource* texture,
                      const Color& colour, int /*drawMode*/, const Rect& clipRect, void* bits, int pitch,
                      int pixelFormat, bool bilinear, bool vertexColours) {
  if (!vertices || count < 3 || !bits) return;
  const Rect* clip = &clipRect;

  // The clip's right and bottom edges are exclusive (x + width, y + height):
  // with the walk's coverage rule that fills exactly the clip's pixels. The
  // walk keeps every span inside its triangle's bounds, so nothing beyond.
  const std::int64_t left = ClampPixel(clip->x);
  const std::int64_t top = ClampPixel(clip->y);
  // Added in 64 bits, since x + width can exceed the range of int.
  const std::int64_t right = ClampPixel(std::int64_t{clip->x} + clip->width);
  const std::int64_t bottom = ClampPixel(std::int64_t{clip->y} + clip->height);
  if (right <= left || bottom <= top) return;
  const auto fixLeft = static_cast<std::int32_t>(left * 65536);
  const auto fixRight = static_cast<std::int32_t>(right * 65536);
  const auto fixTop = static_cast<std::int32_t>(top * 65536);
  const auto fixBottom = static_cast<std::int32_t>(bottom * 65536);

  const Color& drawColour = colour;
  TriangleColor colourRecord{Channel(drawColour.alpha), Channel(drawColour.red), Channel(drawColour.green),
                             Channel(drawColour.blue)};
  const bool colourNotWhite = drawColour != Color::White;

  const bool textured = texture != nullptr;
  // Bilinear samples need blending even with an opaque texture: FetchBilinear weighs texels past
  // the count as transparent, so a sample can come out partly transparent.
  const bool blend = textured && (texture->hasAlpha || texture->hasTrans || bilinear);
  TriangleTexture textureRecord{};
  double uScale = 0.0;
  double vScale = 0.0;
  if (textured) {
    const int width = texture->width > 0 ? texture->width : 0;
    const int height = texture->height > 0 ? texture->height : 0;
    int halvings = 0;
    // Counts how often the width halves before reaching 0, its base-2 logarithm rounded down: 256
    // gives 8 and a shift of 8, 100 gives 6 and a shift of 10.
    for (int w = width / 2; w > 0; w /= 2) ++halvings;
    textureRecord.bits = texture->bits;
    textureRecord.shift = 16 - halvings;
    textureRecord.maxU = static_cast<std::int32_t>(static_cast<std::uint32_t>(width - 1) << 16);
    textureRecord.maxV = static_cast<std::int32_t>(static_cast<std::uint32_t>(height - 1) << 16);
    textureRecord.width = static_cast<std::uint32_t>(width);
    textureRecord.height = static_cast<std::uint32_t>(height);
    // A count of 0 makes the texel fetches return 0 without touching the null pointer.
    textureRecord.texelCount = texture->bits ? textureRecord.width * textureRecord.height : 0u;
    // Maps 0..1 across the texture straight to 16.16 texels: with a width of 256, u = 0.5 becomes
    // 128 * 65536.
    uScale = width * 65536.0;
    vScale = height * 65536.0;
  }

  const TriangleVertex* polygon[kTriangleClipListSize];
  TriangleSetupVertex setup[kTriangleClipListSize];
  // Each vertex after the second adds a triangle, so a count of 5 draws three.
  for (int i = 0; i + 3 <= count; ++i) {
    const TriangleVertex* tri[3] = {&vertices[i], &vertices[i + 1], &vertices[i + 2]};
    if (i & 1) {
      tri[1] = &vertices[i + 2];
      tri[2] = &vertices[i + 1];
    }
    // NaN passes every clip test; such a triangle is dropped.
    if (!Finite(*tri[0], textured) || !Finite(*tri[1], textured) || !Finite(*tri[2], textured)) continue;

    const int n = TriClipToRect(polygon, tri, static_cast<float>(left), static_cast<float>(right),
                                static_cast<float>(top), static_cast<float>(bottom));
    // Nothing of the triangle is left inside the clip rectangle.
    if (n < 3) continue;

    for (int k = 0; k < n; ++k) {
      const TriangleVertex& v = *polygon[k];
      TriangleSetupVertex& s = setup[k];
      // Clipped vertices can miss the edge by a rounding step; holding them
      // on it keeps every span inside the clip rectangle.
      s.x = ToFixed(static_cast<double>(v.x) * 65536.0, fixLeft, fixRight);
      s.y = ToFixed(static_cast<double>(v.y) * 65536.0, fixTop, fixBottom);
      if (textured) {
        // Far-off texture coordinates saturate instead of wrapping.
        s.u = ToFixed(static_cast<double>(v.u) * uScale, INT32_MIN, INT32_MAX);
        s.v = ToFixed(static_cast<double>(v.v) * vScale, INT32_MIN, INT32_MAX);
      } else {
        s.u = s.v = 0;
      }
      if (vertexColours) {
        // Channels become 16.16 like the coordinates: 0x80 turns into 0x800000.
        s.alpha = static_cast<std::int32_t>(((v.color >> 24) & 0xFF) << 16);
        s.red = static_cast<std::int32_t>(((v.color >> 16) & 0xFF) << 16);
        s.green = static_cast<std::int32_t>(((v.color >> 8) & 0xFF) << 16);
        s.blue = static_cast<std::int32_t>((v.color & 0xFF) << 16);
      } else {
        s.alpha = s.red = s.green = s.blue = 0;
      }
    }

    // The fan (0, 1, 2), (0, 2, 3) ... with slot 0 unchanged throughout.
    TriangleSetupVertex fan[3] = {setup[0], setup[1], setup[2]};
    // A polygon of n corners takes n - 2 triangles. With n = 5 the passes draw (0, 1, 2), (0, 2,
    // 3) and (0, 3, 4), and the test leaves before setup[5] would be read.
    for (int k = 2;; ++k) {
      RasterizeTriangle(textured, blend, vertexColours, colourNotWhite, fan, bits, pitch, &textureRecord, &colourRecord,
                        pixelFormat, bilinear);
      if (k + 1 >= n) break;
      fan[1] = setup[k];
      fan[2] = setup[k + 1];
    }
  }
}

void DrawTriangleList(const TriangleVertex* vertices, int count, MemoryImage* texture, const Color& colour,
                      int drawMode, const Rect& clip, void* bits, int pitch, int pixelFormat, bool bilinear,
                      bool vertexColours) {
  TriangleTextureSource source;
  if (texture) {
    // Has to come before the reads below, because it brings the alpha flags up to date and they
    // decide whether the triangles blend.
    texture->CommitBits();
    source.bits = texture->GetBits();
    source.width = texture->GetWidth();
    source.height = texture->GetHeight();
    source.hasAlpha = texture->mHasAlpha;
    source.hasTrans = texture->mHasTrans;
  }
  DrawTriangleList(vertices, count, texture ? &source : nullptr, colour, drawMode, clip, bits, pitch, pixelFormat,
                   bilinear, vertexColours);
}

void InitTriangleRasterTable() {
  // The table is filled before the function is installed, so a call through MemoryImage finds it
  // ready. The cast picks the overload that takes a MemoryImage.
  FillTriangleRasterTable();
  MemoryImage::TriangleList() = static_cast<MemoryImage::TriangleListFunc>(&DrawTriangleList);
}

}  // namespace Vireo
