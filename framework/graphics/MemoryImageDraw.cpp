// Software image: fills, lines and straight blits into this image's pixels.
// None of these clip: the drawing context hands in rectangles, end points and
// source areas that lie inside the images concerned.

#include <cmath>
#include <cstring>
#include <utility>

#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/PixelBlend.h"
#include "framework/graphics/PixelSpans.h"
#include "framework/graphics/Rect.h"
#include "framework/graphics/SaturationTable.h"

namespace Vireo {

using namespace PixelBlend;

namespace {

inline int Trunc(double v) { return static_cast<int>(v); }

// The destination's rows lie far apart (a 1024-wide screen puts each row in
// its own page): the loops ask for a row two rows ahead.
inline void PrefetchRow(const u32* row, int w) {
  for (int x = 0; x < w; x += 16) __builtin_prefetch(row + x, 1);
}

// Source pixels walked row by row, from the pixel array or through the palette;
// every blit loop is instantiated once for each.
struct BitsReader {
  const u32* p;
  int pitch;
  u32 operator[](int i) const { return p[i]; }
  void NextRow() { p += pitch; }
  void CopyTo(u32* dst, int from, int n) const { PixelSpans::Copy(dst + from, p + from, n); }
  const u32* Span(int from, int, u32*) const { return p + from; }
};

struct PaletteReader {
  const std::uint8_t* p;
  const u32* pal;
  int pitch;
  u32 operator[](int i) const { return pal[p[i]]; }
  void NextRow() { p += pitch; }
  void CopyTo(u32* dst, int from, int n) const {
    for (int i = from; i < from + n; ++i) dst[i] = pal[p[i]];
  }
  // n pixels decoded into scratch (room for kSpanMax).
  const u32* Span(int from, int n, u32* scratch) const {
    for (int i = 0; i < n; ++i) scratch[i] = pal[p[from + i]];
    return scratch;
  }
};

// Longest span handed to the span kernels at once: a run is at most 255 long.
constexpr int kSpanMax = 256;

template <typename Reader, typename Op>
void BlitLoop(u32* dst, int dstPitch, Reader src, int w, int h, Op op) {
  for (int y = 0; y < h; ++y, dst += dstPitch, src.NextRow()) {
    for (int x = 0; x < w; ++x) dst[x] = op(dst[x], src[x]);
  }
}

// Onto an opaque destination: long opaque runs are copied, long
// transparent runs skipped, and everything between goes to the blend kernel
// in one piece. The kernel treats every pixel by its own class (copy, keep or
// blend), so it may take short runs of any class and run on to a whole block
// of eight; the count-down table tells the rest of a run from any pixel.
template <typename Reader>
void RunBlit(u32* dst, int dstPitch, Reader src, const std::uint8_t* runs, int runPitch, int w, int h) {
  constexpr int kLongOpaque = 16, kLongClear = 8;
  const auto isLong = [&](int x, int n) {
    const u32 a = src[x] >> 24;
    return (a == 255 && n >= kLongOpaque) || (a == 0 && n >= kLongClear);
  };
  u32 scratch[kSpanMax];
  for (int y = 0; y < h; ++y, dst += dstPitch, src.NextRow(), runs += runPitch) {
    if (y + 2 < h) PrefetchRow(dst + 2 * dstPitch, w);
    int x = 0;
    while (x < w) {
      const int n = std::min<int>(runs[x], w - x);
      const u32 a = src[x] >> 24;
      if (a == 0) {
        x += n;
      } else if (a == 255 && n >= kLongOpaque) {
        src.CopyTo(dst, x, n);
        x += n;
      } else {
        int end = x + n;
        while (end < w && end - x < kSpanMax - 8) {
          const int n2 = std::min<int>(runs[end], w - end);
          if (isLong(end, n2)) break;
          end += n2;
        }
        const int m = std::min({(end - x + 7) & ~7, w - x, kSpanMax});
        PixelSpans::BlendOntoOpaque(dst + x, src.Span(x, m, scratch), m);
        x += m;
      }
    }
  }
}

// A span kernel over whole rows, in pieces of at most kSpanMax. With runs
// (the source's alpha run table) fully transparent runs are skipped: the
// kernels given runs add nothing for alpha 0.
template <typename Reader, typename Kernel>
void SpanBlit(u32* dst, int dstPitch, Reader src, const std::uint8_t* runs, int runPitch, int w, int h,
              Kernel kernel) {
  u32 scratch[kSpanMax];
  for (int y = 0; y < h; ++y, dst += dstPitch, src.NextRow()) {
    if (y + 2 < h) PrefetchRow(dst + 2 * dstPitch, w);
    int x = 0;
    while (x < w) {
      const int n = std::min(runs ? static_cast<int>(runs[x]) : kSpanMax, w - x);
      if (!runs || (src[x] >> 24) != 0) kernel(dst + x, src.Span(x, n, scratch), n);
      x += n;
    }
    if (runs) runs += runPitch;
  }
}

// One channel of an additive blit: the destination channel plus the source's,
// saturated, put back in place.
template <u32 M, int S>
inline u32 AddChannel(u32 d, u32 add) {
  return Saturate(((d & M) + add) >> S) << S;
}

template <typename Reader, typename Fn>
void WithReader(MemoryImage* src, const Rect& srcRect, Fn fn) {
  const int pitch = src->mWidth;
  const std::size_t offset = static_cast<std::size_t>(srcRect.y) * pitch + srcRect.x;
  if constexpr (std::is_same_v<Reader, PaletteReader>) {
    fn(PaletteReader{src->mPaletteIndices.get() + offset, src->mPalette.get(), pitch});
  } else {
    fn(BitsReader{src->GetBits() + offset, pitch});
  }
}

// Calls fn with the reader that suits the source's form.
template <typename Fn>
void ReadSource(MemoryImage* src, const Rect& srcRect, Fn fn) {
  if (src->mPalette) {
    WithReader<PaletteReader>(src, srcRect, fn);
  } else {
    WithReader<BitsReader>(src, srcRect, fn);
  }
}

// Like SpanBlit with runs, but the kernel reads `data` while the runs and
// their alpha come from `alpha`; consecutive runs that are not transparent
// go to the kernel together.
template <typename Kernel>
void SpanBlitSkipping(u32* dst, int dstPitch, BitsReader data, BitsReader alpha, const std::uint8_t* runs,
                      int runPitch, int w, int h, Kernel kernel) {
  for (int y = 0; y < h; ++y, dst += dstPitch, data.NextRow(), alpha.NextRow(), runs += runPitch) {
    if (y + 2 < h) PrefetchRow(dst + 2 * dstPitch, w);
    int x = 0;
    while (x < w) {
      if ((alpha[x] >> 24) == 0) {
        x += runs[x];
        continue;
      }
      int end = x + runs[x];
      while (end < w && (alpha[end] >> 24) != 0) end += runs[end];
      end = std::min(end, w);
      kernel(dst + x, data.p + x, end - x);
      x = end;
    }
  }
}

}  // namespace

void MemoryImage::FillRect(const Rect& rect, const Color& color, int /*drawMode: fills are always normal*/) {
  u32* bits = GetBits();
  const u32 c = static_cast<u32>(color.ToInt());
  const u32 a = c >> 24;
  u32* row = bits + static_cast<std::size_t>(rect.y) * mWidth + rect.x;
  for (int y = 0; y < rect.height; ++y, row += mWidth) {
    if (y + 2 < rect.height) PrefetchRow(row + 2 * mWidth, rect.width);
    if (a == 255) {
      std::fill(row, row + rect.width, c);
    } else if (a != 0) {
      PixelSpans::FillOver(row, c, a, rect.width);
    }
  }
  BitsChanged();
}

void MemoryImage::ClearRect(const Rect& rect) {
  u32* bits = GetBits();
  u32* row = bits + static_cast<std::size_t>(rect.y) * mWidth + rect.x;
  for (int y = 0; y < rect.height; ++y, row += mWidth) std::fill(row, row + rect.width, 0u);
  BitsChanged();
}

// Horizontal and vertical lines become normal fills whatever the mode.
static bool LineAsFill(MemoryImage* image, double x1, double y1, double x2, double y2, const Color& color,
                       int drawMode) {
  if (y1 == y2) {
    const int left = Trunc(std::min(x1, x2));
    image->FillRect(Rect(left, Trunc(y1), Trunc(std::max(x1, x2)) - left + 1, Trunc(y2 - y1 + 1.0)), color,
                    drawMode);
    return true;
  }
  if (x1 == x2) {
    const int top = Trunc(std::min(y1, y2));
    image->FillRect(Rect(Trunc(x1), top, 1, Trunc(std::max(y1, y2)) - top + 1), color, drawMode);
    return true;
  }
  return false;
}

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  if (LineAsFill(this, x1, y1, x2, y2, color, drawMode)) return;
  if (drawMode == 0) {
    NormalDrawLine(x1, y1, x2, y2, color);
  } else if (drawMode == 1) {
    AdditiveDrawLine(x1, y1, x2, y2, color);
  }
  BitsChanged();
}

void MemoryImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
  if (LineAsFill(this, x1, y1, x2, y2, color, drawMode)) return;
  if (drawMode == 0) NormalDrawLineAA(x1, y1, x2, y2, color);
  BitsChanged();
}

// Bresenham over double end points. The normal line starts its error term at
// the fractional minor coordinate; the additive one does not (fractionalStart).
template <typename Plot>
static void WalkLine(double x1, double y1, double x2, double y2, bool fractionalStart, Plot plot) {
  const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
  const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
  double dx = x2 - x1, dy = y2 - y1;
  const auto outside = [&](int x, int y) { return x < minX || y < minY || x > maxX || y > maxY; };
  if (std::fabs(dx) > std::fabs(dy)) {
    if (dx < 0) {
      dx = -dx, dy = -dy;
      std::swap(x1, x2), std::swap(y1, y2);
    }
    int step = 1;
    if (dy < 0) dy = -dy, step = -1;
    plot(Trunc(x1), Trunc(y1));
    int y = Trunc(y1);
    int x = Trunc(x1 + 1.0);
    int err = Trunc(2.0 * dy - dx);
    const int incDiag = Trunc((dy - dx) * 2.0);
    const int incStraight = Trunc(2.0 * dy);
    if (fractionalStart) err = Trunc(incStraight * (y1 - Trunc(y1)) + err);
    while (x <= x2) {
      if (err > 0) {
        err += incDiag;
        y += step;
        if (outside(x, y)) return;
      } else {
        err += incStraight;
      }
      plot(x, y);
      x += 1;
    }
  } else {
    if (dy < 0) {
      dx = -dx, dy = -dy;
      std::swap(x1, x2), std::swap(y1, y2);
    }
    int step = 1;
    if (dx < 0) dx = -dx, step = -1;
    plot(Trunc(x1), Trunc(y1));
    int x = Trunc(x1);
    int y = Trunc(y1 + 1.0);
    int err = Trunc(2.0 * dx - dy);
    const int incDiag = Trunc((dx - dy) * 2.0);
    const int incStraight = Trunc(2.0 * dx);
    if (fractionalStart) err = Trunc(incStraight * (x1 - Trunc(x1)) + err);
    while (y <= y2) {
      if (err > 0) {
        err += incDiag;
        x += step;
        if (outside(x, y)) return;
      } else {
        err += incStraight;
      }
      plot(x, y);
      y += 1;
    }
  }
}

