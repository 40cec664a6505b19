// Image drawing through the drawing context, read through a recording
// destination: translation, clipping, scale, mirroring, rotation, matrices,
// transforms, nine-slice boxes and cels, and the cut of source rectangles to
// the source image.

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/LazyTransform.h"
#include "framework/graphics/TriangleVertex.h"
#include "tests/framework/graphics/RecordingImage.h"

namespace Vireo {
namespace {

using test::RecordingImage;
using Calls = std::vector<std::string>;

struct GraphicsImage : ::testing::Test {
  RecordingImage dest{100, 100};
  RecordingImage src{40, 20};
  Graphics g{&dest};
  GraphicsImage() { src.mTag = "src"; }
  Calls Take() { return std::exchange(dest.mCalls, {}); }
};

TEST_F(GraphicsImage, ColorizeRule) {
  g.SetColor(Color(255, 0, 0, 128));
  g.DrawImage(&src, 0, 0);
  g.SetColorizeImages(true);
  g.DrawImage(&src, 0, 0);
  g.SetDrawMode(Graphics::DRAWMODE_ADDITIVE);
  g.DrawImageF(&src, 0, 0);
  EXPECT_EQ(Take(), (Calls{"Blt src 0,0 [0,0,40,20] ffffffff 0", "Blt src 0,0 [0,0,40,20] 80ff0000 0",
                           "BltF src 0,0 [0,0,40,20] clip[0,0,100,100] 80ff0000 1"}));
}

TEST_F(GraphicsImage, UnscaledBlitIsTranslatedAndClipped) {
  g.DrawImage(&src, -10, 5);
  g.Translate(-10, 5);
  g.DrawImage(&src, 0, 0);  // same place through the translation
  g.mTransX = 70.5f;
  g.mTransY = 0.0f;
  g.SetClipRect(-70, 10, 100, 5);  // (0, 10, 100, 5) after translation
  g.DrawImage(&src, 0, 0);
  g.DrawImage(&src, 0, 40);  // outside the clip: no call
  EXPECT_EQ(Take(), (Calls{"Blt src 0,5 [10,0,30,20] ffffffff 0", "Blt src 0,5 [10,0,30,20] ffffffff 0",
                           "Blt src 70,10 [0,10,30,5] ffffffff 0"}));
}

TEST_F(GraphicsImage, PositionsTranslatedPastTheIntRangeStayAtItsEnds) {
  // Glyphs of a font at a huge size arrive near the ends of the range; the
  // translation carries them past it. They are clipped away, not wrapped.
  g.mTransX = 300.0f;
  g.mTransY = -300.0f;
  g.DrawImage(&src, 2147483647, 0);
  g.DrawImage(&src, 0, -2147483647 - 1);
  g.DrawImage(&src, -2147483647 - 1, 2147483647);
  EXPECT_TRUE(Take().empty());
}

TEST_F(GraphicsImage, SourceRectangleChecks) {
  g.DrawImage(&src, 0, 0, Rect(1, 0, 40, 20));  // one past the right edge
  g.DrawImage(&src, 0, 0, Rect(0, 1, 40, 20));
  g.DrawImageMirror(&src, 0, 0, Rect(1, 0, 40, 20), true);
  EXPECT_TRUE(Take().empty());
  // A negative corner is accepted, but only the pixels inside the image are
  // handed on, at the places they would have landed.
  g.DrawImage(&src, 10, 10, Rect(-5, -3, 15, 10));
  g.DrawImageMirror(&src, 10, 10, Rect(-5, -3, 15, 10), true);
  g.DrawImage(&src, 10, 10, Rect(-50, 0, 10, 10));  // nothing of it inside
  EXPECT_EQ(Take(), (Calls{"Blt src 15,13 [0,0,10,7] ffffffff 0", "BltMirror src 10,13 [0,0,10,7] ffffffff 0"}));
}

TEST_F(GraphicsImage, ScaledDrawsBecomeStretches) {
  RecordingImage ten(10, 10), fifteen(15, 15);
  g.SetScale(2, 2, 0, 0);
  g.DrawImage(&ten, 3, 4);
  g.SetScale(0.5f, 0.5f, 0, 0);
  g.DrawImage(&fifteen, 3, 3);
  g.SetFastStretch(true);
  g.DrawImage(&fifteen, 3, 3, Rect(0, 0, 15, 15));
  g.SetScale(2, 2, 10, 10);  // about (10, 10)
  g.DrawImage(&ten, 12, 10);
  EXPECT_EQ(Take(), (Calls{"StretchBlt img [6,8,20,20] [0,0,10,10] clip[0,0,100,100] ffffffff 0",
                           "StretchBlt img [1,1,8,8] [0,0,15,15] clip[0,0,100,100] ffffffff 0",
                           "StretchBlt img [1,1,8,8] [0,0,15,15] clip[0,0,100,100] ffffffff 0 fast",
                           "StretchBlt img [14,10,20,20] [0,0,10,10] clip[0,0,100,100] ffffffff 0 fast"}));
}

TEST_F(GraphicsImage, WhichOperationsTakeTheScale) {
  src.SetCelGrid(2, 4);
  g.SetScale(2, 2, 0, 0);
  g.DrawImageF(&src, 1, 1);
  g.DrawImageRotated(&src, 1, 1, 0.5);
  g.DrawImageMirror(&src, 1, 1, Rect(0, 0, 10, 10), true);
  g.DrawImageCel(&src, 1, 1, 0);
  g.DrawImageBox(Rect(0, 0, 9, 9), Rect(1, 1, 30, 30), &src);
  const Calls calls = Take();
  ASSERT_GE(calls.size(), 5u);
  EXPECT_EQ(calls[0], "BltF src 1,1 [0,0,40,20] clip[0,0,100,100] ffffffff 0");
  EXPECT_EQ(calls[1], "BltRotated src 1,1 [0,0,40,20] clip[0,0,100,100] ffffffff 0 a0.5 c20,10");
  EXPECT_EQ(calls[2], "BltMirror src 1,1 [0,0,10,10] ffffffff 0");
  EXPECT_EQ(calls[3], "StretchBlt src [2,2,20,20] [0,0,10,10] clip[0,0,100,100] ffffffff 0");
  for (size_t i = 4; i < calls.size(); ++i) EXPECT_EQ(calls[i].rfind("StretchBlt src", 0), 0u) << calls[i];
}

TEST_F(GraphicsImage, CelsPickColumnAndRow) {
  src.SetCelGrid(2, 4);  // cels of 10 x 10
  g.DrawImageCel(&src, 0, 0, 5);
  g.DrawImageCel(&src, 0, 0, 8);
  g.DrawImageCel(&src, 0, 0, -1);
  g.DrawImageCel(&src, 0, 0, 4, 0);
  g.DrawImageCel(&src, 0, 0, 3, 1);
  EXPECT_EQ(Take(), (Calls{"Blt src 0,0 [10,10,10,10] ffffffff 0", "Blt src 0,0 [30,10,10,10] ffffffff 0"}));
}

TEST_F(GraphicsImage, MirroredBlitKeepsTheRightColumns) {
  g.DrawImageMirror(&src, -10, 0, Rect(0, 0, 40, 20), true);
  g.DrawImageMirror(&src, 70, 0, Rect(0, 0, 40, 20), true);  // cut on the right
  g.DrawImageMirror(&src, -10, 0, Rect(0, 0, 40, 20), false);
  g.DrawImageMirror(&src, Rect(0, 0, 80, 40), Rect(0, 0, 40, 20), true);
  EXPECT_EQ(Take(), (Calls{"BltMirror src 0,0 [0,0,30,20] ffffffff 0", "BltMirror src 70,0 [10,0,30,20] ffffffff 0",
                           "Blt src 0,0 [10,0,30,20] ffffffff 0",
                           "StretchBltMirror src [0,0,80,40] [0,0,40,20] clip[0,0,100,100] ffffffff 0"}));
}

TEST_F(GraphicsImage, FloatAndRotatedPositions) {
  g.Translate(5, 6);
  g.DrawImageF(&src, 0.25f, 0.5f, Rect(1, 2, 3, 4));
  g.DrawImageRotatedF(&src, 1.5f, 2.5f, 0.25, 3.0f, 4.0f, nullptr);
  const Rect odd(0, 0, 21, 11);
  g.DrawImageRotatedF(&src, 0, 0, 1.0, &odd);  // centre in floating point
  g.DrawImageRotated(&src, 0, 0, 1.0, &odd);   // centre by integer division
  g.DrawImageRotated(&src, 1, 2, -1.0, 7, 8, &odd);
  EXPECT_EQ(Take(), (Calls{"BltF src 5.25,6.5 [1,2,3,4] clip[0,0,100,100] ffffffff 0",
                           "BltRotated src 6.5,8.5 [0,0,40,20] clip[0,0,100,100] ffffffff 0 a0.25 c3,4",
                           "BltRotated src 5,6 [0,0,21,11] clip[0,0,100,100] ffffffff 0 a1 c10.5,5.5",
                           "BltRotated src 5,6 [0,0,21,11] clip[0,0,100,100] ffffffff 0 a1 c10,5",
                           "BltRotated src 6,8 [0,0,21,11] clip[0,0,100,100] ffffffff 0 a-1 c7,8"}));
}

TEST_F(GraphicsImage, MatrixAndTrianglesCarryTranslationAndBlend) {
  TransformMatrix m;
  m.RotateRad(0.0f);
  g.Translate(10, 20);
  g.SetLinearBlend(true);
  g.DrawImageMatrix(&src, m, Rect(0, 0, 40, 20), 1.0f, 2.0f);
  TriangleVertex tris[2][3] = {};
  g.DrawTrianglesTex(&src, tris, 2);
  EXPECT_EQ(Take(), (Calls{"BltMatrix src 11,22 m1,0,0,0,1,0 clip[0,0,100,100] ffffffff 0 [0,0,40,20] blend",
                           "BltTrianglesTex src 2 clip[0,0,100,100] ffffffff 0 10,20 blend"}));
}

// Source rectangles reaching outside the image: each path hands on only the
// part inside, placed so that every image pixel lands where it would have.
TEST_F(GraphicsImage, SourceCutOnEveryPath) {
  const Rect wide(-10, -4, 60, 30);  // the image is 40 x 20
  g.DrawImageF(&src, 0.5f, 0.0f, wide);
  g.DrawImageRotatedF(&src, 0.0f, 0.0f, 0.5, 30.0f, 15.0f, &wide);
  TransformMatrix m;
  m.Scale(2.0f, 3.0f);
  g.DrawImageMatrix(&src, m, wide, 50.0f, 50.0f);
  // 50 source columns onto 100 destination columns, 10 of them left of the
  // image: the plain stretch shows the image from x 20, the mirrored up to x 80.
  const Rect left(-10, -4, 50, 30);
  g.DrawImage(&src, Rect(0, 0, 100, 60), left);
  g.DrawImageMirror(&src, Rect(0, 0, 100, 60), left, true);
  g.DrawImage(&src, Rect(0, 0, 50, 50), Rect(100, 0, 10, 10));  // nothing inside
  EXPECT_EQ(Take(), (Calls{"BltF src 10.5,4 [0,0,40,20] clip[0,0,100,100] ffffffff 0",
                           "BltRotated src 10,4 [0,0,40,20] clip[0,0,100,100] ffffffff 0 a0.5 c20,11",
                           // the centre moves by (0, -1) in the source: (0, -3) through the matrix
                           "BltMatrix src 50,47 m2,0,0,0,3,0 clip[0,0,100,100] ffffffff 0 [0,0,40,20]",
                           "StretchBlt src [0,0,100,60] [-10,-4,50,30] clip[20,8,80,40] ffffffff 0",
                           "StretchBltMirror src [0,0,100,60] [-10,-4,50,30] clip[0,8,80,40] ffffffff 0"}));
}

TEST_F(GraphicsImage, NullImageDrawsNothing) {
  LazyTransform t;
  g.DrawImage(nullptr, 0, 0);
  g.DrawImage(nullptr, 0, 0, Rect(0, 0, 1, 1));
  g.DrawImageF(nullptr, 0, 0);
  g.DrawImageRotated(nullptr, 0, 0, 1.0);
  g.DrawImageTransform(nullptr, t, 0, 0);
  g.DrawImageBox(Rect(0, 0, 10, 10), nullptr);
  g.DrawImageCel(nullptr, 0, 0, 0);
  EXPECT_TRUE(Take().empty());
}

struct TransformCase {
  const char* name;
  void (*build)(LazyTransform&);
  bool subPixel;
  const char* expected;
};

TEST_F(GraphicsImage, TransformsPickTheirPath) {
  RecordingImage image(20, 10);
  image.mTag = "t";
  const TransformCase cases[] = {
      {"rotation", [](LazyTransform& t) { t.RotateRad(0.3f); }, false,
       "BltRotated t 90,45 [0,0,20,10] clip[0,0,200,200] ffffffff 0 a0.3 c10,5"},
      {"rotation sub-pixel", [](LazyTransform& t) { t.RotateRad(0.3f); }, true,
       "BltRotated t 90.5,45.5 [0,0,20,10] clip[0,0,200,200] ffffffff 0 a0.3 c10,5"},
      {"first translation", [](LazyTransform& t) { t.Translate(5, 0); }, false, "Blt t 95,45 [0,0,20,10] ffffffff 0"},
      {"first translation sub-pixel", [](LazyTransform& t) { t.Translate(5, 0); }, true,
       "BltF t 95.5,45.5 [0,0,20,10] clip[0,0,200,200] ffffffff 0"},
      {"mirror", [](LazyTransform& t) { t.Scale(-1, 1); }, false, "BltMirror t 90,45 [0,0,20,10] ffffffff 0"},
      {"scale", [](LazyTransform& t) { t.Scale(2, 3); }, false,
       "StretchBlt t [80,35,40,30] [0,0,20,10] clip[0,0,200,200] ffffffff 0"},
      {"mirrored stretch", [](LazyTransform& t) { t.Scale(-1, 2); }, true,
       "StretchBltMirror t [110,40,-20,20] [0,0,20,10] clip[0,0,200,200] ffffffff 0"},
      {"matrix", [](LazyTransform& t) { t.Translate(1, 2), t.Scale(2, 2); }, false,
       "BltMatrix t 100,50 m2,0,2,0,2,4 clip[0,0,200,200] ffffffff 0 [0,0,20,10]"},
  };
  RecordingImage big(200, 200);
  Graphics gb(&big);
  for (const TransformCase& c : cases) {
    SCOPED_TRACE(c.name);
    LazyTransform t;
    c.build(t);
    if (c.subPixel)
      gb.DrawImageTransformF(&image, t, 100, 50);
    else
      gb.DrawImageTransform(&image, t, 100, 50);
    ASSERT_EQ(big.mCalls.size(), 1u);
    EXPECT_EQ(big.mCalls[0], c.expected);
    big.mCalls.clear();
  }
}

TEST_F(GraphicsImage, SubPixelTransformsGoThroughTheMatrixOn3DTargets) {
  RecordingImage image(20, 10);
  static Image* sTarget;
  sTarget = &dest;
  Graphics::SetCheck3D([](Image* i) { return i == sTarget; });
  LazyTransform t;
  t.RotateRad(0.0f);
  g.DrawImageTransformF(&image, t, 50, 50);
  g.DrawImageTransform(&image, t, 50, 50);
  Graphics::SetCheck3D(nullptr);
  const Calls calls = Take();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].rfind("BltMatrix", 0), 0u);
  EXPECT_EQ(calls[1].rfind("BltRotated", 0), 0u);
}

