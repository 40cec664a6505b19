// The mini-games' backdrop and mini-game 1's reward bottle: where the
// backdrop sits, and how the bottle rises out of the cauldron, floats, asks
// for the result and draws its rows and glows.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/swtri/DrawTriangleList.h"
#include "game/minigames/CMG1Background.h"
#include "game/minigames/CMG1FillingBottle.h"
#include "game/services/ResourceId.h"
#include "tests/game/bar/BarTestSupport.h"

namespace alembra::test {
namespace {

class BackgroundTest : public BarTest {
 protected:
  void TearDown() override {
    IMAGE_MG1_BACKGROUND = nullptr;
    BarTest::TearDown();
  }
};

TEST_F(BackgroundTest, CentredOnTheScreenSizeWithHalfPixelsForOddSizes) {
  auto picture = PaintedImage(1024, 768, [](int, int) { return 0xFF336699u; });
  IMAGE_MG1_BACKGROUND = picture.get();
  // clang-format off
  const struct { int width, height; float x, y; int left, top; } cases[] = {
    {1024, 768, 512.0f, 384.0f, 0,   0},
    {1024, 767, 512.0f, 383.5f, 0,   -1},  // 383 - 384
    {1025, 768, 512.5f, 384.0f, 0,   0},
    {0,    0,   0.0f,   0.0f,   -512, -384},
  };
  // clang-format on
  for (const auto& c : cases) {
    Hook().SetInt(64, c.width);
    Hook().SetInt(63, c.height);
    Hook().Apply();
    CMG1Background b;
    EXPECT_TRUE(b.LoadImages());
    EXPECT_EQ(b.mImage, picture.get());
    EXPECT_FLOAT_EQ(b.mX, c.x);
    EXPECT_FLOAT_EQ(b.mY, c.y);
    EXPECT_EQ(b.mLeft, c.left) << c.width;
    EXPECT_EQ(b.mTop, c.top) << c.height;
    EXPECT_FALSE(b.mPixelHitTest);
  }
}

TEST_F(BackgroundTest, SetupAgainPicksUpANewPictureAndNoPictureDrawsNothing) {
  Hook().SetInt(64, 1024);
  Hook().SetInt(63, 768);
  Hook().Apply();
  auto first = PaintedImage(1024, 768, [](int, int) { return 0xFF000000u; });
  auto second = PaintedImage(800, 600, [](int, int) { return 0xFFFFFFFFu; });
  IMAGE_MG1_BACKGROUND = first.get();
  CMG1Background b;
  b.LoadImages();
  b.Setup();
  EXPECT_EQ(b.mLeft, 0);
  IMAGE_MG1_BACKGROUND = second.get();
  b.Setup();
  EXPECT_EQ(b.mImage, second.get());
  EXPECT_EQ(b.mLeft, 112);
  EXPECT_EQ(b.mTop, 84);
  // Its box only: a transparent backdrop is still hovered.
  b.MouseEvent(500, 400, 0, CBaseClass::MOUSE_MOVE);
  b.Update();
  EXPECT_TRUE(b.mHovered);

  IMAGE_MG1_BACKGROUND = nullptr;
  b.Setup();
  EXPECT_EQ(b.mImage, nullptr);
  Vireo::MemoryImage screen;
  screen.Create(64, 64);
  screen.Clear();
  Vireo::Graphics g(&screen);
  b.Draw(&g);
  EXPECT_EQ(screen.GetBits()[0] >> 24, 0u);
}

// The sample's numbers for the bottle, small enough to follow by hand.
class BottleTest : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    Hook().SetPoint(77, {512, 560});  // the cauldron's surface
    Hook().SetFloat(105, 1.0f);       // scale
    Hook().SetFloat(106, 4.0f);       // rise speed at the surface
    Hook().SetInt(99, 100);           // height above the surface where it floats
    Hook().SetInt(96, 10);            // bob amplitude
    Hook().SetInt(98, 6);             // bob step, degrees
    Hook().SetInt(97, 200);           // glow alpha
    Hook().SetFloat(108, 2.0f);       // star turn
    Hook().SetFloat(109, 1.0f);       // star scale
    Hook().SetFloat(110, 0.01f);      // wobble step
    Hook().SetFloat(111, 0.5f);       // floating hundreds of updates before the result
    Hook().SetFloat(130, 2.0f);       // delay of the result
    Hook().SetFloat(102, 5.0f);
    Hook().SetFloat(103, 10.0f);
    Hook().SetFloat(104, 0.05f);
    Hook().SetDouble(1, 0.05);
    Hook().SetFPoint(34, {100.0f, 0.0f});
    Hook().Apply();
    picture = PaintedImage(
        40, 120, [](int, int y) { return y < 60 ? 0xFFFFFFFFu : 0xFF0000FFu; }, 2, 1);
  }
  void TearDown() override {
    IMAGE_EFFECT_STAR_BOTTLE = nullptr;
    IMAGE_EFFECT_STAR_BOTTLE_1 = nullptr;
    BarTest::TearDown();
  }
  // As the manager places it: below the surface by its half height and 30.
  void Place(CMG1FillingBottle& b) {
    b.LoadImages();
    b.SetImage(picture.get());
    b.PrepareImages();
    b.SetStartPosition(502.0f, 560.0f + 30.0f + 30.0f);
  }
  std::unique_ptr<Vireo::MemoryImage> picture;
};

