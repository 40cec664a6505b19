/*
 * Draws text with a system font into display surfaces and plain pixel images and checks the pixels
 * that result. Text on a surface is held against the same text drawn in memory, then drawn under a
 * clip while the surface is locked, and last drawn into an image that never gets a surface. Each
 * test must bring the display up with Init before it makes its images.
 */
#include <memory>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SysFont.h"
#include "tests/framework/directx/DisplayFixture.h"

namespace Vireo::test {
namespace {

class SysFontSurfaceTest : public DisplayFixture {
 protected:
  // The pixels are set first because the surface is generated from them. A failure is recorded but
  // does not stop the test, so the image is returned either way.
  std::unique_ptr<DDImage> SurfaceImage(int w, int h) {
    auto image = std::make_unique<DDImage>(&Display());
    std::vector<std::uint32_t> black(static_cast<size_t>(w) * h, 0xFF000000);
    EXPECT_TRUE(image->SetBits(black.data(), w, h));
    EXPECT_TRUE(image->GenerateDDSurface());
    return image;
  }
};

TEST_F(SysFontSurfaceTest, TextGoesThroughTheSurfacesContextOnePixelLower) {
  ASSERT_EQ(Display().Init(TestWindow(), true), 0) << Display().mErrorString;
  SysFont font("Arial", 12);
  auto image = SurfaceImage(48, 24);
  Graphics g(image.get());
  g.SetFont(&font);
  g.SetColor(Color(255, 0, 0, 128));           // the alpha is not used on a surface
  g.SetDrawMode(Graphics::DRAWMODE_ADDITIVE);  // nor the draw mode
  g.Translate(1, 0);
  g.DrawString(L"Hi", 2, 16);
  EXPECT_EQ(image->mBits, nullptr);  // the surface is the only copy now

  // The memory path over the same black, unblended by the context's alpha.
  MemoryImage memory;
  ASSERT_TRUE(memory.Create(48, 24));
  for (int i = 0; i < 48 * 24; ++i) memory.GetBits()[i] = 0xFF000000;
  memory.BitsChanged();
  Graphics m(&memory);
  m.SetFont(&font);
  m.SetColor(Color(255, 0, 0));
  // The 3 is the surface's x of 2 plus its translation of 1.
  m.DrawString(L"Hi", 3, 16);

  const std::vector<std::uint32_t> surface = SurfacePixels(image->mSurface);
  int lit = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 48; ++x) {
      // Surface row y is compared with memory row y - 1, as the surface's text sits one pixel
      // lower. Row 0 has no counterpart and must stay black.
      const int want = y == 0 ? 0 : static_cast<int>((memory.GetBits()[(y - 1) * 48 + x] >> 16) & 0xFF);
      const int got = static_cast<int>((surface[y * 48 + x] >> 16) & 0xFF);
      EXPECT_NEAR(got, want, 3) << x << "," << y;
      EXPECT_EQ(surface[y * 48 + x] & 0xFFFF, 0u);
      lit += got > 0;
    }
  // Without this count two blank pictures would pass the comparison.
  EXPECT_GT(lit, 20);
}

TEST_F(SysFontSurfaceTest, ClipAndLockSurviveTheDraw) {
  ASSERT_EQ(Display().Init(TestWindow(), true), 0) << Display().mErrorString;
  SysFont font("Arial", 12);
  auto image = SurfaceImage(48, 24);
  ASSERT_TRUE(image->LockSurface());
  Graphics g(image.get());
  g.SetFont(&font);
  g.SetColor(Color::White);
  g.SetClipRect(0, 0, 6, 24);
  g.DrawString(L"MMMM", 0, 16);
  // The caller's lock must still be held after the text is drawn, neither released nor counted
  // twice.
  EXPECT_EQ(image->mLockCount, 1);
  ASSERT_TRUE(image->UnlockSurface());
  const std::vector<std::uint32_t> surface = SurfacePixels(image->mSurface);
  int inside = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 48; ++x) {
      if (x >= 6)
        EXPECT_EQ(surface[y * 48 + x], 0u) << x << "," << y;
      else
        inside += surface[y * 48 + x] != 0;
    }
  EXPECT_GT(inside, 0);
}

TEST_F(SysFontSurfaceTest, ImagesWithoutASurfaceTakeTheMemoryPath) {
  ASSERT_EQ(Display().Init(TestWindow(), true), 0) << Display().mErrorString;
  SysFont font("Arial", 12);
  auto image = std::make_unique<DDImage>(&Display());
  std::vector<std::uint32_t> translucent(32 * 20, 0x80000000);
  ASSERT_TRUE(image->SetBits(translucent.data(), 32, 20));
  Graphics g(image.get());
  g.SetFont(&font);
  g.SetColor(Color::White);
  g.DrawString(L"H", 2, 16);
  // Checked after the draw: the text must not have caused a surface to be made for this
  // translucent image.
  ASSERT_EQ(image->mSurface, nullptr);
  int changed = 0;
  for (int i = 0; i < 32 * 20; ++i) changed += image->GetBits()[i] != 0x80000000;
  EXPECT_GT(changed, 10);
}

}  // namespace
}  // namespace Vireo::test