// A colour component placed into its channel, rounded: 255 becomes 254.
template <u32 M>
static inline u32 Pack(u32 v) {
  return ((v * M + (M >> 1)) >> 8) & M;
}

void MemoryImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
  u32* bits = GetBits();
  const int w = mWidth;
  const u32 r = Clamp8(color.red), g = Clamp8(color.green), b = Clamp8(color.blue), a = Clamp8(color.alpha);
  if (a == 255) {
    const u32 c = 0xFF000000 | Pack<kR>(r) | Pack<kG>(g) | Pack<kB>(b);
    WalkLine(x1, y1, x2, y2, true, [&](int x, int y) { bits[static_cast<std::size_t>(y) * w + x] = c; });
    return;
  }
  const u32 pre = 0xFF000000 | Pack<kR>((r * a + 128) >> 8) | Pack<kG>((g * a + 128) >> 8) | Pack<kB>((b * a + 128) >> 8);
  const u32 inv = 256 - a;
  WalkLine(x1, y1, x2, y2, true, [&](int x, int y) {
    u32& d = bits[static_cast<std::size_t>(y) * w + x];
    d = pre + ((((d & kR) * inv) + (kR >> 1)) >> 8 & kR) + ((((d & kG) * inv) + (kG >> 1)) >> 8 & kG) +
        ((((d & kB) * inv) + (kB >> 1)) >> 8 & kB);
  });
}

void MemoryImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color) {
  u32* bits = GetBits();
  const int w = mWidth;
  const std::uint8_t* T = GetSaturationTable();
  const u32 a = Clamp8(color.alpha);
  const u32 r = Clamp8(color.red) * a / 255, g = Clamp8(color.green) * a / 255, b = Clamp8(color.blue) * a / 255;
  WalkLine(x1, y1, x2, y2, false, [&](int x, int y) {
    u32& d = bits[static_cast<std::size_t>(y) * w + x];
    d = 0xFF000000 | static_cast<u32>(T[((d >> 16) & 0xFF) + r]) << 16 |
        static_cast<u32>(T[((d >> 8) & 0xFF) + g]) << 8 | T[(d & 0xFF) + b];
  });
}

