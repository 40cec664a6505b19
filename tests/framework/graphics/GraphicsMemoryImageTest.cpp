// The drawing context over software images, end to end: translation and clip
// reach the pixels, cut source rectangles draw exactly the pixels of the
// image that would have shown, and nine-slice boxes cover exactly the box.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

namespace Vireo {
namespace {

using Pixels = std::vector<std::uint32_t>;

// An opaque destination filled with one value; the run path then copies
// opaque source pixels exactly.
void MakeOpaque(MemoryImage& image, int width, int height, std::uint32_t fill) {
  const Pixels pixels(static_cast<size_t>(width) * height, fill);
  ASSERT_TRUE(image.SetBits(pixels.data(), width, height));
  image.SetImageMode(false, false);
}

// A source whose every pixel is opaque and different.
void MakeNumbered(MemoryImage& image, int width, int height) {
  Pixels pixels(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(0x010203 * (i + 1));
  ASSERT_TRUE(image.SetBits(pixels.data(), width, height));
}

Pixels Read(MemoryImage& image) {
  const std::uint32_t* bits = image.GetBits();
  return Pixels(bits, bits + static_cast<size_t>(image.GetWidth()) * image.GetHeight());
}

TEST(GraphicsMemoryImageTest, FillsLandInsideTheTranslatedClip) {
  MemoryImage dest;
  MakeOpaque(dest, 8, 8, 0xFF000000);
  Graphics g(&dest);
  g.Translate(2, 1);
  g.SetClipRect(0, 0, 4, 4);
  g.SetColor(Color(255, 0, 0));
  g.FillRect(-5, -5, 100, 100);
  g.SetDrawMode(Graphics::DRAWMODE_ADDITIVE);
  g.SetColor(Color(0, 0, 255));
  g.DrawLine(-10, 0, 20, 0);  // a horizontal line is a fill, whatever the mode
  const Pixels pixels = Read(dest);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inClip = x >= 2 && x < 6 && y >= 1 && y < 5;
      const std::uint32_t expected = !inClip ? 0xFF000000 : (y == 1 ? 0xFF0000FF : 0xFFFF0000);
      EXPECT_EQ(pixels[y * 8 + x], expected) << x << "," << y;
    }
}

// Drawing a source rectangle that reaches past the image's top-left gives the
// same pixels as drawing the image itself where its pixels would have landed.
TEST(GraphicsMemoryImageTest, CutSourceDrawsTheSamePixels) {
  MemoryImage src;
  MakeNumbered(src, 4, 4);
  MemoryImage cut, whole;
  MakeOpaque(cut, 10, 10, 0xFF000000);
  MakeOpaque(whole, 10, 10, 0xFF000000);
  Graphics(&cut).DrawImage(&src, 1, 1, Rect(-2, -1, 6, 5));
  Graphics(&whole).DrawImage(&src, 3, 2);
  EXPECT_EQ(Read(cut), Read(whole));

  Graphics gc(&cut), gw(&whole);
  gc.DrawImageMirror(&src, 0, 5, Rect(-1, 0, 5, 4), true);
  gw.DrawImageMirror(&src, 0, 5, Rect(0, 0, 4, 4), true);  // mirrors draw nothing on software images
  EXPECT_EQ(Read(cut), Read(whole));
}

TEST(GraphicsMemoryImageTest, CutStretchKeepsItsMapping) {
  MemoryImage src;
  MakeNumbered(src, 4, 5);
  for (bool fast : {true, false}) {
    SCOPED_TRACE(fast ? "fast" : "filtered");
    MemoryImage cut, inside;
    MakeOpaque(cut, 12, 10, 0xFF000000);
    MakeOpaque(inside, 12, 10, 0xFF000000);
    Graphics gc(&cut), gi(&inside);
    gc.SetFastStretch(fast);
    gi.SetFastStretch(fast);
    // Six source columns onto twelve; the two left of the image would have
    // covered destination columns 0 to 3.
    gc.DrawImage(&src, Rect(0, 0, 12, 10), Rect(-2, 0, 6, 5));
    gi.DrawImage(&src, Rect(4, 0, 8, 10), Rect(0, 0, 4, 5));
    EXPECT_EQ(Read(cut), Read(inside));
    // The scaled source-rectangle form takes the same road.
    gc.SetScale(2, 2, 0, 0);
    gi.SetScale(2, 2, 0, 0);
    gc.DrawImage(&src, 0, 0, Rect(0, -1, 2, 3));
    gi.DrawImage(&src, Rect(0, 2, 4, 4), Rect(0, 0, 2, 2));
    EXPECT_EQ(Read(cut), Read(inside));
  }
}

TEST(GraphicsMemoryImageTest, CutRotationStaysInsideItsBounds) {
  MemoryImage src;
  MakeNumbered(src, 6, 6);
  MemoryImage dest;
  MakeOpaque(dest, 40, 40, 0xFF000000);
  Graphics g(&dest);
  // Most of the source rectangle lies off the image. The rectangle's corner
  // lands at (-10, -10) and turns about (20, 20), where the image's own
  // top-left lies, so only the image's turned square may change.
  const Rect wide(-30, -30, 66, 66);
  const double angle = 0.7;
  g.DrawImageRotatedF(&src, -10.0f, -10.0f, angle, 30.0f, 30.0f, &wide);
  double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
  for (auto [dx, dy] : {std::pair{0, 0}, {6, 0}, {6, 6}, {0, 6}}) {
    const double x = 20 + dx * std::cos(angle) + dy * std::sin(angle);
    const double y = 20 + dy * std::cos(angle) - dx * std::sin(angle);
    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  }
  const Pixels pixels = Read(dest);
  int changed = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      if (pixels[y * 40 + x] == 0xFF000000) continue;
      ++changed;
      EXPECT_TRUE(x >= std::floor(left) && x <= right && y >= std::floor(top) && y <= bottom) << x << "," << y;
    }
  EXPECT_GT(changed, 10);
  EXPECT_EQ(dest.GetBits()[40 * 40], MemoryImage::kEndMarker);
}

TEST(GraphicsMemoryImageTest, ColorizeReachesThePixels) {
  MemoryImage src;
  const std::uint32_t white = 0xFFFFFFFF;
  ASSERT_TRUE(src.SetBits(&white, 1, 1));
  MemoryImage plain, colored, direct;
  MakeOpaque(plain, 2, 1, 0xFF000000);
  MakeOpaque(colored, 2, 1, 0xFF000000);
  MakeOpaque(direct, 2, 1, 0xFF000000);
  Graphics gp(&plain), gc(&colored);
  gp.SetColor(Color(255, 0, 0, 128));
  gp.DrawImage(&src, 0, 0);
  gc.SetColor(Color(255, 0, 0, 128));
  gc.SetColorizeImages(true);
  gc.DrawImage(&src, 0, 0);
  direct.Blt(&src, 0, 0, Rect(0, 0, 1, 1), Color(255, 0, 0, 128), 0);
  EXPECT_EQ(Read(plain)[0], 0xFFFFFFFF);  // colour ignored while not colourising
  EXPECT_EQ(Read(colored), Read(direct));
  EXPECT_NE(Read(colored)[0], 0xFFFFFFFF);
  EXPECT_EQ(Read(colored)[1], 0xFF000000);
}

// A 3 x 3 source of nine colours into a 7 x 5 box: corners once, edges and
// centre repeated, nothing outside the box.
TEST(GraphicsMemoryImageTest, NineSliceCoversTheBox) {
  MemoryImage src;
  MakeNumbered(src, 3, 3);
  const Pixels s = Read(src);
  MemoryImage dest;
  MakeOpaque(dest, 10, 8, 0xFF000000);
  Graphics g(&dest);
  g.Translate(1, 1);
  g.DrawImageBox(Rect(0, 0, 7, 5), &src);
  const Pixels pixels = Read(dest);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      const int bx = x - 1, by = y - 1;
      std::uint32_t expected = 0xFF000000;
      if (bx >= 0 && bx < 7 && by >= 0 && by < 5) {
        const int col = bx == 0 ? 0 : bx == 6 ? 2 : 1;
        const int row = by == 0 ? 0 : by == 4 ? 2 : 1;
        expected = s[row * 3 + col];
      }
      EXPECT_EQ(pixels[y * 10 + x], expected) << x << "," << y;
    }
}

}  // namespace
}  // namespace Vireo
