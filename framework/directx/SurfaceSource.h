#pragma once
// How the surface blits read their source: the premultiplied native pixels
// (or the native palette through the colour indices) and the plain ARGB
// pixels (or the colour table), row by row from the source rectangle's
// corner. Every blit loop is instantiated once for each form. Used only
// inside framework/directx; not installed.

#include <cstddef>
#include <cstdint>

#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/Rect.h"

namespace Vireo::SurfaceRaster {

struct PixelRows {
  const std::uint32_t* p;
  int pitch;
  // One row, indexed by column.
  const std::uint32_t* Row(std::ptrdiff_t row) const { return p + row * pitch; }
  std::uint32_t operator[](std::ptrdiff_t i) const { return p[i]; }
  std::uint32_t At(std::ptrdiff_t col, std::ptrdiff_t row) const { return p[row * pitch + col]; }
  void NextRow() { p += pitch; }
};

struct PaletteRows {
  const std::uint8_t* p;
  const std::uint32_t* palette;
  int pitch;
  struct OneRow {
    const std::uint8_t* p;
    const std::uint32_t* palette;
    std::uint32_t operator[](std::ptrdiff_t i) const { return palette[p[i]]; }
  };
  OneRow Row(std::ptrdiff_t row) const { return {p + row * pitch, palette}; }
  std::uint32_t operator[](std::ptrdiff_t i) const { return palette[p[i]]; }
  std::uint32_t At(std::ptrdiff_t col, std::ptrdiff_t row) const { return palette[p[row * pitch + col]]; }
  void NextRow() { p += pitch; }
};

inline std::size_t Corner(const MemoryImage& src, const Rect& r) {
  return static_cast<std::size_t>(r.y) * static_cast<std::size_t>(src.mWidth) + static_cast<std::size_t>(r.x);
}

// A source whose only copy is a surface that cannot be read back (a video
// memory screen, a surface that stays lost) has nothing to draw from.
inline bool HasReadablePixels(MemoryImage& src) {
  if (src.mNativeAlphaData || src.mBits || src.mPaletteIndices) return true;
  return src.GetBits() != nullptr;
}

// The source rectangle and its destination lie inside their images: the
// drawing context clips, and a call that does not is refused whole rather
// than read or written outside.
inline bool Inside(const Rect& r, int width, int height) {
  return r.x >= 0 && r.y >= 0 && r.width >= 0 && r.height >= 0 && r.width <= width - r.x && r.height <= height - r.y;
}

// Runs f with the source's native pixels from the rectangle's corner: false
// when the source has none to give.
template <class F>
bool WithNative(MemoryImage& src, NativeDisplay* display, const Rect& r, F&& f) {
  if (!HasReadablePixels(src)) return false;
  const std::uint32_t* native = src.GetNativeAlphaData(display);
  if (native == nullptr) return false;
  if (src.mPalette && src.mPaletteIndices)
    f(PaletteRows{src.mPaletteIndices.get() + Corner(src, r), native, src.mWidth});
  else
    f(PixelRows{native + Corner(src, r), src.mWidth});
  return true;
}

// The same with the plain pixels (or the colour table).
template <class F>
bool WithPlain(MemoryImage& src, const Rect& r, F&& f) {
  if (src.mPalette && src.mPaletteIndices) {
    f(PaletteRows{src.mPaletteIndices.get() + Corner(src, r), src.mPalette.get(), src.mWidth});
    return true;
  }
  const std::uint32_t* bits = src.GetBits();
  if (bits == nullptr) return false;
  f(PixelRows{bits + Corner(src, r), src.mWidth});
  return true;
}

}  // namespace Vireo::SurfaceRaster