// 30 x 30 source into (0, 0, 95, 45): 10 x 10 corners, middles of 10.
TEST_F(GraphicsImage, NineSliceTileCounts) {
  RecordingImage box(30, 30);
  g.DrawImageBox(Rect(0, 0, 95, 45), &box);
  const Calls calls = Take();
  ASSERT_EQ(calls.size(), 4u + 8 + 8 + 3 + 3 + 24);
  EXPECT_EQ(calls[0], "Blt img 0,0 [0,0,10,10] ffffffff 0");
  EXPECT_EQ(calls[1], "Blt img 85,0 [20,0,10,10] ffffffff 0");
  EXPECT_EQ(calls[2], "Blt img 0,35 [0,20,10,10] ffffffff 0");
  EXPECT_EQ(calls[3], "Blt img 85,35 [20,20,10,10] ffffffff 0");
  // Top and bottom alternate; the eighth pair starts at x 80 and is cut at 85.
  EXPECT_EQ(calls[4], "Blt img 10,0 [10,0,10,10] ffffffff 0");
  EXPECT_EQ(calls[5], "Blt img 10,35 [10,20,10,10] ffffffff 0");
  EXPECT_EQ(calls[18], "Blt img 80,0 [10,0,5,10] ffffffff 0");
  EXPECT_EQ(calls[19], "Blt img 80,35 [10,20,5,10] ffffffff 0");
  // Left and right: the third pair starts at y 30 and is cut at 35.
  EXPECT_EQ(calls[20], "Blt img 0,10 [0,10,10,10] ffffffff 0");
  EXPECT_EQ(calls[21], "Blt img 85,10 [20,10,10,10] ffffffff 0");
  EXPECT_EQ(calls[24], "Blt img 0,30 [0,10,10,5] ffffffff 0");
  EXPECT_EQ(calls[25], "Blt img 85,30 [20,10,10,5] ffffffff 0");
  // Centre: columns outer, rows inner, cut on both far edges.
  EXPECT_EQ(calls[26], "Blt img 10,10 [10,10,10,10] ffffffff 0");
  EXPECT_EQ(calls[28], "Blt img 10,30 [10,10,10,5] ffffffff 0");
  EXPECT_EQ(calls.back(), "Blt img 80,30 [10,10,5,5] ffffffff 0");
  // Every tile stays inside the box.
  for (const std::string& call : calls) EXPECT_EQ(call.find("-"), std::string::npos) << call;
}

TEST_F(GraphicsImage, NineSliceTooSmallForEdges) {
  RecordingImage box(30, 30);
  g.DrawImageBox(Rect(0, 0, 15, 15), &box);  // narrower than two corners
  EXPECT_EQ(Take().size(), 4u);
  g.DrawImageBox(Rect(0, 0, 0, 30), Rect(0, 0, 50, 50), &box);  // empty source
  EXPECT_TRUE(Take().empty());
}

}  // namespace
}  // namespace Vireo
