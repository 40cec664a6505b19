#pragma once
// A picture being drawn by the sample builder (0xAARRGGBB pixels, row by row)
// and its encoding as an 8-bit RGBA PNG file without time stamps, so that the
// same picture always gives the same bytes.

#include <cstdint>
#include <vector>

struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  Canvas(int w, int h, std::uint32_t fill) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
  void FillRect(int x, int y, int w, int h, std::uint32_t colour);
  // Lays a coverage value (0 to 255) of colour over the pixel.
  void Blend(int x, int y, std::uint32_t colour, int coverage);
  std::vector<std::uint8_t> EncodePNG() const;
};
