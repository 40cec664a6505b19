// The base image: copies, attributes and the two operations that fall back on
// FillRect.

#include <gtest/gtest.h>

#include <memory>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/Point.h"
#include "tests/framework/graphics/RecordingImage.h"

namespace Vireo {
namespace {

using Calls = std::vector<std::string>;

// Records only FillRect, so the base DrawRect and FillScanLines show through.
struct FillRecorder : Image {
  Calls mCalls;
  // Records the rectangle and draw mode but not the colour, so the expected strings below say
  // nothing about colour.
  void FillRect(const Rect& r, const Color& c, int mode) override {
    mCalls.push_back(test::RecordingImage::R(r) + " " + std::to_string(mode));
  }
};

TEST(ImageBaseTest, DrawRectAndScanLinesFallBackOnFills) {
  FillRecorder image;
  // The outline covers one pixel more than the width and height. For (10,10,4,2) the top and
  // bottom are 5 wide at y 10 and 12, and the sides fill only the row between, so no corner is
  // filled twice, which would show in a blending mode.
  image.DrawRect(Rect(10, 10, 4, 2), Color::White, 1);
  // A span reads as y, x, width: {5, 1, 3} becomes the fill [1,5,3,1]. A span of width 0 is still
  // passed on.
  const Span spans[2] = {{5, 1, 3}, {6, 2, 0}};
  image.FillScanLines(spans, 2, Color::White, 0);
  EXPECT_EQ(image.mCalls,
            (Calls{"[10,10,5,1] 1", "[10,12,5,1] 1", "[10,11,1,1] 1", "[14,11,1,1] 1", "[1,5,3,1] 0", "[2,6,0,1] 0"}));
}

TEST(ImageBaseTest, PlainImageIgnoresDrawing) {
  Image image, src;
  image.mWidth = image.mHeight = 10;
  const Point points[3] = {{0, 0}, {5, 0}, {0, 5}};
  EXPECT_FALSE(image.PolyFill(points, 3, nullptr, Color::White, 0, 0, 0, false));
  image.Blt(&src, 0, 0, Rect(0, 0, 1, 1), Color::White, 0);
  EXPECT_FALSE(src.mDrawn);
  // The caller owns the returned context, and its clip starts as the whole image.
  std::unique_ptr<Graphics> g(image.GetGraphics());
  EXPECT_EQ(g->mDestImage, &image);
  EXPECT_EQ(g->mClipRect, Rect(0, 0, 10, 10));
}

TEST(ImageBaseTest, CopiesAndAttributes) {
  Image loaded;
  loaded.mWidth = 100;
  loaded.mHeight = 20;
  loaded.mFilePath = "images/strip.png";
  loaded.mDrawn = true;
  ASSERT_TRUE(loaded.SetCelGrid(1, 3));
  EXPECT_FALSE(loaded.SetCelGrid(0, 3));  // refused, grid unchanged
  // The arguments are rows, then columns, and the cel width is rounded down: 100 / 3 gives 33.
  EXPECT_EQ(loaded.GetCelWidth(), 33);
  loaded.mAnimation = std::make_unique<ImageAnimation>();
  loaded.mAnimation->mFrameCount = 3;

  // Size, cel grid and animation are copied, while the file path and the drawn flag start afresh.
  Image copy(loaded);
  EXPECT_EQ(copy.GetWidth(), 100);
  EXPECT_EQ(copy.GetNumCols(), 3);
  EXPECT_TRUE(copy.mFilePath.empty());
  EXPECT_FALSE(copy.mDrawn);
  ASSERT_NE(copy.mAnimation, nullptr);
  EXPECT_NE(copy.mAnimation.get(), loaded.mAnimation.get());  // a deep copy
  EXPECT_EQ(copy.mAnimation->mFrameCount, 3);

  Image plain;
  // An absent animation is copied too, so the one held before is dropped.
  copy.CopyAttributes(plain);
  EXPECT_EQ(copy.mAnimation, nullptr);
  EXPECT_EQ(copy.GetNumCols(), 1);
  EXPECT_EQ(copy.GetWidth(), 100);  // size stays
}

}  // namespace
}  // namespace Vireo
