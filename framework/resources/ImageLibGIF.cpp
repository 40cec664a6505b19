// GIF: the first image of the file, decoded with fixed LZW tables. A file
// that ends early or whose codes go out of range still gives an image of
// full size with the rows decoded so far (the rest transparent black).
#include <cstring>
#include <memory>

#include "framework/resources/ImageLib.h"
#include "framework/resources/PakInterface.h"

namespace ImageLib {

namespace {

constexpr int kTableSize = 4096;

// One data sub-block: a count byte, then that many bytes. Returns the bytes
// read (fewer than the count when the file ends inside the block), 0 at the
// block terminator, -1 when the file ends.
int ReadGIFDataBlock(PakFileHandle* f, std::uint8_t* buffer) {
  std::uint8_t count;
  if (PakFRead(&count, 1, 1, f) != 1) return -1;
  if (count == 0) return 0;
  std::size_t n = PakFRead(buffer, 1, count, f);
  return n > 0 ? static_cast<int>(n) : -1;
}

bool ReadColorTable(PakFileHandle* f, int flags, std::uint32_t* table, int& size) {
  size = 2 << (flags & 7);
  std::uint8_t rgb[256 * 3];
  if (PakFRead(rgb, 3, static_cast<std::size_t>(size), f) != static_cast<std::size_t>(size)) return false;
  for (int i = 0; i < size; ++i)
    table[i] = 0xFF000000u | static_cast<std::uint32_t>(rgb[3 * i]) << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
  return true;
}

struct LZWDecoder {
  PakFileHandle* file;
  int minCodeSize;
  std::uint16_t prefix[kTableSize] = {};
  std::uint8_t suffix[kTableSize] = {};
  std::uint8_t stack[kTableSize + 1];
  int sp = 0;
  std::uint8_t block[256];
  int blockLen = 0, blockPos = 0;
  std::uint32_t bitBuffer = 0;
  int bitCount = 0;
  bool dataDone = false;
  int clear, end, available, codeSize, mask, previous = -1, firstChar = 0;

  explicit LZWDecoder(PakFileHandle* f, int min) : file(f), minCodeSize(min) {
    clear = 1 << min;
    end = clear + 1;
    for (int i = 0; i < clear; ++i) suffix[i] = static_cast<std::uint8_t>(i);
    Reset();
  }
  void Reset() {
    available = clear + 2;
    codeSize = minCodeSize + 1;
    mask = (1 << codeSize) - 1;
    previous = -1;
  }
  int NextCode() {
    while (bitCount < codeSize) {
      if (blockPos == blockLen) {
        if (dataDone) return -1;
        blockLen = ReadGIFDataBlock(file, block);
        blockPos = 0;
        if (blockLen <= 0) {
          dataDone = true;
          return -1;
        }
      }
      bitBuffer |= static_cast<std::uint32_t>(block[blockPos++]) << bitCount;
      bitCount += 8;
    }
    int code = static_cast<int>(bitBuffer & static_cast<std::uint32_t>(mask));
    bitBuffer >>= codeSize;
    bitCount -= codeSize;
    return code;
  }
  // Fills the stack with the next code's indices; false when decoding ends.
  bool Produce() {
    for (;;) {
      int code = NextCode();
      if (code < 0 || code > available || code == end) return false;
      if (code == clear) {
        Reset();
        continue;
      }
      if (previous < 0) {
        stack[sp++] = suffix[code];
        previous = firstChar = code;
        return true;
      }
      int incoming = code;
      if (code >= available) {
        stack[sp++] = static_cast<std::uint8_t>(firstChar);
        code = previous;
      }
      while (code >= clear) {
        if (sp >= kTableSize) return false;
        stack[sp++] = suffix[code];
        code = prefix[code];
      }
      firstChar = suffix[code];
      if (available >= kTableSize) return false;
      stack[sp++] = static_cast<std::uint8_t>(firstChar);
      prefix[available] = static_cast<std::uint16_t>(previous);
      suffix[available] = static_cast<std::uint8_t>(firstChar);
      ++available;
      if ((available & mask) == 0 && available < kTableSize) {
        ++codeSize;
        mask += available;
      }
      previous = incoming;
      return true;
    }
  }
};

Image* DecodeGIF(PakFileHandle* f) {
  std::uint8_t header[13];
  if (PakFRead(header, 1, sizeof header, f) != sizeof header) return nullptr;
  if (std::memcmp(header, "GIF87", 5) != 0 && std::memcmp(header, "GIF89", 5) != 0) return nullptr;
  std::uint32_t globalTable[256], localTable[256];
  int globalSize = 0;
  if ((header[10] & 0x80) && !ReadColorTable(f, header[10], globalTable, globalSize)) return nullptr;

  int transparent = -1;
  for (;;) {
    std::uint8_t c;
    if (PakFRead(&c, 1, 1, f) != 1 || c == 0x3B) return nullptr;
    if (c == 0x2C) break;
    if (c != 0x21) continue;
    std::uint8_t label;
    if (PakFRead(&label, 1, 1, f) != 1) return nullptr;
    std::uint8_t data[256], last[256];
    int lastLen = 0;
    for (int n; (n = ReadGIFDataBlock(f, data)) > 0;) {
      std::memcpy(last, data, static_cast<std::size_t>(n));
      lastLen = n;
    }
    if (label == 0xF9 && lastLen >= 4 && (last[0] & 1)) transparent = last[3];
  }

  std::uint8_t d[9];
  if (PakFRead(d, 1, sizeof d, f) != sizeof d) return nullptr;
  int width = d[4] | d[5] << 8;
  int height = d[6] | d[7] << 8;
  int flags = d[8];
  auto image = std::make_unique<Image>();
  if (!image->Allocate(width, height)) return nullptr;
  const std::uint32_t* table = globalTable;
  int tableSize = globalSize;
  if (flags & 0x80) {
    if (!ReadColorTable(f, flags, localTable, tableSize)) return nullptr;
    table = localTable;
  }
  // Indices beyond the colour table (or with no table at all) are drawn
  // transparent, as is the transparency index.
  std::uint32_t palette[256] = {};
  for (int i = 0; i < tableSize; ++i) palette[i] = table[i];
  if (transparent >= 0) palette[transparent] = 0;

  std::uint8_t minCodeSize;
  // Larger minimum code sizes would overrun the 4096-entry tables.
  if (PakFRead(&minCodeSize, 1, 1, f) != 1 || minCodeSize > 11) return nullptr;
  auto lzw = std::make_unique<LZWDecoder>(f, minCodeSize);

  const bool interlaced = flags & 0x40;
  static constexpr int kPassStart[4] = {0, 4, 2, 1};
  static constexpr int kPassStep[4] = {8, 8, 4, 2};
  int pass = 0, row = 0;
  for (int y = 0; y < height; ++y) {
    std::uint32_t* out = image->bits + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      if (lzw->sp == 0 && !lzw->Produce()) return image.release();
      out[x] = palette[lzw->stack[--lzw->sp]];
    }
    if (!interlaced) {
      ++row;
      continue;
    }
    row += kPassStep[pass];
    while (row >= height && pass < 3) row = kPassStart[++pass];
  }
  return image.release();
}

}  // namespace

Image* ReadGIFImage(const std::string& fileName) {
  PakFileHandle* f = PakFOpen(fileName.c_str(), "rb");
  if (!f) return nullptr;
  Image* image = DecodeGIF(f);
  PakFClose(f);
  return image;
}

}  // namespace ImageLib