TEST_F(BottleTest, HiddenBottleDrawsNothingWhileItsClocksAdvance) {
  CMG1FillingBottle b;
  Place(b);
  ASSERT_NE(b.mFront, nullptr);
  EXPECT_EQ(b.mFront->GetWidth(), 40);
  EXPECT_EQ(b.mFront->GetHeight(), 60);
  EXPECT_GE(b.mFront->GetBits()[0], 0xFFFEFEFEu);               // cel 0 in front
  EXPECT_EQ(b.mBack->GetBits()[0] & 0xFFFF0000u, 0xFF000000u);  // cel 1 pulses behind
  EXPECT_GE(b.mBack->GetBits()[0] & 0xFFu, 0xFEu);
  EXPECT_EQ(b.mBottleState, CMG1FillingBottle::HIDDEN);
  const float y = b.mY;
  for (int i = 0; i < 10; ++i) b.UpdateF(1.5f);
  EXPECT_EQ(b.mUpdateCount, 10);
  EXPECT_FLOAT_EQ(b.mTime, 15.0f);
  EXPECT_FLOAT_EQ(b.mStarAngle1, 20.0f);
  EXPECT_FLOAT_EQ(b.mStarAngle2, -20.0f);
  EXPECT_NEAR(b.mGlowWobble, 0.3926991f + 0.1f, 1e-5f);
  EXPECT_FLOAT_EQ(b.mY, y);
  EXPECT_EQ(b.mFloatCount, 0);
  Vireo::MemoryImage screen;
  screen.Create(1024, 768);
  screen.Clear();
  Vireo::Graphics g(&screen);
  b.Draw(&g);
  for (int i = 0; i < 1024 * 768; ++i) ASSERT_EQ(screen.GetBits()[i], 0u);
}

TEST_F(BottleTest, GlowWobbleTurnsBackBetweenItsBounds) {
  Hook().SetFloat(110, 0.3f);
  Hook().Apply();
  CMG1FillingBottle b;
  Place(b);
  float low = 10.0f, high = -10.0f;
  for (int i = 0; i < 200; ++i) {
    b.UpdateF(1.0f);
    low = std::min(low, b.mGlowWobble);
    high = std::max(high, b.mGlowWobble);
  }
  EXPECT_GT(low, 0.39f - 0.31f);
  EXPECT_LT(high, 2.75f + 0.31f);
  EXPECT_GT(high, 2.7f);
}

TEST_F(BottleTest, RisesNeverSlowerThanAQuarterThenFloatsAndAsksForTheResult) {
  // clang-format off
  const struct { float speed; int height; } cases[] = {
    {4.0f, 100}, {0.1f, 100}, {0.0f, 100},  // a speed of 0 still rises at the slowest step
    {4.0f, -1}, {4.0f, 1000000000},
  };
  // clang-format on
  for (const auto& c : cases) {
    Hook().SetFloat(106, c.speed);
    Hook().SetInt(99, c.height);
    Hook().Apply();
    GetMG1Manager() = MG1Manager();
    CMG1FillingBottle b;
    Place(b);
    b.mBottleState = CMG1FillingBottle::RISING;
    const float target = 560.0f - static_cast<float>(c.height);
    int updates = 0;
    float last = b.mBaseY;
    while (b.mBottleState == CMG1FillingBottle::RISING && updates < 4000) {
      b.UpdateF(1.0f);
      ++updates;
      if (b.mBottleState == CMG1FillingBottle::RISING) {
        ASSERT_LE(b.mBaseY, last - 0.25f + 1e-3f) << c.speed;
        last = b.mBaseY;
      }
    }
    if (c.height > 1000000) {
      EXPECT_EQ(b.mBottleState, CMG1FillingBottle::RISING);
      continue;
    }
    ASSERT_EQ(b.mBottleState, CMG1FillingBottle::FLOATING) << c.speed << " " << c.height;
    EXPECT_LE(b.mBaseY, target);
    EXPECT_LE(updates, static_cast<int>((620.0f - target) / 0.25f) + 1);
    // The first floating update starts the bob at phase 0: the centre is the base.
    const float base = b.mBaseY;
    b.UpdateF(1.0f);
    EXPECT_FLOAT_EQ(b.mY, base);
    EXPECT_EQ(b.mBobPhase, 6);
    float top = base, bottom = base;
    while (b.mFloatCount < 49) {
      EXPECT_EQ(GetMG1Manager().mQueuedState, -1);
      b.UpdateF(1.0f);
      top = std::min(top, b.mY);
      bottom = std::max(bottom, b.mY);
    }
    EXPECT_NEAR(base - top, 10.0f, 0.1f);  // a sine of amplitude int parameter 96
    EXPECT_NEAR(bottom - base, 10.0f, 0.1f);
    b.UpdateF(1.0f);  // the 50th floating update
    EXPECT_EQ(GetMG1Manager().mQueuedState, 3);
    EXPECT_FLOAT_EQ(GetMG1Manager().mQueuedDelay, 200.0f);
    // Asked again every update; only a request to a free queue counts.
    GetMG1Manager().mQueuedState = -1;
    b.UpdateF(1.0f);
    EXPECT_EQ(GetMG1Manager().mQueuedState, 3);
  }
}

