// Mini-game 1's hidden objects: set-up with masks and shadows, the click,
// the eleven flight paths, the flight, landing, sinking and rising cloud,
// the colour keys, and pictures that are not bound.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/bar/NaturalCubicSpline.h"
#include "game/effects/EffectType.h"
#include "game/minigames/CMG1Ingredient.h"
#include "platform/win32/CRuntimeRandom.h"
#include "tests/game/minigames/objects/ObjectsTestSupport.h"

namespace alembra::test {
namespace {

constexpr std::uint32_t kOpaque = 0xFFFFFFFFu;

class IngredientTest : public Mg1ObjectsTest {
 protected:
  void SetUp() override {
    Mg1ObjectsTest::SetUp();
    // Slot 0 at (100, 200), slot 1 right of the opening, slot 2 far left.
    Hook().SetArray(305, std::vector<Vireo::Point>{{100, 200}, {700, 300}, {40, 640}});
    Hook().SetArray(321, std::vector<bool>{true, false, false});
    Hook().SetInt(105, 0);
    Hook().SetArray(291, std::vector<Vireo::Point>{{100, 220}, {600, 0}});
    Hook().SetFPoint(36, Vireo::FPoint(60, -90));
    Hook().SetFPoint(37, Vireo::FPoint(40, 70));
    Hook().SetFPoint(38, Vireo::FPoint(30, 50));
    Hook().SetInt(111, 24);
    Hook().SetInt(113, 6);
    Hook().SetInt(114, 240);
    Hook().SetFloat(123, 2.0f);
    Hook().SetFloat(99, 8.0f);
    Hook().SetInt(93, 12);
    Hook().SetDouble(1, 0.08);
    Hook().SetFloat(100, 2.5f);
    Hook().SetFloat(101, 330.0f);
    Hook().SetPoint(81, Vireo::Point(512, 548));
    Hook().SetArray(477, std::vector<Vireo::Rect>{{10, 60, 100, 255}, {20, 90, 100, 255}});
    Hook().SetInt(109, 7);
    Hook().SetArray(292, std::vector<std::int32_t>{5, 6, 1, 9});
    Hook().Apply();
    SOUND_MG1_FINDING = 101;
    SOUND_MG1_BULK = 102;
    // A 40 x 40 picture opaque from (5, 8) to (34, 37); its shadow; a black mask.
    mPicture = PaintedImage(40, 40, [](int x, int y) { return x >= 5 && x < 35 && y >= 8 && y < 38 ? kOpaque : 0u; });
    mShadow = PaintedImage(40, 40, [](int, int) { return 0x80000000u; });
    mMask = PaintedImage(40, 20, [](int, int) { return 0xFF000000u; });
    IMAGE_MG1_OBJ001 = IMAGE_MG1_OBJ002 = IMAGE_MG1_OBJ003 = IMAGE_MG1_OBJ096 = mPicture.get();
    IMAGE_MG1_OBJ001S = mShadow.get();
    IMAGE_MG1_MASK_01 = IMAGE_MG1_MASK_02 = mMask.get();
  }
  void TearDown() override {
    IMAGE_MG1_OBJ001 = IMAGE_MG1_OBJ002 = IMAGE_MG1_OBJ003 = IMAGE_MG1_OBJ096 = nullptr;
    IMAGE_MG1_OBJ001S = nullptr;
    IMAGE_MG1_MASK_01 = IMAGE_MG1_MASK_02 = nullptr;
    SOUND_MG1_FINDING = SOUND_MG1_BULK = 0;
    Mg1ObjectsTest::TearDown();
  }
  static std::unique_ptr<CMG1Ingredient> Make(int slot, int source = -1) {
    auto o = source == -1 ? std::make_unique<CMG1Ingredient>(slot) : std::make_unique<CMG1Ingredient>(slot, source);
    EXPECT_TRUE(o->LoadImages());
    return o;
  }
  static void Request(CMG1Ingredient& o) { o.mRequested = o.mIsTarget = true; }
  // The player's click at (x, y): the move, the update that hovers, the press.
  static void Click(CMG1Ingredient& o, int x, int y) {
    o.MouseEvent(x, y, 0, CBaseClass::MOUSE_MOVE);
    o.Update();
    o.MouseEvent(x, y, 1, CBaseClass::MOUSE_DOWN);
  }
  // Fractional updates of 1 until the object is gone; how many it took.
  static int FlyToTheEnd(CMG1Ingredient& o, int limit = 5000) {
    int n = 0;
    while (o.GetState() != CMG1Ingredient::STATE_GONE && n < limit) {
      o.UpdateF(1.0f);
      ++n;
    }
    return n;
  }

