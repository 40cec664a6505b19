#pragma once
// A colour with alpha as four plain ints. Nothing clamps or masks them: the
// 0..255 range is the callers' convention, and some callers rely on being able
// to carry out-of-range values through arithmetic.

#include <cstdint>

namespace Vireo {

class Color {
 public:
  int red = 0;
  int green = 0;
  int blue = 0;
  int alpha = 255;

  static const Color White;
  static const Color Black;

  constexpr Color() = default;
  constexpr Color(int r, int g, int b) : red(r), green(g), blue(b), alpha(255) {}
  constexpr Color(int r, int g, int b, int a) : red(r), green(g), blue(b), alpha(a) {}
  // Packed 0xAARRGGBB. A zero alpha byte means opaque, so that 0xRRGGBB
  // literals are opaque colours; a transparent colour needs the four-int form.
  constexpr Color(int packed)
      : red((packed >> 16) & 0xFF), green((packed >> 8) & 0xFF), blue(packed & 0xFF), alpha((packed >> 24) & 0xFF) {
    if (alpha == 0) alpha = 255;
  }
  constexpr explicit Color(const int* rgb) : red(rgb[0]), green(rgb[1]), blue(rgb[2]), alpha(255) {}

  constexpr int GetRed() const { return red; }
  constexpr int GetGreen() const { return green; }
  constexpr int GetBlue() const { return blue; }
  constexpr int GetAlpha() const { return alpha; }

  // Fields are not masked: out-of-range values spill into their neighbours.
  constexpr int ToInt() const {
    return static_cast<int>((static_cast<std::uint32_t>(alpha) << 24) | (static_cast<std::uint32_t>(red) << 16) |
                            (static_cast<std::uint32_t>(green) << 8) | static_cast<std::uint32_t>(blue));
  }
};

inline constexpr Color Color::White{255, 255, 255};
inline constexpr Color Color::Black{0, 0, 0};

constexpr bool operator==(const Color& a, const Color& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}
constexpr bool operator!=(const Color& a, const Color& b) { return !(a == b); }

}  // namespace Vireo
