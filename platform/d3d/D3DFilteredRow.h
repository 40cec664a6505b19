#pragma once
// A row of a filtered sprite drawn at one texel per pixel (unscaled, moved
// by a fraction of a pixel) onto a 32-bit target, eight channels to an
// instruction on CPUs with 256-bit integer lanes. Each pixel is the pixel
// stage's, byte for byte: the same column sums, the same horizontal weights
// (which may step by a 4096th of a texel within the row), the same
// combined alpha and the same rounding of the blend.

#include <cstdint>

// How the stage combines the pixel's alpha.
enum D3DRowAlpha {
  kD3DRowAlphaTexel,     // the filtered texel's alpha
  kD3DRowAlphaModulate,  // the texel's alpha times the colour's
  kD3DRowAlphaColour,    // the colour's alone
};

struct D3DFilteredRow {
  // Texels x0 onwards of the upper and the lower texture row, 0xAARRGGBB,
  // each readable for count + 4 texels (texels past count + 1 only pad).
  const std::uint32_t* top = nullptr;
  const std::uint32_t* bottom = nullptr;
  std::uint32_t* dest = nullptr;  // count target pixels
  int count = 0;
  // Pixel 0's u and v in 16.16 texels and their steps: pixel i's left texel
  // is x0 + i, and its upper row the same for the whole row.
  std::uint32_t u = 0, du = 0, v = 0, dv = 0;
  bool blend = false;  // blended by source alpha, or written as it is
  D3DRowAlpha alpha = kD3DRowAlphaTexel;
  int colourAlpha = 255;  // the colour's alpha, 0..255
};

// True where the CPU runs D3DDrawFilteredRow and D3DWidenRow565.
bool D3DHasWideLanes();
void D3DDrawFilteredRow(const D3DFilteredRow& row);
// count 5-6-5 texels to 0xAARRGGBB, as the pixel stage reads them.
void D3DWidenRow565(const std::uint16_t* texels, std::uint32_t* out, int count);