  std::unique_ptr<Vireo::MemoryImage> mPicture, mShadow, mMask;
};

TEST_F(IngredientTest, SetUpPlacesThePictureByItsCornerAndMeasuresItsVisiblePixels) {
  GetMG1Manager().mReady = true;
  auto o = Make(0);
  EXPECT_EQ(o->ObjectIndex(), 0);
  EXPECT_EQ(o->mSourceIndex, -1);
  EXPECT_EQ(o->mImage, mPicture.get());
  EXPECT_EQ(o->mX, 120.0f);
  EXPECT_EQ(o->mY, 220.0f);
  EXPECT_EQ(o->GetState(), CMG1Ingredient::STATE_WAITING);
  EXPECT_FALSE(o->mFound || o->mIsTarget || o->mRequested || o->mLanded || o->mCloudRising);
  EXPECT_FALSE(GetMG1Manager().mReady);
  const IngredientTrailShape& s = o->mTrail;
  EXPECT_EQ(s.mOpaqueLeft, 5);
  EXPECT_EQ(s.mOpaqueTop, 8);
  EXPECT_EQ(s.mOpaqueWidth, 29);  // largest column less smallest
  EXPECT_EQ(s.mOpaqueHeight, 29);
  EXPECT_EQ(o->mOpaqueCentreX, 100.0f + 5 + 14);
  EXPECT_EQ(o->mOpaqueCentreY, 200.0f + 8 + 14);
  ASSERT_TRUE(o->mShadow);
  EXPECT_EQ(o->mShadow->mImage, mShadow.get());
  EXPECT_EQ(o->mShadow->mX, 120.0f);
  EXPECT_EQ(o->mShadow->mFadeOutSpeed, 8.0f);
  ASSERT_TRUE(o->mCloudPoint);
  EXPECT_EQ(o->mCloudPoint->mX, 512.0f);
  EXPECT_EQ(o->mCloudPoint->mY, 560.0f);
  EXPECT_FALSE(Make(1)->mShadow);  // no shadow flag

  // Hidden with its shadow, and back in the scene when set up again.
  o->HideWithShadow();
  EXPECT_EQ(o->GetAlpha(), 0);
  EXPECT_EQ(o->mShadow->GetAlpha(), 0);
  o->SetupImages();
  EXPECT_EQ(o->GetAlpha(), 255);
  EXPECT_EQ(o->mShadow->GetAlpha(), 255);
}

TEST_F(IngredientTest, AMaskCutsThePictureAndItsShadowUntilTheClickShowsTheWholeObject) {
  Hook().SetInt(105, 1);
  Hook().SetArray(309, std::vector<std::int32_t>{3, 1});  // mask 1 cuts slots 2 and 0
  Hook().Apply();
  auto o = Make(0);
  ASSERT_TRUE(o->mMaskedImage);
  ASSERT_TRUE(o->mMaskedShadowImage);
  EXPECT_EQ(o->mImage, o->mMaskedImage.get());
  EXPECT_EQ(o->mShadow->mImage, o->mMaskedShadowImage.get());
  // The mask lies over rows 20 to 39: the visible pixels end at row 19.
  EXPECT_EQ(o->mTrail.mOpaqueTop, 8);
  EXPECT_EQ(o->mTrail.mOpaqueHeight, 11);
  EXPECT_TRUE(o->HitTest(120, 210));
  EXPECT_FALSE(o->HitTest(120, 230));  // covered by the scenery
  Request(*o);
  Click(*o, 120, 230);
  EXPECT_EQ(o->GetState(), CMG1Ingredient::STATE_WAITING);
  Click(*o, 120, 210);
  EXPECT_EQ(o->GetState(), CMG1Ingredient::STATE_FOUND);
  EXPECT_EQ(o->mImage, mPicture.get());    // the whole object flies
  EXPECT_EQ(o->mTrail.mOpaqueHeight, 11);  // its box stays the masked one

  // A later mask naming the slot replaces the earlier result: here it lies
  // beside the picture, so nothing is cut.
  Hook().SetInt(105, 2);
  Hook().SetArray(310, std::vector<std::int32_t>{1});
  Hook().Apply();
  auto p = Make(0);
  EXPECT_FALSE(p->mMaskedImage);
  EXPECT_EQ(p->mImage, mPicture.get());
  // An unbound mask cuts nothing; a mask count past the table's arrays reads only those.
  IMAGE_MG1_MASK_01 = IMAGE_MG1_MASK_02 = nullptr;
  Hook().SetInt(105, 1000000000);
  Hook().Apply();
  auto q = Make(0);
  EXPECT_FALSE(q->mMaskedImage);
  EXPECT_EQ(q->mImage, mPicture.get());
}

TEST_F(IngredientTest, OnlyARequestedUnfoundTargetWaitingInTheSceneTakesTheClick) {
  struct Case {
    int state;
    bool requested, target, found, reacts;
  };
  const Case cases[] = {{1, true, true, false, true}, {1, false, true, false, false}, {1, true, false, false, false},
                        {1, true, true, true, false}, {2, true, true, false, false},  {0, true, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.state << c.requested << c.target << c.found);
    GetMG1Manager() = MG1Manager();
    mEffects.clear();
    mSounds.clear();
    auto o = Make(0);
    o->SetState(c.state);
    o->mRequested = c.requested;
    o->mIsTarget = c.target;
    o->mFound = c.found;
    GetMG1Manager().mIdleTime = 0.5f;
    GetMG1Manager().mOrder = {3, 0, 4, -1};  // a find comes to the front of the drawing order
    o->OnMouseDown();
    EXPECT_EQ(GetMG1Manager().mFoundCount, c.reacts ? 1 : 0);
    EXPECT_EQ(GetMG1Manager().mOrder.front(), c.reacts ? 0 : 3);
    EXPECT_EQ(o->mPath != nullptr, c.reacts);
    if (!c.reacts) {
      EXPECT_EQ(o->GetState(), c.state);
      EXPECT_TRUE(mEffects.empty() && mSounds.empty());
      continue;
    }
    EXPECT_EQ(o->GetState(), CMG1Ingredient::STATE_FOUND);
    EXPECT_TRUE(o->mFound);
    EXPECT_TRUE(GetMG1Manager().mPendingFind);
    EXPECT_FALSE(GetMG1Manager().mReady);
    EXPECT_EQ(GetMG1Manager().mIdleTime, 0.0f);
    EXPECT_FALSE(o->mShadow->mVisible);  // fades out
    EXPECT_EQ(o->mClickX, 120);
    EXPECT_EQ(o->mTrail.mClickY, 220);
    // Distance and angle to the point half the picture above the opening.
    EXPECT_NEAR(o->mFlightDistance, std::hypot(512 - 120, 540 - 220), 1e-3);
    EXPECT_NEAR(o->mTrail.mApproachAngle, std::acos(320 / std::hypot(392.0, 320.0)), 1e-5);
    EXPECT_EQ(o->mTrail.mApproachSide, 0);
    ASSERT_EQ(mEffects.size(), 1u);
    EXPECT_EQ(mEffects[0].type, EFFECT_MG1_INGREDIENT_TRAIL);
    EXPECT_EQ(mEffects[0].x, 119.0);
    EXPECT_EQ(mEffects[0].y, 222.0);
    EXPECT_EQ(mEffects[0].args.Object(0), o.get());
    EXPECT_EQ(SoundsOf(SOUND_MG1_FINDING), 1);
  }
  // The special game's extra object reports the slot it stands for.
  GetMG1Manager() = MG1Manager();
  auto extra = Make(95, 4);
  Request(*extra);
  GetMG1Manager().mOrder = {3, 0, 4, -1};
  extra->OnMouseDown();
  EXPECT_EQ(GetMG1Manager().mOrder, (std::vector<int>{4, 3, 0, -1}));
}

TEST_F(IngredientTest, ThePathTakesTheFirstOfElevenCasesThatHolds) {
  // P (512, 560), picture height 40: the ceiling line C is 460; W6 = 5, H6 = 4.
  const Vireo::FPoint p(512, 560);
  struct Case {
    double x, y;
    int side, which;
    std::vector<Vireo::FPoint> points;
  };
  const double m3x = (800 + 682) / 2.0, m3y = (470 + 430) / 2.0, q3 = (800 - 682) / 4.0;
  const double m6x = (100 + 342) / 2.0, m6y = (600 + 430) / 2.0, q6 = (342 - 100) / 4.0;
  const double angle = 0.5;
  const Case cases[] = {
      {600, 600, 3, 0, {{812, 560}, {662, 410}}},
      {600, 500, 2, 1, {{600 + 30 + 5, 500 - 50 - 4}, {600 - 40 - 5, 500 - 70 - 4}}},
      {700, 500, 2, 2, {{512 + 0.75 * 188, 390}, {512 + 0.25 * 188, 390}}},
      {800, 470, 2, 3, {{m3x + q3, m3y - q3}, {682, 430}}},
      {800, 200, 2, 4, {{0.5 * 1312 - 20, 0.5 * 760 - 100 * std::cos(angle)}}},
      {400, 600, 1, 5, {{212, 560}, {362, 410}}},
      {100, 600, 1, 6, {{m6x - q6, m6y - q6}, {342, 430}}},
      {400, 500, 0, 7, {{400 - 30 - 5, 500 - 50 - 4}, {400 + 40 + 5, 500 - 70 - 4}}},
      {400, 200, 0, 8, {{460, 110}}},
      {300, 200, 0, 9, {{300 + 0.25 * 212, 100}, {300 + 0.75 * 212, 100}}},
      {100, 200, 0, 10, {{0.5 * 612 + 20, 0.5 * 760 - 100 * std::cos(angle)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.which);
    EXPECT_EQ(CMG1Ingredient::ApproachSide(c.x, c.y, p), c.side);
    std::vector<Vireo::FPoint> out;
    EXPECT_EQ(CMG1Ingredient::PlanMiddlePoints(c.x, c.y, c.side, p, 40, 5, 4, angle, &out), c.which);
    ASSERT_EQ(out.size(), c.points.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_NEAR(out[i].x, c.points[i].x, 1e-9);
      EXPECT_NEAR(out[i].y, c.points[i].y, 1e-9);
    }
  }
  // Level with the opening or straight above it: side 0.
  EXPECT_EQ(CMG1Ingredient::ApproachSide(700, 560, p), 0);
  EXPECT_EQ(CMG1Ingredient::ApproachSide(512, 300, p), 0);
  EXPECT_EQ(CMG1Ingredient::ApproachSide(512, 700, p), 0);

  // The click makes the curve: the centre, the middle points, the opening.
  auto o = Make(0);
  Request(*o);
  o->OnMouseDown();
  ASSERT_TRUE(o->mPath);
  std::vector<Vireo::FPoint> middle;
  CMG1Ingredient::PlanMiddlePoints(120, 220, 0, p, 40, 29 / 6, 29 / 6, o->mTrail.mApproachAngle, &middle);
  EXPECT_EQ(o->mPath->GetPointCount(), static_cast<int>(middle.size()) + 2);
}

TEST_F(IngredientTest, AFoundObjectFliesLandsSinksAndSendsUpACloudThatBursts) {
  auto o = Make(0);
  Request(*o);
  o->OnMouseDown();
  mEffects.clear();
  bool entered = false;
  int steps = 0, landedAt = -1;
  float prevX = o->mX, prevY = o->mY;
  while (o->GetState() == CMG1Ingredient::STATE_FOUND && steps < 5000) {
    o->UpdateF(1.0f);
    ++steps;
    if (o->GetState() == CMG1Ingredient::STATE_FOUND) {
      EXPECT_FALSE(GetMG1Manager().mReady);
    }
    entered = entered || o->mEntering;
    if (o->mLanded && landedAt < 0) {
      landedAt = steps;
      EXPECT_EQ(EffectsOf(EFFECT_MG1_CLOUD_TRAIL), 1);
      EXPECT_EQ(EffectsOf(EFFECT_MG1_OVERLIGHT), 1);
      EXPECT_EQ(GetMG1Manager().mLastColourKey, o->mColourKey);
      EXPECT_GE(o->mColourKey, 10);  // the first cloud of a game: int array 477's range
      EXPECT_LT(o->mColourKey, 20);
    } else if (landedAt < 0 && steps > 1 && !(o->mX == 512 && o->mY == 560)) {
      // About int parameter 113 pixels a step on screen (short of the opening).
      const double d = std::hypot(o->mX - prevX, o->mY - prevY);
      EXPECT_NEAR(d, 6.0, 1.5) << steps;
    } else if (landedAt > 0) {
      EXPECT_EQ(o->mY - prevY, 6.0f);  // sinking straight down
    }
    prevX = o->mX, prevY = o->mY;
  }
  ASSERT_EQ(o->GetState(), CMG1Ingredient::STATE_GONE) << steps;
  EXPECT_TRUE(entered);
  EXPECT_GT(landedAt, 0);
  EXPECT_TRUE(GetMG1Manager().mReady);
  EXPECT_FALSE(o->mPath);
  EXPECT_GE(o->mTop, 600);
  EXPECT_LT(o->mTop, 606);
  EXPECT_EQ(EffectsOf(EFFECT_MG1_CLOUD_TRAIL), 1);
  const EffectCall& trail = mEffects[0];
  EXPECT_EQ(trail.x, 512.0);
  EXPECT_EQ(trail.y, 560.0);
  EXPECT_EQ(trail.args.Int(1), 29);
  EXPECT_EQ(trail.args.Object(2), o->mCloudPoint.get());
  // The cloud point rises 2.5 a step from the opening and bursts at 330.
  EXPECT_TRUE(o->mCloudRising);
  int rise = 0;
  while (o->mCloudRising && rise < 1000) {
    o->UpdateF(1.0f);
    ++rise;
  }
  EXPECT_EQ(rise + (steps - landedAt + 1), 92);  // (560 - 330) / 2.5
  EXPECT_EQ(EffectsOf(EFFECT_MG1_CLOUD_BURST), 1);
  EXPECT_EQ(mEffects.back().args.Int(0), o->mColourKey);
  EXPECT_EQ(SoundsOf(SOUND_MG1_BULK), 1);
  EXPECT_EQ(o->mCloudPoint->GetAlpha(), 0);
  // Gone: neither updated nor drawn.
  o->Update();
  auto target = std::make_unique<Vireo::MemoryImage>();
  target->Create(32, 32);
  Vireo::Graphics g(target.get());
  o->Draw(&g);
}

TEST_F(IngredientTest, AShortPathIsFlownSlowerAndALongOneAtFullSpeed) {
  for (int shortPath : {0, 100000}) {
    SCOPED_TRACE(shortPath);
    Hook().SetInt(114, shortPath);
    Hook().Apply();
    auto o = Make(0);
    Request(*o);
    o->OnMouseDown();
    const double length = o->mPath->GetLength();
    const double r = shortPath / length;
    const double boost = r > 1 ? -0.3 * 6 * r / 2.0 : 0.0;
    o->UpdateF(1.5f);
    EXPECT_NEAR(o->mPathDistance, 6 * 1.5 + boost, 1e-3);
  }
}

TEST_F(IngredientTest, CloudsAvoidTheSectorOfThePreviousColour) {
  // The keys drawn lie in one of two inclusive ranges, and both are met.
  const struct {
    int last, lo1, hi1, lo2, hi2;
  } cases[] = {{30, 61, 358, 61, 358}, {330, 1, 299, 1, 299}, {150, 1, 119, 181, 358}, {0, 10, 19, 10, 19}};
  crt::srand(31);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    bool low = false, high = false;
    for (int i = 0; i < 400; ++i) {
      const int k = CMG1Ingredient::NextColourKey(c.last);
      const bool inFirst = k >= c.lo1 && k <= c.hi1, inSecond = k >= c.lo2 && k <= c.hi2;
      EXPECT_TRUE(inFirst || inSecond) << k;
      low = low || inFirst;
      high = high || inSecond;
    }
    EXPECT_TRUE(low && high);
  }
  // The special game: 360 and the object's place in int array 292.
  GetMG1Manager().mNumber = 7;
  for (int slot : {0, 2}) {
    auto o = Make(slot);
    Request(*o);
    o->OnMouseDown();
    FlyToTheEnd(*o);
    EXPECT_EQ(o->mColourKey, slot == 0 ? 362 : 360);
  }
}

TEST_F(IngredientTest, ASinkingObjectShowsThirtyOneFadingRowsBelowTheOpening) {
  for (int k = 0; k < 31; ++k) EXPECT_EQ(CMG1Ingredient::SinkRowAlpha(k), static_cast<int>((7650 - 255 * k) * 0.03));
  EXPECT_EQ(CMG1Ingredient::SinkRowAlpha(0), 229);
  EXPECT_EQ(CMG1Ingredient::SinkRowAlpha(30), 0);

  auto solid = PaintedImage(40, 80, [](int, int) { return kOpaque; });
  IMAGE_MG1_OBJ001 = solid.get();
  auto o = Make(0);
  Request(*o);
  o->OnMouseDown();
  o->SetPosition(512, 560);  // the picture from row 520 to 599
  o->mEntering = true;
  o->mFlightAngle = 0;
  auto target = std::make_unique<Vireo::MemoryImage>();
  target->Create(1024, 768);
  Vireo::Graphics g(target.get());
  o->Draw(&g);
  const std::uint32_t* bits = target->GetBits();
  auto alphaAt = [&](int x, int y) { return static_cast<int>(bits[y * 1024 + x] >> 24); };
  EXPECT_EQ(alphaAt(512, 530), 255);  // above the opening: the object itself
  EXPECT_EQ(alphaAt(512, 559), 255);
  int previous = 256;
  for (int k = 0; k < 31; ++k) {
    const int a = alphaAt(512, 560 + k);
    EXPECT_NEAR(a, CMG1Ingredient::SinkRowAlpha(k), 4) << k;  // the blend's rounding
    EXPECT_LE(a, previous);
    previous = a;
  }
  EXPECT_EQ(alphaAt(512, 591), 0);  // nothing further down
  EXPECT_EQ(alphaAt(512, 599), 0);
}

TEST_F(IngredientTest, UnboundPicturesAreNoPictureNoShadowAndNoMask) {
  IMAGE_MG1_OBJ001 = nullptr;
  IMAGE_MG1_OBJ001S = nullptr;
  Hook().SetInt(105, 1);
  Hook().SetArray(309, std::vector<std::int32_t>{1});
  Hook().Apply();
  auto o = Make(0);
  EXPECT_FALSE(o->mImage);
  EXPECT_FALSE(o->mMaskedImage);
  ASSERT_TRUE(o->mShadow);  // the flag says so, but there is nothing to show
  EXPECT_FALSE(o->mShadow->mImage);
  EXPECT_EQ(o->mTrail.mOpaqueWidth, 0);
  EXPECT_EQ(o->mTrail.mOpaqueHeight, 0);
  Request(*o);
  Click(*o, 100, 200);  // nothing to hit
  EXPECT_EQ(o->GetState(), CMG1Ingredient::STATE_WAITING);
  o->OnMouseDown();
  EXPECT_EQ(o->GetState(), CMG1Ingredient::STATE_FOUND);
  auto target = std::make_unique<Vireo::MemoryImage>();
  target->Create(64, 64);
  Vireo::Graphics g(target.get());
  EXPECT_LT(FlyToTheEnd(*o), 5000);
  o->Draw(&g);
  // An object of a slot without any parameters either.
  auto far = Make(60);
  far->Update();
  far->UpdateF(1.0f);
  far->Draw(&g);
}

TEST_F(IngredientTest, BadFlightValuesNeitherHangNorThrowTheObjectAway) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    int steps, speed, shortPath;
    float slowing, rise, burst;
    double rock;
  };
  const Case cases[] = {{1000000000, 6, 240, 2, 2.5f, 330, 0.08},
                        {0, 0, 0, 0, 0, 0, 0},
                        {-1, -1, -1, -1, -1, -1, -1},
                        {24, 1000000000, 1000000000, nan, nan, nan, nan},
                        {24, 6, 1000000000, 1e-30f, 1e9f, 1e9f, 1e9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.steps << " " << c.speed << " " << c.shortPath);
    Hook().SetInt(111, c.steps);
    Hook().SetInt(113, c.speed);
    Hook().SetInt(114, c.shortPath);
    Hook().SetFloat(123, c.slowing);
    Hook().SetFloat(100, c.rise);
    Hook().SetFloat(101, c.burst);
    Hook().SetDouble(1, c.rock);
    Hook().Apply();
    auto o = Make(0);
    Request(*o);
    o->OnMouseDown();
    FlyToTheEnd(*o, 600);  // some values never land: the object just keeps trying
    auto target = std::make_unique<Vireo::MemoryImage>();
    target->Create(64, 64);
    Vireo::Graphics g(target.get());
    o->Draw(&g);
  }
}

}  // namespace
}  // namespace alembra::test
