#pragma once
// What the effect fuzzers share: the input's bytes taken as values, and the
// small screen and picture their effects draw on and with.

#include <cstdint>
#include <cstring>

#include "framework/graphics/MemoryImage.h"
#include "framework/swtri/DrawTriangleList.h"

namespace effectfuzz {

class FuzzBytes {
 public:
  // Past the end a value is zero, or with repeat made of the input's bytes
  // again, so that a short input still fills a table.
  FuzzBytes(const std::uint8_t* data, std::size_t size, bool repeat = false)
      : mData(data), mSize(size), mRepeat(repeat) {}
  template <typename T>
  T Take() {
    T value{};
    if (mSize >= sizeof(T)) {
      std::memcpy(&value, mData, sizeof(T));
      mData += sizeof(T);
      mSize -= sizeof(T);
    } else if (mRepeat && mSize > 0) {
      value = static_cast<T>(mData[mCycle++ % mSize]);
    }
    return value;
  }
  std::size_t Small(std::size_t limit) { return Take<std::uint8_t>() % (limit + 1); }

 private:
  const std::uint8_t* mData;
  std::size_t mSize;
  bool mRepeat;
  std::size_t mCycle = 0;
};

// A 64 x 64 screen, with the triangle rasteriser's tables made, as the
// application's start makes them.
inline Vireo::MemoryImage* FuzzScreen() {
  static Vireo::MemoryImage* screen = [] {
    Vireo::InitTriangleRasterTable();
    auto* image = new Vireo::MemoryImage();
    image->Create(64, 64);
    return image;
  }();
  return screen;
}

// An opaque 4 x 8 picture of two cels.
inline Vireo::MemoryImage* FuzzPicture() {
  static Vireo::MemoryImage* picture = [] {
    auto* image = new Vireo::MemoryImage();
    image->Create(4, 8);
    for (int i = 0; i < 32; ++i) image->GetBits()[i] = 0xFF80C0FFu;
    image->SetCelGrid(2, 1);
    return image;
  }();
  return picture;
}

}  // namespace effectfuzz
