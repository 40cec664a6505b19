// Software image: stretched drawing. The fast stretch samples the nearest
// pixel; the filtered one is a separable two-pass resampler that averages
// when it shrinks and interpolates when it enlarges.

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/PixelBlend.h"
#include "framework/graphics/PixelSpans.h"
#include "framework/graphics/Rect.h"

namespace Vireo {

using namespace PixelBlend;

namespace {

inline int Trunc(double v) { return static_cast<int>(v); }

// Reads source pixel (x, y) from the pixel array or through the palette.
struct PixelSource {
  const u32* bits = nullptr;
  const std::uint8_t* indices = nullptr;
  const u32* palette = nullptr;
  int pitch = 0;

  explicit PixelSource(MemoryImage* src) : pitch(src->mWidth) {
    if (src->mPalette) {
      indices = src->mPaletteIndices.get();
      palette = src->mPalette.get();
    } else {
      bits = src->GetBits();
    }
  }
  u32 At(int x, int y) const {
    const std::size_t i = static_cast<std::size_t>(y) * pitch + x;
    return bits ? bits[i] : palette[indices[i]];
  }
};

// Blue, green, red and alpha accumulators of one grid cell.
struct Cell {
  int ch[4];
};

inline void AddWeighted(Cell& to, u32 p, int w) {
  to.ch[0] += static_cast<int>(p & 0xFF) * w;
  to.ch[1] += static_cast<int>((p >> 8) & 0xFF) * w;
  to.ch[2] += static_cast<int>((p >> 16) & 0xFF) * w;
  to.ch[3] += static_cast<int>(p >> 24) * w;
}

inline void AddWeighted(Cell& to, const Cell& from, int w) {
  for (int i = 0; i < 4; ++i) to.ch[i] += from.ch[i] * w;
}

// The filtered stretch's working memory, kept from call to call so that a
// draw allocates nothing once the buffers have grown to its size.
struct StretchScratch {
  std::vector<Cell> first, second, row;
  std::vector<int> ix0, ix1;
  std::vector<std::uint16_t> weights;
  std::vector<u32> decoded;                // a palette row, decoded
  std::vector<std::uint16_t> filtered[2];  // two source rows filtered across
  int filteredRow[2] = {-1, -1};
};

StretchScratch& Scratch() {
  thread_local StretchScratch scratch;
  return scratch;
}

// The filtered stretch where it enlarges both ways: each destination row
// blends two source rows filtered across (weights on a scale of 257 across
// and 256 down), worked out only for the rows it needs, two at a time. The
// weights and the arithmetic are those of the general two-pass form.
void EnlargeFiltered(u32* bits, int pitch, const PixelSource& in, const Rect& dest, const FRect& srcF, int sx0, int sy0,
                     int sw, int sh, StretchScratch& k) {
  const int dw = dest.width, dh = dest.height;
  k.ix0.resize(dw);
  k.ix1.resize(dw);
  k.weights.resize(static_cast<std::size_t>(dw) * 4);
  const double stepX = dw == 1 ? srcF.width / dw : (srcF.width - 1.0) / (dw - 1);
  for (int j = 1; j <= dw; ++j) {
    const double pos = std::clamp((j - 1) * stepX + srcF.x, double(sx0), double(sx0 + sw - 1));
    const int ix = Trunc(pos);
    k.ix0[j - 1] = ix - sx0;
    k.ix1[j - 1] = (ix + 1 < sx0 + sw ? ix + 1 : ix) - sx0;
    const auto w = static_cast<std::uint16_t>(Trunc((1.0 - (pos - ix)) * 257.0));
    std::fill_n(&k.weights[static_cast<std::size_t>(j - 1) * 4], 4, w);
  }
  if (in.palette) k.decoded.resize(sw);
  for (auto& f : k.filtered) f.resize(static_cast<std::size_t>(dw) * 4);
  k.filteredRow[0] = k.filteredRow[1] = -1;
  // Row r of the window filtered across, in the slot that does not hold `keep`.
  const auto filtered = [&](int r, int keep) -> const std::uint16_t* {
    for (int s = 0; s < 2; ++s)
      if (k.filteredRow[s] == r) return k.filtered[s].data();
    const int s = k.filteredRow[0] == keep ? 1 : 0;
    const u32* row;
    if (in.palette) {
      for (int x = 0; x < sw; ++x) k.decoded[x] = in.At(sx0 + x, sy0 + r);
      row = k.decoded.data();
    } else {
      row = in.bits + static_cast<std::size_t>(sy0 + r) * in.pitch + sx0;
    }
    PixelSpans::StretchFilterRow(k.filtered[s].data(), row, k.ix0.data(), k.ix1.data(), k.weights.data(), dw);
    k.filteredRow[s] = r;
    return k.filtered[s].data();
  };
  const double stepY = dh == 1 ? srcF.height / dh : (srcF.height - 1.0) / (dh - 1);
  for (int r = 1; r <= dh; ++r) {
    const double pos = std::clamp((r - 1) * stepY + (srcF.y - Trunc(srcF.y)), 0.0, double(sh - 1));
    const int iy = Trunc(pos);
    const int f = Trunc((1.0 - (pos - iy)) * 256.0);
    const int lower = iy == sh - 1 ? iy : iy + 1;
    const std::uint16_t* a = filtered(iy, lower);
    const std::uint16_t* b = filtered(lower, iy);
    PixelSpans::StretchBlendRow(bits + static_cast<std::size_t>(dest.y + r - 1) * pitch + dest.x, a, b,
                                static_cast<u32>(f), dw);
  }
}

}  // namespace

bool MemoryImage::GetStretchBltRects(const Rect& srcRect, const Rect& clipRect, const Rect& destRect, FRect* srcOut,
                                     Rect* destOut) {
  if (destRect.width <= 0 || destRect.height <= 0) return false;
  *destOut = destRect.Intersection(clipRect);
  const double sx = static_cast<double>(srcRect.width) / destRect.width;
  const double sy = static_cast<double>(srcRect.height) / destRect.height;
  srcOut->x = (destOut->x - destRect.x) * sx + srcRect.x;
  srcOut->y = (destOut->y - destRect.y) * sy + srcRect.y;
  srcOut->width = (destOut->width - destRect.width) * sx + srcRect.width;
  srcOut->height = (destOut->height - destRect.height) * sy + srcRect.height;
  return srcOut->width > 0 && srcOut->height > 0;
}

bool MemoryImage::GetStretchBltMirrorRects(const Rect& srcRect, const Rect& clipRect, const Rect& destRect,
                                           FRect* srcOut, Rect* destOut) {
  if (!GetStretchBltRects(srcRect, clipRect, destRect, srcOut, destOut)) return false;
  const double sx = static_cast<double>(srcRect.width) / destRect.width;
  srcOut->x = ((destRect.width - destOut->width) - (destOut->x - destRect.x)) * sx + srcRect.x;
  return true;
}

void MemoryImage::StretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                             const Color& color, int drawMode, bool fastStretch) {
  image->mDrawn = true;
  if (srcRect.width <= 0 || srcRect.height <= 0 || destRect.width <= 0 || destRect.height <= 0) return;
  Rect clip = clipRect.Intersection(Rect(0, 0, mWidth, mHeight));
  // Only the destination columns and rows that show the part of srcRect
  // inside the source image may be drawn: narrow the clip to them.
  const Rect inside = srcRect.Intersection(Rect(0, 0, image->mWidth, image->mHeight));
  if (inside.width < 1 || inside.height < 1) return;
  if (inside != srcRect) {
    const double kx = static_cast<double>(destRect.width) / srcRect.width;
    const double ky = static_cast<double>(destRect.height) / srcRect.height;
    const int l = static_cast<int>(std::ceil(destRect.x + (inside.x - srcRect.x) * kx));
    const int t = static_cast<int>(std::ceil(destRect.y + (inside.y - srcRect.y) * ky));
    const int rr = static_cast<int>(std::floor(destRect.x + (inside.x + inside.width - srcRect.x) * kx));
    const int b = static_cast<int>(std::floor(destRect.y + (inside.y + inside.height - srcRect.y) * ky));
    clip = clip.Intersection(Rect(l, t, rr - l, b - t));
  }
  FRect srcF;
  Rect dest;
  if (!GetStretchBltRects(srcRect, clip, destRect, &srcF, &dest)) return;
  if (dest.width < 1 || dest.height < 1) return;
  // What rounding leaves outside the source rectangle is cut off.
  srcF = srcF.Intersection(FRect(inside.x, inside.y, inside.width, inside.height));
  if (srcF.width <= 0 || srcF.height <= 0) return;
  if (fastStretch) {
    FastStretchBlt(image, dest, srcF, color, drawMode);
  } else {
    SlowStretchBlt(image, dest, srcF, color, drawMode);
  }
}

