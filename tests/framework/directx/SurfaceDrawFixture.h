/*
 * Lets a test choose the desktop's pixel format, build images, and inspect the raw values their
 * surfaces hold after drawing. A test calls Start first, then makes images with Image or
 * OnSurface, draws, and reads back through Pixels or the helpers built on it. Values read or poked
 * are in the surface's own format, not ARGB.
 */
#pragma once
// Surface images on a display of a chosen format, drawn and read back as the
// surface stores them.

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/Rect.h"
#include "tests/framework/directx/DisplayFixture.h"

namespace Vireo::test {

class SurfaceDrawFixture : public DisplayFixture {
 protected:
  void Start(DDrawFormat format) {
    // Display() returns an existing object unchanged, so the old one must go for a new one to be
    // initialised under the new format.
    display.reset();
    DDrawSetDesktopFormat(format);
    ASSERT_EQ(Display().Init(TestWindow(), true), 0) << Display().mErrorString;
  }
  // An image of opaque pixels (or the given ones) that already draws on its surface.
  std::unique_ptr<DDImage> Image(int w, int h, std::uint32_t argb = 0xFF000000) {
    return Image(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, argb));
  }
  std::unique_ptr<DDImage> Image(int w, int h, const std::vector<std::uint32_t>& pixels) {
    auto image = std::make_unique<DDImage>(&Display());
    EXPECT_TRUE(image->SetBits(pixels.data(), w, h));
    return image;
  }
  std::unique_ptr<DDImage> OnSurface(int w, int h, std::uint32_t argb = 0xFF000000) {
    auto image = Image(w, h, argb);
    EXPECT_TRUE(image->GenerateDDSurface());
    // Leaves the surface as the only copy of the pixels, so it has to be generated before this
    // call.
    image->DeleteNonSurfaceData();
    return image;
  }
  static std::vector<std::uint32_t> Pixels(DDImage& image) { return SurfacePixels(image.mSurface); }
  // Locks and copies the whole surface on each call, so loops over many pixels are better served
  // by one Pixels call.
  static std::uint32_t Pixel(DDImage& image, int x, int y) {
    return Pixels(image)[static_cast<std::size_t>(y) * image.mWidth + x];
  }
  // Writes raw surface values.
  static void Poke(DDImage& image, int x, int y, std::uint32_t value) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    ASSERT_EQ(image.mSurface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    BYTE* row = static_cast<BYTE*>(d.lpSurface) + y * d.lPitch;
    // A 16-bit surface keeps just the low 16 bits of the value.
    if (d.ddpfPixelFormat.dwRGBBitCount == 16)
      reinterpret_cast<WORD*>(row)[x] = static_cast<WORD>(value);
    else
      reinterpret_cast<DWORD*>(row)[x] = value;
    image.mSurface->Unlock(nullptr);
  }
  // The pixels that differ from background, as (x, y) -> value.
  static std::vector<std::pair<std::pair<int, int>, std::uint32_t>> Changed(DDImage& image, std::uint32_t background) {
    // The background is compared as a raw stored value: the default opaque black reads back as 0,
    // not 0xFF000000. A pixel drawn in exactly the background value is not reported.
    std::vector<std::pair<std::pair<int, int>, std::uint32_t>> out;
    std::vector<std::uint32_t> px = Pixels(image);
    for (int y = 0; y < image.mHeight; ++y)
      for (int x = 0; x < image.mWidth; ++x) {
        const std::uint32_t v = px[static_cast<std::size_t>(y) * image.mWidth + x];
        if (v != background) out.push_back({{x, y}, v});
      }
    return out;
  }
  // Drops the values, so a test can compare the drawn shape alone with an expected set of
  // positions.
  static std::set<std::pair<int, int>> Where(DDImage& image, std::uint32_t background) {
    std::set<std::pair<int, int>> out;
    for (const auto& [at, v] : Changed(image, background)) out.insert(at);
    return out;
  }
};

// Labels the format in SCOPED_TRACE messages when a test loops over several.
inline const char* Name(DDrawFormat f) {
  switch (f) {
    case DDrawFormat::X8R8G8B8: return "32-bit";
    case DDrawFormat::R5G6B5: return "5-6-5";
    case DDrawFormat::X1R5G5B5: return "5-5-5";
    default: return "other";
  }
}

}  // namespace Vireo::test
