#pragma once
// Small helpers shared by the rasteriser tests.

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "framework/swtri/core/TriangleRaster.h"

namespace SwtriTest {

constexpr std::int32_t Fix(double pixels) { return static_cast<std::int32_t>(pixels * 65536.0); }

inline Vireo::TriangleSetupVertex Vertex(double x, double y, std::uint32_t argb = 0, double u = 0, double v = 0) {
  return {Fix(x),
          Fix(y),
          static_cast<std::int32_t>((argb >> 24) << 16),
          static_cast<std::int32_t>(((argb >> 16) & 0xFF) << 16),
          static_cast<std::int32_t>(((argb >> 8) & 0xFF) << 16),
          static_cast<std::int32_t>((argb & 0xFF) << 16),
          Fix(u),
          Fix(v)};
}

inline int IndexOf(int format, unsigned flags) { return format * 32 + static_cast<int>(flags); }

// A destination of w x h pixels of `bytes` each inside a guard band of
// `guard` pixels on every side, filled with a byte pattern.
struct GuardedBuffer {
  int width, height, bytes, guard;
  std::int32_t pitch;
  std::vector<unsigned char> data;

  GuardedBuffer(int w, int h, int bytesPerPixel, int guardPixels = 8, int extraPitch = 0)
      : width(w),
        height(h),
        bytes(bytesPerPixel),
        guard(guardPixels),
        pitch((w + 2 * guardPixels) * bytesPerPixel + extraPitch),
        data(static_cast<std::size_t>(pitch) * (h + 2 * guardPixels)) {}

  unsigned char* Origin() { return data.data() + static_cast<std::size_t>(guard) * pitch + guard * bytes; }
  // Rows as the members address them: the pitch's low bits are dropped.
  unsigned char* At(int x, int y) {
    return Origin() + static_cast<std::ptrdiff_t>(y) * (pitch / bytes * bytes) + x * bytes;
  }
  std::uint32_t Pixel(int x, int y) {
    std::uint32_t v = 0;
    std::memcpy(&v, At(x, y), bytes);
    return v;
  }
  void SetPixel(int x, int y, std::uint32_t v) { std::memcpy(At(x, y), &v, bytes); }
  void Fill(std::uint32_t v) {
    for (int y = -guard; y < height + guard; ++y)
      for (int x = -guard; x < width + guard; ++x) SetPixel(x, y, v);
  }
  void Randomise(std::mt19937& rng) {
    for (auto& b : data) b = static_cast<unsigned char>(rng());
  }
};

}  // namespace SwtriTest
