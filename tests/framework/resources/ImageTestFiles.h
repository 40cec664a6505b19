#pragma once
// Writers of test images through the libraries themselves (PNG of every
// colour type, JPEG 2000) and a small GIF encoder, so that the fixtures
// are built from pixel values the tests know.

#include <cstdint>
#include <string>
#include <vector>

namespace ImageTestFiles {

// Rows of raw PNG samples (bytes as libpng takes them: 16-bit big-endian).
bool WritePNG(const std::string& path, int width, int height, int colorType, int bitDepth, bool interlaced,
              const std::vector<std::vector<std::uint8_t>>& rows, const std::vector<std::uint32_t>& palette = {},
              const std::vector<std::uint8_t>& trns = {});

struct GIF {
  int width = 0, height = 0;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB, 2^n entries
  bool localTable = false;
  bool interlaced = false;
  int transparent = -1;
  int minCodeSize = 0;                // 0: from the palette size
  std::vector<std::uint8_t> indices;  // in stream order
};
// The file bytes; each code is written uncompressed (a clear code before
// the table would grow), which every LZW decoder reads.
std::vector<std::uint8_t> EncodeGIF(const GIF& gif, bool trailer = true);

// A lossless JPEG 2000 code stream (or JP2 file) of 0xRRGGBB pixels.
bool WriteJ2K(const std::string& path, int width, int height, const std::vector<std::uint32_t>& rgb, bool jp2);

}  // namespace ImageTestFiles