void MemoryImage::FastStretchBlt(Image* image, const Rect& dest, const FRect& srcF, const Color& color,
                                 int /*drawMode*/) {
  image->mDrawn = true;
  MemoryImage* src = dynamic_cast<MemoryImage*>(image);
  if (src && IsWhite(color)) {
    u32* bits = GetBits();
    const PixelSource in(src);
    const double xStep = srcF.width / dest.width, yStep = srcF.height / dest.height;
    // Samples stay on the pixels srcF touches, whatever the rounding of the
    // accumulated positions.
    const int left = Trunc(std::floor(srcF.x)), right = std::min(Trunc(std::ceil(srcF.x + srcF.width)), src->mWidth);
    const int top = Trunc(std::floor(srcF.y)), bottom = std::min(Trunc(std::ceil(srcF.y + srcF.height)), src->mHeight);
    // Source columns once per call; the positions accumulate as doubles.
    std::vector<int> cols(dest.width);
    double sx = srcF.x;
    for (int c = 0; c < dest.width; ++c, sx += xStep) cols[c] = std::clamp(Trunc(sx), left, right - 1);
    // Each row's samples are gathered, then composited as a span: the
    // channel form, shift then sum, is the pair form of the over rule.
    std::vector<u32> samples(dest.width);
    double sy = srcF.y;
    for (int r = 0; r < dest.height; ++r, sy += yStep) {
      const int row = std::clamp(Trunc(sy), top, bottom - 1);
      for (int c = 0; c < dest.width; ++c) samples[c] = in.At(cols[c], row);
      PixelSpans::Over(bits + static_cast<std::size_t>(dest.y + r) * mWidth + dest.x, samples.data(), dest.width);
    }
  }
  BitsChanged();
}

