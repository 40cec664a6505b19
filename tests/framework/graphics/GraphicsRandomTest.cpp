// Random drawing requests through the drawing context: whatever the source
// rectangle, translation, scale, clip, angle or transform, every call that
// reaches the destination asks only for pixels inside the source image, and
// blits land inside the clip.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/LazyTransform.h"

namespace Vireo {
namespace {

// Stands in for a drawing target that checks requests instead of painting them: each overridden
// draw call raises a counter and expects the pixels it asks for to lie inside the source image.
// The test below makes 20000 rounds of one random request each, with a new source and context per
// round over one shared destination. Before drawing, the round copies the context's clip into the
// destination, since plain blits arrive without one. Afterwards it adds the counter to a total and
// clears it, and the first failing round ends the test.
class CheckingImage : public Image {
 public:
  int mCalls = 0;
  CheckingImage(int width, int height) {
    mWidth = width;
    mHeight = height;
  }

  // An empty rectangle fails here too, so the context has to drop such a draw rather than hand it
  // on. The sums are widened to 64 bits so that a huge x plus width cannot overflow and pass as a
  // small number.
  static void ExpectInside(const Image* src, const Rect& r) {
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_GE(r.width, 1);
    EXPECT_GE(r.height, 1);
    EXPECT_LE(int64_t{r.x} + r.width, src->GetWidth());
    EXPECT_LE(int64_t{r.y} + r.height, src->GetHeight());
  }
  // Only the outer bounds are checked, so an empty clip such as (0, 0, 0, 0) passes.
  void ExpectClipInside(const Rect& clip) const {
    EXPECT_GE(clip.x, 0);
    EXPECT_GE(clip.y, 0);
    EXPECT_LE(clip.x + clip.width, mWidth);
    EXPECT_LE(clip.y + clip.height, mHeight);
  }
  // A fractional source rectangle, when not empty, lies in the image.
  static void ExpectSourceInside(Image* src, double x, double y, double w, double h) {
    if (!(w > 0 && h > 0)) return;
    // The rectangle comes from scaled doubles, so an exact edge may be missed by a rounding error.
    constexpr double kSlack = 1e-9;
    EXPECT_GE(x, -kSlack);
    EXPECT_GE(y, -kSlack);
    EXPECT_LE(x + w, src->GetWidth() + kSlack);
    EXPECT_LE(y + h, src->GetHeight() + kSlack);
  }

  // No clip is passed in, so the context must already have cut the blit: the placed rectangle has
  // to equal its own intersection with mClip.
  void Blt(Image* src, int x, int y, const Rect& s, const Color&, int) override {
    ++mCalls;
    ExpectInside(src, s);
    const Rect placed(x, y, s.width, s.height);
    EXPECT_EQ(placed.Intersection(mClip), placed);
  }
  // Mirroring changes the order of the columns, not which pixels are read or covered, so the plain
  // checks apply and the call is counted once, in Blt.
  void BltMirror(Image* src, int x, int y, const Rect& s, const Color& c, int mode) override {
    Blt(src, x, y, s, c, mode);
  }
  void BltF(Image* src, float, float, const Rect& s, const Rect& clip, const Color&, int) override {
    ++mCalls;
    ExpectInside(src, s);
    ExpectClipInside(clip);
  }
  void BltRotated(Image* src, float, float, const Rect& s, const Rect& clip, const Color&, int, double, float,
                  float) override {
    ++mCalls;
    ExpectInside(src, s);
    ExpectClipInside(clip);
  }
  void BltMatrix(Image* src, float, float, const Matrix3x3&, const Rect& clip, const Color&, int, const Rect& s,
                 bool) override {
    ++mCalls;
    ExpectInside(src, s);
    ExpectClipInside(clip);
  }
  // The stretch maps the visible destination back onto the source as a
  // software image does; that fractional rectangle must lie in the image.
  void StretchBlt(Image* src, const Rect& d, const Rect& s, const Rect& clip, const Color&, int, bool) override {
    // The source rectangle itself may reach outside the image here, provided the clip hides that
    // part. With d (0,0,100,60), s (-10,-4,50,30) and clip (20,8,80,40), both factors are 0.5: x =
    // 20 * 0.5 - 10 = 0, y = 8 * 0.5 - 4 = 0, w = -20 * 0.5 + 50 = 40 and h = -20 * 0.5 + 30 = 20,
    // exactly a 40 x 20 image.
    ++mCalls;
    ExpectClipInside(clip);
    const Rect out = d.Intersection(clip);
    const double sx = double(s.width) / d.width, sy = double(s.height) / d.height;
    const double x = (out.x - d.x) * sx + s.x, y = (out.y - d.y) * sy + s.y;
    const double w = (out.width - d.width) * sx + s.width, h = (out.height - d.height) * sy + s.height;
    ExpectSourceInside(src, x, y, w, h);
  }
  void StretchBltMirror(Image* src, const Rect& d, const Rect& s, const Rect& clip, const Color&, int, bool) override {
    ++mCalls;
    ExpectClipInside(clip);
    const Rect out = d.Intersection(clip);
    const double sx = double(s.width) / d.width, sy = double(s.height) / d.height;
    // Mirrored, the source's left edge shows on the right, so x counts the columns cut off on the
    // right. For the same rectangles with clip (0,8,80,40) that is 20 columns, and 20 * 0.5 - 10 =
    // 0.
    const double x = ((d.width - out.width) - (out.x - d.x)) * sx + s.x, y = (out.y - d.y) * sy + s.y;
    const double w = (out.width - d.width) * sx + s.width, h = (out.height - d.height) * sy + s.height;
    ExpectSourceInside(src, x, y, w, h);
  }

