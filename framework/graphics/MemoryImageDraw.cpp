// Software image: fills and straight blits into this image's pixels. None of
// these clip: the drawing context hands in rectangles and source areas that
// lie inside the images concerned.

#include <algorithm>
#include <type_traits>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/PixelBlend.h"
#include "framework/graphics/PixelSpans.h"
#include "framework/graphics/Rect.h"

namespace Vireo {

using namespace PixelBlend;

namespace {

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
// Source rows up to this wide skip the run walk (see RunBlit).
constexpr int kWholeRows = 32;

template <typename Reader>
void RunBlit(u32* dst, int dstPitch, Reader src, const std::uint8_t* runs, int runPitch, int w, int h) {
  constexpr int kLongOpaque = 16, kLongClear = 8;
  const auto isLong = [&](int x, int n) {
    const u32 a = src[x] >> 24;
    return (a == 255 && n >= kLongOpaque) || (a == 0 && n >= kLongClear);
  };
  u32 scratch[kSpanMax];
  if (w <= kWholeRows) {
    // Rows this short hold too few long runs to pay for walking them: each
    // row goes to the kernel whole, from the last block boundary before its
    // first pixel that is not transparent.
    for (int y = 0; y < h; ++y, dst += dstPitch, src.NextRow(), runs += runPitch) {
      if (y + 2 < h) PrefetchRow(dst + 2 * dstPitch, w);
      const int x = (src[0] >> 24) == 0 ? std::min<int>(runs[0], w) & ~7 : 0;
      if (x < w) PixelSpans::BlendOntoOpaque(dst + x, src.Span(x, w - x, scratch), w - x);
    }
    return;
  }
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
void SpanBlit(u32* dst, int dstPitch, Reader src, const std::uint8_t* runs, int runPitch, int w, int h, Kernel kernel) {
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

// A kernel that leaves the destination as it is where the source's alpha is
// 0, over each row from the end of its leading transparent run (`runs` is
// the source's alpha run table). The rest of the row goes whole: the kernels
// work blocks of pixels far faster than single ones.
template <typename Reader, typename Kernel>
void TrimmedRowBlit(u32* dst, int dstPitch, Reader src, const std::uint8_t* runs, int runPitch, int w, int h,
                    Kernel kernel) {
  u32 scratch[kSpanMax];
  for (int y = 0; y < h; ++y, dst += dstPitch, src.NextRow(), runs += runPitch) {
    int x = 0;
    while (x < w && (src[x] >> 24) == 0) x += runs[x];
    while (x < w) {
      const int n = std::min(kSpanMax, w - x);
      kernel(dst + x, src.Span(x, n, scratch), n);
      x += n;
    }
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

// Like SpanBlit, for a kernel that leaves the destination as it is wherever
// the alpha is 0: it reads `data` while the runs and their alpha come from
// `alpha`. Walking the runs costs more than the kernel saves on transparent
// pixels, so each row goes to the kernel whole, from the last block boundary
// before its first pixel that is not transparent.
template <typename Kernel>
void SpanBlitSkipping(u32* dst, int dstPitch, BitsReader data, BitsReader alpha, const std::uint8_t* runs, int runPitch,
                      int w, int h, Kernel kernel) {
  for (int y = 0; y < h; ++y, dst += dstPitch, data.NextRow(), alpha.NextRow(), runs += runPitch) {
    if (y + 2 < h) PrefetchRow(dst + 2 * dstPitch, w);
    const int x = (alpha[0] >> 24) == 0 ? std::min<int>(runs[0], w) & ~7 : 0;
    if (x < w) kernel(dst + x, data.p + x, w - x);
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
  if (drawMode == Graphics::DRAWMODE_NORMAL) {
    NormalBlt(src, x, y, srcRect, color);
  } else if (drawMode == Graphics::DRAWMODE_ADDITIVE) {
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
    const auto kernel = [&](u32* d, const u32* s, int n) {
      if (grey) {
        PixelSpans::OverGrey(d, s, n, kr, ca);
      } else {
        PixelSpans::OverTinted(d, s, n, kr, kg, kb, ca);
      }
    };
    // Text is drawn this way, its glyphs mostly transparent: where the run
    // table comes free (see AdditiveBlt), each row starts after its leading
    // transparent run, and rows with nothing else are skipped.
    const bool runsFree = !src->mBitsDirty || src->mForced;
    if (runsFree) {
      const std::uint8_t* runs = src->GetRLAlphaData() + static_cast<std::size_t>(srcRect.y) * src->mWidth + srcRect.x;
      ReadSource(src, srcRect,
                 [&](auto reader) { TrimmedRowBlit(dst, pitch, reader, runs, src->mWidth, w, h, kernel); });
    } else {
      ReadSource(src, srcRect, [&](auto reader) { SpanBlit(dst, pitch, reader, nullptr, 0, w, h, kernel); });
    }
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
      ReadSource(src, srcRect,
                 [&](auto reader) { SpanBlit(dst, pitch, reader, nullptr, 0, w, h, PixelSpans::AddScaled); });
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
      ReadSource(src, srcRect,
                 [&](auto reader) { SpanBlit(dst, pitch, reader, nullptr, 0, w, h, PixelSpans::AddWhole); });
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