// Draws the bottle on a clear screen with white stars of 8 x 8.
class BottleDrawTest : public BottleTest {
 protected:
  void SetUp() override {
    BottleTest::SetUp();
    Vireo::InitTriangleRasterTable();  // the turned and scaled draws
    star = PaintedImage(8, 8, [](int, int) { return 0xFFFFFFFFu; });
    IMAGE_EFFECT_STAR_BOTTLE = star.get();
    IMAGE_EFFECT_STAR_BOTTLE_1 = star.get();
    screen.Create(1024, 768);
  }
  // On an opaque black screen: what shows is the red of what was drawn.
  void DrawOn(CMG1FillingBottle& b) {
    for (int i = 0; i < 1024 * 768; ++i) screen.GetBits()[i] = 0xFF000000u;
    screen.BitsChanged();
    Vireo::Graphics g(&screen);
    b.Draw(&g);
    EXPECT_FALSE(g.GetColorizeImages());
    EXPECT_EQ(g.GetDrawMode(), Vireo::Graphics::DRAWMODE_NORMAL);
  }
  std::uint32_t At(int x, int y) { return screen.GetBits()[y * 1024 + x]; }
  static int Red(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
  std::unique_ptr<Vireo::MemoryImage> star;
  Vireo::MemoryImage screen;
};

TEST_F(BottleDrawTest, RisingBottleFadesInRowByRowBelowTheSurface) {
  CMG1FillingBottle b;
  Place(b);
  b.mBottleState = CMG1FillingBottle::RISING;
  b.SetStartPosition(502.0f, 560.0f);  // half above the surface
  Hook().SetInt(97, 0);                // no glow: only the bottle
  Hook().Apply();
  DrawOn(b);
  EXPECT_GE(Red(At(495, 540)), 254);  // above the line: whole, the front over the back
  EXPECT_EQ(Red(At(495, 590)), 0);    // k = 0, 30 rows down: clear
  EXPECT_EQ(Red(At(495, 620)), 0);    // below the rows: nothing
  const int nearLine = Red(At(495, 561));
  const int deeper = Red(At(495, 575));
  EXPECT_GT(nearLine, deeper);
  EXPECT_GT(deeper, 0);
  EXPECT_GE(nearLine, 140);         // the front at 87 %, the pulsing back over it
  EXPECT_EQ(Red(At(380, 565)), 0);  // the rows are 200 wide around the cauldron
}

TEST_F(BottleDrawTest, FloatingGlowsSitAtTheCentreOrShiftedForNumberTwo) {
  for (const int number : {1, 2}) {
    GetMG1Manager().mNumber = number;
    CMG1FillingBottle b;
    Place(b);
    b.SetImage(nullptr);
    b.PrepareImages();  // no picture: no copies, only the glows
    EXPECT_EQ(b.mFront, nullptr);
    b.mBottleState = CMG1FillingBottle::FLOATING;
    b.SetStartPosition(300.0f, 300.0f);
    b.mGlowWobble = 1.5707964f;  // full size
    DrawOn(b);
    const int atCentre = Red(At(300, 300));
    const int shifted = Red(At(400, 300));
    EXPECT_EQ(atCentre > 0, number != 2) << number;
    EXPECT_EQ(shifted > 0, number == 2) << number;
  }
}

}  // namespace
}  // namespace alembra::test
