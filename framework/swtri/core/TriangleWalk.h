#pragma once
// The scan conversion every rasteriser member shares: sort the vertices by y,
// step the long edge (top to bottom) and the two short edges in 16.16 fixed
// point, and hand each covered pixel, left to right and top to bottom, to
// the member's pixel operation with the interpolated attributes.
//
// Coverage: a pixel centre exactly on a left or top edge is covered, one on
// a right or bottom edge is not, so triangles sharing an edge never draw a
// pixel twice. Everything per triangle and per row is integer arithmetic with
// 64-bit intermediates; per pixel there are only additions. Products whose
// low bits are kept wrap as unsigned values: no signed overflow anywhere.

#include <cstddef>
#include <cstdint>

#include "framework/swtri/core/TriangleRaster.h"

namespace Vireo::TriangleWalk {

// Set-up record fields by position: x, y, alpha, red, green, blue, u, v.
inline constexpr std::int32_t TriangleSetupVertex::*kFields[8] = {
    &TriangleSetupVertex::x,     &TriangleSetupVertex::y,    &TriangleSetupVertex::alpha, &TriangleSetupVertex::red,
    &TriangleSetupVertex::green, &TriangleSetupVertex::blue, &TriangleSetupVertex::u,     &TriangleSetupVertex::v};

inline constexpr int kFieldAlpha = 2;
inline constexpr int kFieldU = 6;

// 32-bit additions and subtractions wrap modulo 2^32.
inline std::int32_t Add32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t Sub32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// 2^48 / d, truncated toward zero; d is never 0 where it is called.
inline std::int64_t Reciprocal(std::int32_t d) { return (std::int64_t{1} << 48) / d; }

// (delta * r) >> 32 with the low 64 bits of the product: delta / d in 16.16.
inline std::int32_t Slope(std::int64_t delta, std::int64_t r) {
  const auto product = static_cast<std::int64_t>(static_cast<std::uint64_t>(delta) * static_cast<std::uint64_t>(r));
  return static_cast<std::int32_t>(product >> 32);
}

// (s * t) >> 16: the 16.16 product. t may be a 64-bit offset.
inline std::int32_t Step(std::int32_t s, std::int64_t t) {
  const auto product =
      static_cast<std::int64_t>(static_cast<std::uint64_t>(std::int64_t{s}) * static_cast<std::uint64_t>(t));
  return static_cast<std::int32_t>(product >> 16);
}

// First pixel row at or below y.
inline std::int32_t CeilRow(std::int32_t y) { return static_cast<std::int32_t>((std::int64_t{y} + 0xFFFF) >> 16); }

// x rounded up to a whole pixel, still 16.16 (64-bit so that it cannot wrap).
inline std::int64_t CeilFix(std::int32_t x) { return (std::int64_t{x} + 0xFFFF) & ~std::int64_t{0xFFFF}; }

// An edge whose x changes by 32768 or more times its height has a slope that
// 16.16 cannot hold, and its x on a row would be anywhere. Such an edge is
// under a pixel tall in any image, so it bounds at most one row, the first it
// is walked on: its x there is kept between its end points' x, which keeps
// the row inside the triangle and so inside the front end's clip rectangle.
// Every other edge is walked exactly as computed, unclamped, so that
// triangles sharing it cover its pixels once, with no gap.
inline std::int32_t HoldFlatEdge(std::int32_t x, const TriangleSetupVertex* p, const TriangleSetupVertex* q) {
  const std::int64_t dx = std::int64_t{q->x} - p->x, dy = std::int64_t{q->y} - p->y;
  if ((dx < 0 ? -dx : dx) < (dy < 0 ? -dy : dy) * 32768) return x;
  const std::int32_t low = p->x < q->x ? p->x : q->x, high = p->x < q->x ? q->x : p->x;
  return x < low ? low : x > high ? high : x;
}

// Walks one triangle. The attributes are the Count set-up fields from First
// on (alpha..blue = 2..5, u and v = 6..7). op(pixel, attrs) is called once per
// covered pixel with the attribute values at that pixel as unsigned words.
// The span op of a walk without one: every span goes pixel by pixel.
struct NoSpanOp {
  bool operator()(char*, const std::uint32_t*, const std::uint32_t*, std::int64_t) const { return false; }
};

// As Walk, but each span is first offered to span(p, k, grad, n): the span's
// first pixel, the attributes there, their steps per pixel and the pixel
// count. It returns true when it has drawn the span, every pixel exactly as
// op would; false leaves the span to op.
template <int First, int Count, int BytesPerPixel, class PixelOp, class SpanOp>
[[gnu::always_inline]] inline void WalkSpans(const TriangleSetupVertex* vertices, void* destBits, std::int32_t pitch,
                                             PixelOp&& op, SpanOp&& span) {
  static_assert(First >= 2 && First + Count <= 8);
  const TriangleSetupVertex* a = &vertices[0];
  const TriangleSetupVertex* b = &vertices[1];
  const TriangleSetupVertex* c = &vertices[2];
  auto swap = [](const TriangleSetupVertex*& p, const TriangleSetupVertex*& q) {
    const TriangleSetupVertex* t = p;
    p = q;
    q = t;
  };
  if (a->y > b->y) swap(a, b);
  if (b->y > c->y) swap(b, c);
  if (a->y > b->y) swap(a, b);

  const std::int32_t topRow = CeilRow(a->y);
  const std::int32_t midRow = CeilRow(b->y);
  const std::int32_t bottomRow = CeilRow(c->y);
  if (topRow == bottomRow) return;

  // Long edge a -> c.
  const std::int64_t rLong = Reciprocal(Sub32(c->y, a->y));
  const std::int32_t slopeX = Slope(Sub32(c->x, a->x), rLong);
  std::int32_t slopeK[Count > 0 ? Count : 1];
  for (int i = 0; i < Count; ++i) {
    const auto field = kFields[First + i];
    slopeK[i] = Slope(Sub32(c->*field, a->*field), rLong);
  }

  // The long edge's x at the middle vertex's height; no width, no triangle.
  const std::int32_t dyAB = Sub32(b->y, a->y);
  const std::int32_t xMid = Add32(Step(slopeX, dyAB), a->x);
  if (b->x == xMid) return;

  // Onto the first row.
  const std::int32_t pre = Sub32(static_cast<std::int32_t>(static_cast<std::uint32_t>(topRow) << 16), a->y);
  std::int32_t xLong = HoldFlatEdge(Add32(Step(slopeX, pre), a->x), a, c);
  std::uint32_t kLong[Count > 0 ? Count : 1];
  for (int i = 0; i < Count; ++i) {
    const auto field = kFields[First + i];
    kLong[i] = static_cast<std::uint32_t>(Add32(Step(slopeK[i], pre), a->*field));
  }

  // Steps per pixel, taken at the middle vertex's height.
  const std::int64_t rW = Reciprocal(Sub32(b->x, xMid));
  std::uint32_t gradK[Count > 0 ? Count : 1];
  for (int i = 0; i < Count; ++i) {
    const auto field = kFields[First + i];
    const std::int64_t kMid = std::int64_t{a->*field} + ((std::int64_t{dyAB} * slopeK[i]) >> 16);
    gradK[i] = static_cast<std::uint32_t>(Slope(std::int64_t{b->*field} - kMid, rW));
  }

  const bool longLeft = xMid < b->x;

  // Logical shifts drop the pitch's low bits: rows stay pixel-aligned.
  const std::ptrdiff_t rowStep = std::ptrdiff_t{pitch >> (BytesPerPixel == 4 ? 2 : 1)} * BytesPerPixel;
  char* row = static_cast<char*>(destBits) + std::ptrdiff_t{topRow} * rowStep;

  auto drawRows = [&](std::int32_t rows, std::int32_t xShort, std::int32_t slopeS) {
    for (; rows > 0; --rows) {
      const std::int64_t xs = CeilFix(longLeft ? xLong : xShort);
      const std::int64_t xe = CeilFix(longLeft ? xShort : xLong);
      std::int64_t n = (xe - xs) >> 16;
      if (n > 0) {
        // Attributes at the span start, always measured from the long edge.
        const std::int64_t d = xs - xLong;
        std::uint32_t k[Count > 0 ? Count : 1];
        for (int i = 0; i < Count; ++i)
          k[i] = kLong[i] + static_cast<std::uint32_t>(Step(static_cast<std::int32_t>(gradK[i]), d));
        char* p = row + static_cast<std::ptrdiff_t>(xs >> 16) * BytesPerPixel;
        if (!span(p, k, gradK, n)) {
          do {
            op(p, k);
            p += BytesPerPixel;
            for (int i = 0; i < Count; ++i) k[i] += gradK[i];
          } while (--n > 0);
        }
      }
      xLong = Add32(xLong, slopeX);
      xShort = Add32(xShort, slopeS);
      for (int i = 0; i < Count; ++i) kLong[i] += static_cast<std::uint32_t>(slopeK[i]);
      row += rowStep;
    }
  };

  if (midRow > topRow) {
    const std::int64_t rS = Reciprocal(dyAB);
    const std::int32_t slopeS = Slope(Sub32(b->x, a->x), rS);
    drawRows(midRow - topRow, HoldFlatEdge(Add32(Step(slopeS, pre), a->x), a, b), slopeS);
  }
  if (bottomRow > midRow) {
    const std::int64_t rS = Reciprocal(Sub32(c->y, b->y));
    const std::int32_t slopeS = Slope(Sub32(c->x, b->x), rS);
    const std::int32_t pre2 = Sub32(static_cast<std::int32_t>(static_cast<std::uint32_t>(midRow) << 16), b->y);
    drawRows(bottomRow - midRow, HoldFlatEdge(Add32(Step(slopeS, pre2), b->x), b, c), slopeS);
  }
}

template <int First, int Count, int BytesPerPixel, class PixelOp>
[[gnu::always_inline]] inline void Walk(const TriangleSetupVertex* vertices, void* destBits, std::int32_t pitch,
                                        PixelOp&& op) {
  WalkSpans<First, Count, BytesPerPixel>(vertices, destBits, pitch, op, NoSpanOp{});
}

}  // namespace Vireo::TriangleWalk