void MemoryImage::NormalDrawLineAA(double x1, double y1, double x2, double y2, const Color& color) {
  u32* bits = GetBits();
  const u32 c = static_cast<u32>(color.ToInt());
  const u32 a1 = Clamp8(color.alpha) + 1;
  int xs = Trunc(x1), xe = Trunc(x2), ys = Trunc(y1), ye = Trunc(y2);
  if (y2 < y1) {
    std::swap(x1, x2), std::swap(y1, y2);
    std::swap(xs, xe), std::swap(ys, ye);
  }
  int ndx = xe - xs, ndy = ye - ys;
  double ddx = x2 - x1, ddy = y2 - y1;
  int dir = 1;
  if (ddx < 0) dir = -1, ndx = -ndx, ddx = -ddx;
  u32 err = static_cast<u32>(Trunc(std::fabs(x1 - xs) * std::fabs(y1 - ys) * 65536.0));

  const auto plot = [&](int x, int y, u32 weight) {
    const u32 wt = (weight * a1) >> 8;
    if (wt == 0) return;
    u32& d = bits[static_cast<std::size_t>(y) * mWidth + x];
    d = OverChannel(d, c, wt);
  };
  u32 W = 255 - ((err >> 8) & 255);
  plot(xs, ys, W);
  int x = xs, y = ys;
  if (ndx >= ndy) {
    if (ndx > 1) {
      const u32 step = static_cast<u32>(Trunc(ddy / ddx * 65536.0));
      for (int i = 0; i < ndx - 1; ++i) {
        err += step;
        if (err >= 0x10000) err &= 0xFFFF, ++y;
        x += dir;
        W = 255 - ((err >> 8) & 255);
        plot(x, y, W);
        if (y + 1 < mHeight) plot(x, y + 1, 255 - W);
      }
    }
  } else if (ndy > 1) {
    const u32 step = static_cast<u32>(Trunc(ddx / ddy * 65536.0));
    for (int i = 0; i < ndy - 1; ++i) {
      err += step;
      if (err >= 0x10000) err &= 0xFFFF, x += dir;
      ++y;
      W = 255 - ((err >> 8) & 255);
      plot(x, y, W);
      if (x + dir >= 0 && x + dir < mWidth) plot(x + dir, y, 255 - W);
    }
  }
  plot(xe, ye, W);
}

void MemoryImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int /*drawMode*/,
                                            const unsigned char* coverage, int coverX, int coverY, int coverWidth,
                                            int coverHeight) {
  u32* bits = GetBits();
  const u32 c = static_cast<u32>(color.ToInt());
  const u32 alpha = Clamp8(color.alpha);
  for (int i = 0; i < count; ++i) {
    const Span& s = spans[i];
    // Only the part of the span the coverage map covers can be drawn.
    const int row = s.mY - coverY;
    if (row < 0 || row >= coverHeight) continue;
    const int from = std::max(s.mX, coverX);
    const int to = std::min(s.mX + s.mWidth, coverX + coverWidth);
    const unsigned char* cov = coverage + static_cast<std::size_t>(row) * coverWidth;
    u32* d = bits + static_cast<std::size_t>(s.mY) * mWidth;
    for (int x = from; x < to; ++x) {
      const u32 w = ((cov[x - coverX] + 1u) * alpha) >> 8;
      if (w > 0) d[x] = OverChannel(d[x], c, w);
    }
  }
  BitsChanged();
}

void MemoryImage::Blt(Image* src, int x, int y, const Rect& srcRect, const Color& color, int drawMode) {
  src->mDrawn = true;
  if (drawMode == 0) {
    NormalBlt(src, x, y, srcRect, color);
  } else if (drawMode == 1) {
    AdditiveBlt(src, x, y, srcRect, color);
  }
}