  // Must be set before each round's draw; Blt and BltMirror compare against it.
  Rect mClip;
};

TEST(GraphicsRandomTest, SourcesStayInsideTheImage) {
  // The fixed seed repeats the same rounds on every run with the same standard library, so a
  // reported round can be reached again.
  std::mt19937 rng(20261226);
  auto range = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto real = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };

  CheckingImage dest(120, 90);
  int calls = 0;
  for (int round = 0; round < 20000; ++round) {
    CheckingImage src(range(1, 40), range(1, 40));
    Graphics g(&dest);
    g.mTransX = static_cast<float>(real(-50, 50));
    g.mTransY = static_cast<float>(real(-50, 50));
    // Comes after the translation is set, because the clip is mapped through it. The rectangle may
    // be empty or lie wholly off the target.
    g.SetClipRect(range(-60, 100), range(-60, 80), range(0, 150), range(0, 120));
    if (range(0, 2) == 0)
      g.SetScale(static_cast<float>(real(0.1, 3)), static_cast<float>(real(0.1, 3)), range(-20, 20), range(-20, 20));
    g.SetFastStretch(range(0, 1) == 1);
    // Read back from the context rather than from the random numbers: this is the clip after
    // translation and cutting to the destination.
    dest.mClip = g.mClipRect;

    // Corners may be negative or past the image, and sizes may be zero or negative, so many rounds
    // rightly draw nothing.
    const Rect s(range(-30, 50), range(-30, 50), range(-5, 60), range(-5, 60));
    const int x = range(-80, 150), y = range(-80, 120);
    const Rect d(x, y, range(-10, 200), range(-10, 200));
    const double angle = real(-7, 7);
    switch (range(0, 10)) {
      case 0: g.DrawImage(&src, x, y, s); break;
      case 1: g.DrawImageMirror(&src, x, y, s, true); break;
      case 2: g.DrawImage(&src, d, s); break;
      case 3: g.DrawImageMirror(&src, d, s, true); break;
      case 4: g.DrawImageF(&src, static_cast<float>(real(-80, 150)), static_cast<float>(real(-80, 120)), s); break;
      case 5: g.DrawImageRotatedF(&src, static_cast<float>(x), static_cast<float>(y), angle, &s); break;
      case 6: g.DrawImageRotated(&src, x, y, angle, range(-20, 20), range(-20, 20), &s); break;
      case 7: {
        TransformMatrix m;
        m.RotateRad(static_cast<float>(angle));
        m.Scale(static_cast<float>(real(-3, 3)), static_cast<float>(real(-3, 3)));
        g.DrawImageMatrix(&src, m, s, static_cast<float>(x), static_cast<float>(y));
        break;
      }
      // Rotation, scale or mirror, translation, and a translation followed by a scale: different
      // shapes of transform, which the context sends to different destination calls.
      case 8: {
        LazyTransform t;
        switch (range(0, 3)) {
          case 0: t.RotateRad(static_cast<float>(angle)); break;
          case 1: t.Scale(range(0, 1) ? -1.0f : 2.5f, static_cast<float>(real(0.2, 3))); break;
          case 2: t.Translate(static_cast<float>(real(-9, 9)), 3.0f); break;
          default: t.Translate(1, 1), t.Scale(-2, 2); break;
        }
        if (range(0, 1))
          g.DrawImageTransformF(&src, t, s, static_cast<float>(x), static_cast<float>(y));
        else
          g.DrawImageTransform(&src, t, s, static_cast<float>(x), static_cast<float>(y));
        break;
      }
      case 9: g.DrawImageBox(s, d, &src); break;
      default:
        // At most 16 cels exist, so indices from -2 to 20 fall off both ends of the grid as well
        // as inside it.
        src.SetCelGrid(range(1, 4), range(1, 4));
        g.DrawImageCel(&src, x, y, range(-2, 20));
        break;
    }
    calls += dest.mCalls;
    dest.mCalls = 0;
    // The checks in CheckingImage do not stop the draw, so the failure is noticed here, where the
    // round and its source rectangle are still known.
    if (HasFailure()) {
      ADD_FAILURE() << "round " << round << " source " << s.x << "," << s.y << "," << s.width << "," << s.height
                    << " of " << src.GetWidth() << "x" << src.GetHeight();
      return;
    }
  }
  // If no call arrived, every check above would hold without testing anything.
  EXPECT_GT(calls, 2000);  // the rounds really drew
}

}  // namespace
}  // namespace Vireo