void MemoryImage::SlowStretchBlt(Image* image, const Rect& dest, const FRect& srcF, const Color& /*color*/,
                                 int /*drawMode*/) {
  image->mDrawn = true;
  MemoryImage* src = dynamic_cast<MemoryImage*>(image);
  if (!src) return;
  u32* bits = GetBits();
  const PixelSource in(src);

  // Source window.
  int sx0 = Trunc(std::floor(srcF.x)), sy0 = Trunc(std::floor(srcF.y));
  int sw = Trunc(std::ceil(srcF.x - sx0 + srcF.width)), sh = Trunc(std::ceil(srcF.y - sy0 + srcF.height));
  sx0 = std::max(sx0, 0);
  sy0 = std::max(sy0, 0);
  sw = std::min(sw, src->mWidth - sx0);
  sh = std::min(sh, src->mHeight - sy0);
  if (sw < 1 || sh < 1) return;

  const int dw = dest.width, dh = dest.height, gw = dw + 4;
  StretchScratch& scratch = Scratch();
  if (dw > srcF.width && dh > srcF.height) {
    EnlargeFiltered(bits, mWidth, in, dest, srcF, sx0, sy0, sw, sh, scratch);
    BitsChanged();
    return;
  }
  std::vector<Cell>& first = scratch.first;
  first.assign(static_cast<std::size_t>(gw) * sh, Cell{});

  // Horizontal pass, weights on a scale of 257. Where each destination
  // column samples (or each source column lands) is the same for every row:
  // worked out once.
  if (dw > srcF.width) {
    struct Tap {
      int ix, ix1, f;
    };
    thread_local std::vector<Tap> taps;
    taps.resize(dw + 1);
    const double step = dw == 1 ? srcF.width / dw : (srcF.width - 1.0) / (dw - 1);
    for (int j = 1; j <= dw; ++j) {
      // Held to the window, so that neither sample nor neighbour leaves it
      // and the weights stay within 0..257.
      const double pos = std::clamp((j - 1) * step + srcF.x, double(sx0), double(sx0 + sw - 1));
      const int ix = Trunc(pos);
      taps[j] = {ix, ix + 1 < sx0 + sw ? ix + 1 : ix, Trunc((1.0 - (pos - ix)) * 257.0)};
    }
    for (int k = 0; k < sh; ++k) {
      Cell* row = &first[static_cast<std::size_t>(k) * gw];
      const int sy = sy0 + k;
      for (int j = 1; j <= dw; ++j) {
        AddWeighted(row[j], in.At(taps[j].ix, sy), taps[j].f);
        AddWeighted(row[j], in.At(taps[j].ix1, sy), 257 - taps[j].f);
      }
    }
  } else {
    struct Share {
      int s, w0, w1;  // cell s gets w0 of the column, cell s + 1 gets w1
    };
    thread_local std::vector<Share> shares;
    shares.resize(sw);
    const double ratio = dw / srcF.width;
    const double base = (sx0 - srcF.x) * ratio + 1.0;
    for (int i = 0; i < sw; ++i) {
      const double start = i * ratio + base, end = start + ratio;
      const int s = Trunc(start), e = Trunc(end);
      if (s < 0 || s + 1 >= gw) {
        shares[i] = {0, 0, 0};
      } else if (s == e) {
        shares[i] = {s, Trunc(257.0 * ratio), 0};
      } else {
        shares[i] = {s, Trunc((e - start) * 257.0), Trunc((end - e) * 257.0)};
      }
    }
    for (int k = 0; k < sh; ++k) {
      Cell* row = &first[static_cast<std::size_t>(k) * gw];
      const int sy = sy0 + k;
      for (int i = 0; i < sw; ++i) {
        const u32 p = in.At(sx0 + i, sy);
        AddWeighted(row[shares[i].s], p, shares[i].w0);
        AddWeighted(row[shares[i].s + 1], p, shares[i].w1);
      }
    }
  }

  // Output of one destination row from its cells (cells[c] for column c);
  // the accumulated colours are not premultiplied.
  const auto writeRow = [&](int r, const Cell* cells) {
    u32* d = bits + static_cast<std::size_t>(dest.y + r) * mWidth + dest.x;
    for (int c = 0; c < dw; ++c) {
      const u32 a = static_cast<u32>(cells[c].ch[3]) >> 16;
      if (a == 0) continue;
      const u32 p = d[c];
      const u32 da = p >> 24;
      const u32 inv = 256 - a;
      const u32 newA = static_cast<u32>(static_cast<int>((255 - da) * a) / 255) + da;
      const u32 b = ((((p & kB) * inv) >> 8) & kB) + (((static_cast<u32>(cells[c].ch[0]) >> 16) * a) >> 8);
      const u32 g = ((((p & kG) * inv) >> 8) & kG) + ((((static_cast<u32>(cells[c].ch[1]) >> 16) * a) >> 8) << 8);
      const u32 rr = ((((p & kR) * inv) >> 8) & kR) + ((((static_cast<u32>(cells[c].ch[2]) >> 16) * a) >> 8) << 16);
      d[c] = (newA << 24) | rr | g | b;
    }
  };

  // Vertical pass, weights on a scale of 256. Only the cells (1 .. dw) of the
  // rows (1 .. dh) of the second grid reach the output.
  const auto gridRow = [&](std::vector<Cell>& g, int r) { return &g[static_cast<std::size_t>(r) * gw]; };
  if (dh > srcF.height) {
    // Interpolating: each output row is one blend of two first-grid rows,
    // made and written at once.
    std::vector<Cell>& row = scratch.row;
    row.resize(dw);
    const double step = dh == 1 ? srcF.height / dh : (srcF.height - 1.0) / (dh - 1);
    for (int r = 1; r <= dh; ++r) {
      const double pos = std::clamp((r - 1) * step + (srcF.y - Trunc(srcF.y)), 0.0, double(sh - 1));
      const int iy = Trunc(pos);
      const int f = Trunc((1.0 - (pos - iy)) * 256.0);
      const int lower = iy == sh - 1 ? iy : iy + 1;
      const Cell* a = gridRow(first, iy) + 1;
      const Cell* b = gridRow(first, lower) + 1;
      for (int c = 0; c < dw; ++c) {
        for (int i = 0; i < 4; ++i) row[c].ch[i] = a[c].ch[i] * f + b[c].ch[i] * (256 - f);
      }
      writeRow(r - 1, row.data());
    }
  } else {
    std::vector<Cell>& second = scratch.second;
    second.assign(static_cast<std::size_t>(gw) * (dh + 4), Cell{});
    const double ratio = dh / srcF.height;
    const double base = (sy0 - srcF.y) * ratio + 1.0;
    for (int k = 0; k < sh; ++k) {
      const double start = k * ratio + base, end = start + ratio;
      const int s = Trunc(std::floor(start)), e = Trunc(std::floor(end));
      if (s < 0 || s + 1 >= dh + 4) continue;
      const Cell* from = gridRow(first, k);
      if (s == e) {
        const int w = Trunc(256.0 * ratio);
        Cell* to = gridRow(second, s);
        for (int c = 1; c <= dw; ++c) AddWeighted(to[c], from[c], w);
      } else {
        const int w0 = Trunc((e - start) * 256.0), w1 = Trunc((end - e) * 256.0);
        Cell* to0 = gridRow(second, s);
        Cell* to1 = gridRow(second, s + 1);
        for (int c = 1; c <= dw; ++c) {
          AddWeighted(to0[c], from[c], w0);
          AddWeighted(to1[c], from[c], w1);
        }
      }
    }
    for (int r = 0; r < dh; ++r) writeRow(r, gridRow(second, r + 1) + 1);
  }
  BitsChanged();
}

}  // namespace Vireo