void MemoryImage::NormalBlt(Image* image, int x, int y, const Rect& srcRect, const Color& color) {
  image->mDrawn = true;
  MemoryImage* src = dynamic_cast<MemoryImage*>(image);
  if (!src) return;
  u32* dst = GetBits() + static_cast<std::size_t>(y) * mWidth + x;
  const int w = srcRect.width, h = srcRect.height, pitch = mWidth;

  if (IsWhite(color)) {
    if (!mHasTrans && !mHasAlpha) {
      const std::uint8_t* runs = src->GetRLAlphaData() + static_cast<std::size_t>(srcRect.y) * src->mWidth + srcRect.x;
      ReadSource(src, srcRect, [&](auto reader) { RunBlit(dst, pitch, reader, runs, src->mWidth, w, h); });
    } else {
      ReadSource(src, srcRect, [&](auto reader) { SpanBlit(dst, pitch, reader, nullptr, 0, w, h, PixelSpans::Over); });
    }
  } else {
    const u32 ca = Clamp8(color.alpha);
    const u32 kr = Clamp8(color.red), kg = Clamp8(color.green), kb = Clamp8(color.blue);
    const bool grey = kr == kg && kg == kb;
    ReadSource(src, srcRect, [&](auto reader) {
      SpanBlit(dst, pitch, reader, nullptr, 0, w, h, [&](u32* d, const u32* s, int n) {
        if (grey) {
          PixelSpans::OverGrey(d, s, n, kr, ca);
        } else {
          PixelSpans::OverTinted(d, s, n, kr, kg, kb, ca);
        }
      });
    });
  }
  BitsChanged();
}

void MemoryImage::AdditiveBlt(Image* image, int x, int y, const Rect& srcRect, const Color& color) {
  image->mDrawn = true;
  MemoryImage* src = dynamic_cast<MemoryImage*>(image);
  if (!src) return;
  u32* dst = GetBits() + static_cast<std::size_t>(y) * mWidth + x;
  const int w = srcRect.width, h = srcRect.height, pitch = mWidth;
  const bool srcAlpha = src->mHasAlpha;

  if (IsWhite(color)) {
    // The run table is built only where building it (which commits the
    // source's alpha flags) changes nothing: this draw must not change the
    // flags that later draws read "as last committed".
    const bool runsFree = !src->mBitsDirty || src->mForced;
    if (srcAlpha && !runsFree) {
      ReadSource(src, srcRect, [&](auto reader) {
        SpanBlit(dst, pitch, reader, nullptr, 0, w, h, PixelSpans::AddScaled);
      });
    } else if (srcAlpha) {
      const std::size_t corner = static_cast<std::size_t>(srcRect.y) * src->mWidth + srcRect.x;
      const std::uint8_t* runs = src->GetRLAlphaData() + corner;
      if (src->mPalette) {
        WithReader<PaletteReader>(src, srcRect, [&](auto reader) {
          SpanBlit(dst, pitch, reader, runs, src->mWidth, w, h, PixelSpans::AddScaled);
        });
      } else {
        // From the source's scaled copy the rule is a plain saturating add.
        const BitsReader scaled{src->GetAdditiveScaled() + corner, src->mWidth};
        const BitsReader alpha{src->GetBits() + corner, src->mWidth};
        SpanBlitSkipping(dst, pitch, scaled, alpha, runs, src->mWidth, w, h, PixelSpans::AddWhole);
      }
    } else {
      ReadSource(src, srcRect, [&](auto reader) {
        SpanBlit(dst, pitch, reader, nullptr, 0, w, h, PixelSpans::AddWhole);
      });
    }
  } else {
    // The colour premultiplied by its alpha, once per call.
    const u32 ca = Clamp8(color.alpha);
    const u32 kr = Clamp8(color.red) * ca / 255, kg = Clamp8(color.green) * ca / 255,
              kb = Clamp8(color.blue) * ca / 255;
    ReadSource(src, srcRect, [&](auto reader) {
      if (srcAlpha) {
        BlitLoop(dst, pitch, reader, w, h, [=](u32 d, u32 c) {
          const u32 sa = c >> 24;
          return (d & 0xFF000000) | AddChannel<kR, 16>(d, ((((c & kR) * kr) >> 8) * sa) >> 8) |
                 AddChannel<kG, 8>(d, ((((c & kG) * kg) >> 8) * sa) >> 8) |
                 AddChannel<kB, 0>(d, ((((c & kB) * kb) >> 8) * sa) >> 8);
        });
      } else {
        BlitLoop(dst, pitch, reader, w, h, [=](u32 d, u32 c) {
          return (d & 0xFF000000) | AddChannel<kR, 16>(d, ((c & kR) * kr) >> 8) |
                 AddChannel<kG, 8>(d, ((c & kG) * kg) >> 8) | AddChannel<kB, 0>(d, ((c & kB) * kb) >> 8);
        });
      }
    });
  }
  BitsChanged();
}

void MemoryImage::BltF(Image* src, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
                       int drawMode) {
  src->mDrawn = true;
  BltRotated(src, x, y, srcRect, clipRect, color, drawMode, 0.0, 0.0f, 0.0f);
}

}  // namespace Vireo
