// The drawing context's state, stack, clipping and primitives, read through a
// recording destination.

#include <gtest/gtest.h>

#include "framework/graphics/Graphics.h"
#include "tests/framework/graphics/RecordingImage.h"

namespace Vireo {
namespace {

using test::RecordingImage;
using Calls = std::vector<std::string>;

// Checks how the context's settings change and what they do to primitives, by reading its public
// fields or by comparing the text of the calls its destination recorded. The fixture supplies a
// 100 x 100 destination with a context on it, while tests that need another size, or no image,
// build their own. Recorded calls pile up in order, so a test with several phases clears them in
// between. Expected rectangles are in destination coordinates, after translation and clipping.
struct GraphicsState100 : ::testing::Test {
  // Declared before the context, which takes its first clip from this image's size while being
  // constructed.
  RecordingImage dest{100, 100};
  Graphics g{&dest};
};

TEST(GraphicsStateTest, StartValues) {
  RecordingImage dest(64, 32);
  Graphics g(&dest);
  EXPECT_EQ(g.mDestImage, &dest);
  EXPECT_EQ(g.mClipRect, Rect(0, 0, 64, 32));
  EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
  EXPECT_EQ(g.mScaleX, 1.0f);
  EXPECT_EQ(g.mScaleY, 1.0f);
  EXPECT_EQ(g.GetDrawMode(), 0);
  EXPECT_FALSE(g.GetColorizeImages());
  EXPECT_TRUE(g.mColorTags);
  EXPECT_FALSE(g.mIs3D);
  EXPECT_EQ(g.GetFont(), nullptr);

  // The full-size clip comes from constructing a context on an image; a bare state starts with an
  // empty one.
  GraphicsState alone;
  EXPECT_EQ(alone.mClipRect, Rect());
  EXPECT_EQ(alone.mColor, Color::Black);
}

TEST(GraphicsStateTest, NoImageDrawsNothing) {
  Graphics g(nullptr);
  EXPECT_EQ(g.mClipRect, Rect(0, 0, 0, 0));
  EXPECT_FALSE(g.mIs3D);
  // Even without an image the context holds a destination pointer that is not null, together with
  // an empty clip.
  ASSERT_NE(g.mDestImage, nullptr);
  RecordingImage src(10, 10);
  g.SetColor(Color::White);
  g.FillRect(0, 0, 5, 5);
  g.DrawImage(&src, 0, 0);
  g.DrawLineAA(0, 0, 5, 5);
  EXPECT_TRUE(src.mCalls.empty());
  EXPECT_FALSE(src.mDrawn);
}

TEST(GraphicsStateTest, Check3DHookDecidesTheFlag) {
  RecordingImage target(8, 8), other(8, 8);
  // A lambda without captures can be passed as a plain function pointer, and it can name a static
  // variable but not a local one.
  static Image* sTarget;
  sTarget = &target;
  Graphics::SetCheck3D([](Image* image) { return image == sTarget; });
  EXPECT_TRUE(Graphics(&target).mIs3D);
  EXPECT_FALSE(Graphics(&other).mIs3D);
  EXPECT_FALSE(Graphics(nullptr).mIs3D);
  // The hook is shared by all contexts, so leaving it set would affect later tests and keep a
  // pointer to an image that is gone.
  Graphics::SetCheck3D(nullptr);
  EXPECT_FALSE(Graphics(&target).mIs3D);
}

TEST_F(GraphicsState100, StackRestoresAndCopiesStartEmpty) {
  g.PopState();  // empty stack: nothing happens
  EXPECT_EQ(g.mClipRect, Rect(0, 0, 100, 100));

  g.PushState();
  g.SetColor(Color(255, 0, 0));
  g.ClipRect(10, 10, 20, 20);
  g.Translate(3, 4);
  g.SetDrawMode(Graphics::DRAWMODE_ADDITIVE);
  // The second level saves the red colour, the clip, the translation and the additive mode; only
  // the colorize flag changes after it.
  g.PushState();
  g.SetColorizeImages(true);

  // A copy takes the current settings but none of the saved levels, so it cannot pop back to a
  // state pushed on the original.
  Graphics copy(g);
  EXPECT_TRUE(copy.mStateStack.empty());
  EXPECT_TRUE(copy.GetColorizeImages());
  EXPECT_EQ(copy.mClipRect, Rect(10, 10, 20, 20));
  // Create hands over a new context that the caller must delete, hence the unique_ptr.
  std::unique_ptr<Graphics> created(g.Create());
  EXPECT_TRUE(created->mStateStack.empty());
  EXPECT_EQ(created->mTransX, 3.0f);

  // Undoes just the colorize flag. The draw mode was set before the second push, so it stays 1
  // until the next pop.
  g.PopState();
  EXPECT_FALSE(g.GetColorizeImages());
  EXPECT_EQ(g.GetDrawMode(), 1);
  g.PopState();
  EXPECT_EQ(g.GetColor(), Color::Black);
  EXPECT_EQ(g.mClipRect, Rect(0, 0, 100, 100));
  EXPECT_EQ(g.mTransX, 0.0f);
  EXPECT_EQ(g.GetDrawMode(), 0);
  EXPECT_TRUE(g.mStateStack.empty());
}

TEST(GraphicsStateTest, ClipRules) {
  RecordingImage dest(20, 20);
  Graphics g(&dest);
  g.SetClipRect(-10, -10, 50, 50);
  EXPECT_EQ(g.mClipRect, Rect(0, 0, 20, 20));
  // Narrows the current clip, whereas SetClipRect replaces it. With nothing in common the result
  // is the zero rectangle, not an empty one at (30, 30).
  g.ClipRect(30, 30, 5, 5);
  EXPECT_EQ(g.mClipRect, Rect(0, 0, 0, 0));
  g.ClearClipRect();
  EXPECT_EQ(g.mClipRect, Rect(0, 0, 20, 20));

  // Clips are in destination coordinates: set through the translation, not
  // moved by a later one.
  g.Translate(5, 5);
  g.SetClipRect(0, 0, 10, 10);
  EXPECT_EQ(g.mClipRect, Rect(5, 5, 10, 10));
  g.Translate(3, 3);
  EXPECT_EQ(g.mClipRect, Rect(5, 5, 10, 10));
  g.ClipRect(0, 0, 4, 4);  // maps to (8, 8)
  EXPECT_EQ(g.mClipRect, Rect(8, 8, 4, 4));
}

TEST_F(GraphicsState100, ScaleOriginIsStoredTranslated) {
  g.Translate(100, 0);
  // The origin is stored as 5 + 100 = 105 across and 5 + 0 = 5 down, using the translation in
  // force at this call.
  g.SetScale(2, 2, 5, 5);
  EXPECT_EQ(g.mScaleOrigX, 105.0f);
  EXPECT_EQ(g.mScaleOrigY, 5.0f);
}

TEST_F(GraphicsState100, FloatTranslationTruncatesTowardZero) {
  g.SetColor(Color(1, 2, 3));
  g.mTransX = 10.5f;
  g.FillRect(2, 0, 4, 4);
  // 0 - 0.5 truncates to 0 and keeps all four columns; rounding down would start at -1 and lose
  // one to the clip.
  g.mTransX = -0.5f;
  g.FillRect(0, 0, 4, 4);
  g.FillRect(-1, 0, 4, 4);  // -1.5 -> -1, then clipped
  g.mTransX = 0.5f;
  g.FillRect(3, 0, 1, 1);
  EXPECT_EQ(dest.mCalls, (Calls{"FillRect [12,0,4,4] ff010203 0", "FillRect [0,0,4,4] ff010203 0",
                                "FillRect [0,0,3,4] ff010203 0", "FillRect [3,0,1,1] ff010203 0"}));
}

TEST_F(GraphicsState100, FillAndClearFollowAlphaAndClip) {
  g.SetColor(Color(255, 0, 0, 0));
  g.FillRect(0, 0, 10, 10);  // alpha 0: no call
  g.DrawRect(0, 0, 10, 10);
  g.DrawLine(0, 0, 10, 10);
  EXPECT_TRUE(dest.mCalls.empty());
  g.DrawLineAA(0, 0, 10, 10);   // whatever the alpha
  g.ClearRect(-5, -5, 10, 10);  // colour not consulted
  g.SetColor(Color(0, 255, 0, 128));
  g.SetDrawMode(1);
  g.FillRect(200, 200, 5, 5);  // empty after clipping, still handed on
  EXPECT_EQ(dest.mCalls,
            (Calls{"DrawLineAA 0,0 10,10 00ff0000 0", "ClearRect [0,0,5,5]", "FillRect [0,0,0,0] 8000ff00 1"}));
}

TEST_F(GraphicsState100, DrawRectWholeOrFourFills) {
  g.SetColor(Color::White);
  g.DrawRect(0, 0, 9, 9);
  EXPECT_EQ(dest.mCalls, (Calls{"DrawRect [0,0,9,9] ffffffff 0"}));
  dest.mCalls.clear();
  // The outline covers columns 0 to 9, so this clip cuts it and it is drawn as top, bottom, left
  // and right fills. The left one falls away to an empty rectangle. The right one starts at row 1
  // and is 8 high, so no corner is filled twice, which would show with a translucent colour.
  g.SetClipRect(5, 0, 95, 100);
  g.DrawRect(0, 0, 9, 9);
  EXPECT_EQ(dest.mCalls, (Calls{"FillRect [5,0,5,1] ffffffff 0", "FillRect [5,9,5,1] ffffffff 0",
                                "FillRect [0,0,0,0] ffffffff 0", "FillRect [9,1,1,8] ffffffff 0"}));
  dest.mCalls.clear();
  // The outline covers width + 1 columns: one past the clip splits it.
  g.ClearClipRect();
  g.DrawRect(90, 0, 10, 5);
  EXPECT_EQ(dest.mCalls.size(), 4u);
  dest.mCalls.clear();
  // An outline of no pixels is not handed on whole: the image's outline would
  // put an edge at row or column -1. The four fills are clipped.
  g.DrawRect(0, 0, 5, -1);
  g.DrawRect(0, 0, -1, 5);
  EXPECT_EQ(dest.mCalls.size(), 8u);
  for (const std::string& call : dest.mCalls) EXPECT_EQ(call.rfind("FillRect", 0), 0u) << call;
  // The bottom edge lies at row 0 + -1 = -1 and only touches the clip, so it keeps its 6 columns
  // but has no height.
  EXPECT_EQ(dest.mCalls[1], "FillRect [0,0,6,0] ffffffff 0");
}

// The expected ends are pixel positions inside the clip, so the largest is x + width - 1: 7 for a
// clip 8 wide. In the last row of the table the line y = x + 5 enters at (0, 5) and leaves at row
// 9, where x is 4. For lines that are not kept, the expected ends are placeholders and are not
// compared.
struct ClipLineCase {
  Rect clip;
  double x1, y1, x2, y2;
  bool kept;
  double ex1, ey1, ex2, ey2;
};

TEST(GraphicsStateTest, ClipLineTable) {
  const ClipLineCase cases[] = {
      {{0, 0, 8, 8}, -10, 5, 10, 5, true, 0, 5, 7, 5},
      {{0, 0, 8, 8}, 10, 5, -10, 5, true, 0, 5, 7, 5},  // ends come back exchanged
      {{0, 0, 8, 8}, 8, 0, 20, 7, false, 0, 0, 0, 0},
      {{0, 0, 8, 8}, 8, 0, 8, 7, false, 0, 0, 0, 0},  // at the right edge: outside
      {{0, 0, 8, 8}, 7, 0, 7, 7, true, 7, 0, 7, 7},
      {{0, 0, 8, 8}, 3, -4, 3, 20, true, 3, 0, 3, 7},
      {{0, 0, 8, 8}, 3, 20, 3, -4, true, 3, 0, 3, 7},
      {{0, 0, 8, 8}, -1, -1, -5, -9, false, 0, 0, 0, 0},
      {{2, 2, 4, 4}, 0, 0, 10, 10, true, 2, 2, 5, 5},
      {{0, 0, 10, 10}, -5, 0, 5, 10, true, 0, 5, 4, 9},
  };
  RecordingImage dest(100, 100);
  Graphics g(&dest);
  for (const ClipLineCase& c : cases) {
    // Assigned directly, so neither the translation nor the destination's size alters the clip
    // under test.
    g.mClipRect = c.clip;
    // ClipLine writes the cut ends back through its pointers, so it gets copies.
    double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    ASSERT_EQ(g.ClipLine(&x1, &y1, &x2, &y2), c.kept);
    if (!c.kept) continue;
    EXPECT_DOUBLE_EQ(x1, c.ex1);
    EXPECT_DOUBLE_EQ(y1, c.ey1);
    EXPECT_DOUBLE_EQ(x2, c.ex2);
    EXPECT_DOUBLE_EQ(y2, c.ey2);
  }
}

TEST_F(GraphicsState100, LinesAreTranslatedWithoutTruncation) {
  g.SetColor(Color(0, 0, 255));
  g.mTransX = 0.5f;
  g.mTransY = 1.0f;
  g.SetClipRect(0, 0, 10, 10);  // (0, 1, 10, 10) after truncation
  // The start keeps its fraction, 0 + 0.5, where a fill would begin at column 0. The end, 20.5, is
  // cut to the last clip column, 0 + 10 - 1 = 9.
  g.DrawLine(0, 0, 20, 0);
  g.DrawLine(0, 50, 5, 60);  // below the clip
  EXPECT_EQ(dest.mCalls, (Calls{"DrawLine 0.5,1 9,1 ff0000ff 0"}));
}

}  // namespace
}  // namespace Vireo
