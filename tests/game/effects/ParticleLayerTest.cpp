// The particle layer's births, fades, scales and motion, the description's
// defaults and per-particle lists, the colours and the faults mended on the
// way: counts and rates held to the pool, white particles without a range.

#include <cmath>
#include <limits>
#include <vector>

#include "game/effects/CLayerStandart.h"
#include "game/services/ResourceId.h"
#include "tests/game/effects/EffectsTestSupport.h"

namespace effects_test {
namespace {

using ParticleLayerTest = EffectsTest;

// Each field is first given a value other than its default, so a field that survives and one that
// is reset can be told apart. A description reused for another layer therefore carries its
// position, spin, fades, draw mode and additive flag along unless they are set again.
TEST_F(ParticleLayerTest, ResetKeepsPositionSpinFadesDrawModeAndAdditive) {
  EmitterDesc d;
  d.mPositionX = 5, d.mPositionY = 6;
  d.mSpinMin = 0.1, d.mSpinMax = 0.2;
  d.mFadeInMin = 1, d.mFadeInMax = 2;
  d.mFadeOutMin = 3, d.mFadeOutMax = 4;
  d.mDrawMode = 4, d.mAdditive = true;
  d.mAngleMin = 10, d.mSpeedMax = 3, d.mLifeMax = 7, d.mMaxAlpha = 9, d.mLifetimePad = 1;
  d.mColors.push_back(Vireo::Color(1, 2, 3));
  d.Reset();
  EXPECT_EQ(d.mPositionX, 5);
  EXPECT_EQ(d.mPositionY, 6);
  EXPECT_EQ(d.mSpinMax, 0.2);
  EXPECT_EQ(d.mFadeInMax, 2);
  EXPECT_EQ(d.mFadeOutMin, 3);
  EXPECT_EQ(d.mDrawMode, 4);
  EXPECT_TRUE(d.mAdditive);
  EXPECT_EQ(d.mAngleMin, 0);
  EXPECT_EQ(d.mSpeedMax, 0);
  EXPECT_EQ(d.mLifeMax, 0);
  EXPECT_EQ(d.mMaxAlpha, 255);
  // Some defaults are not 0: the pad is 10, and rate, scale and growth are 1.
  EXPECT_EQ(d.mLifetimePad, 10.0f);
  EXPECT_EQ(d.mEmitRate, 1.0f);
  EXPECT_EQ(d.mScaleMin, 1.0);
  EXPECT_EQ(d.mGrowX, 1.0);
  EXPECT_TRUE(d.mColors.empty());
  EXPECT_EQ(d.mFont, FONT_TEXT);
}

TEST_F(ParticleLayerTest, RateHalfStartsTheTenthSlotOnTheTwentiethUpdate) {
  EmitterDesc d = Desc(10);
  d.mEmitRate = 0.5f;
  d.mLifeMin = d.mLifeMax = 1000;
  auto layer = Layer(d);
  std::vector<int> live;
  for (int update = 1; update <= 22; ++update) {
    layer->UpdateF(1.0f);
    live.push_back(layer->LiveCount());
  }
  EXPECT_EQ(live[0], 0);
  EXPECT_EQ(live[1], 1);
  EXPECT_EQ(live[18], 9);
  EXPECT_EQ(live[19], 10);  // the twentieth update
  EXPECT_EQ(live[21], 10);
  EXPECT_EQ(layer->mParticles[9].mState, PARTICLE_HOLD);
}

// A fade length sets an alpha step of 255 divided by it, cut to a whole number. A length of 300
// gives 0.85, so the step is 0 and the particle stays in that phase for good. A fade-in of 0 is
// skipped, while a fade-out of 0 never brings alpha down. In the last case the step is 25: eleven
// updates up, a short hold and eleven down fit well inside 40.
TEST_F(ParticleLayerTest, FadePhases) {
  struct Case {
    const char* name;
    double fadeIn, fadeOut, life;
    int maxAlpha, updates;
    int state, alpha;
    bool finished;
  };
  const Case cases[] = {
      {"fade-out 0 never ends", 0, 0, 2, 255, 500, PARTICLE_FADE_OUT, 255, false},
      {"fade-in over 255 stays at 0", 300, 10, 0, 255, 50, PARTICLE_FADE_IN, 0, false},
      {"fade-out over 255 stays put", 0, 300, 0, 255, 50, PARTICLE_FADE_OUT, 255, false},
      {"max alpha stops the fade-in", 10, 10, 100, 128, 20, PARTICLE_HOLD, 128, false},
      {"a full life ends dead", 10, 10, 5, 255, 40, PARTICLE_DEAD, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmitterDesc d = Desc(1);
    d.mFadeInMin = d.mFadeInMax = c.fadeIn;
    d.mFadeOutMin = d.mFadeOutMax = c.fadeOut;
    d.mLifeMin = d.mLifeMax = c.life;
    d.mMaxAlpha = c.maxAlpha;
    auto layer = Layer(d);
    for (int i = 0; i < c.updates; ++i) layer->UpdateF(1.0f);
    EXPECT_EQ(layer->mParticles[0].mState, c.state);
    EXPECT_EQ(layer->mParticles[0].mColor.alpha, c.alpha);
    EXPECT_EQ(layer->IsFinished(), c.finished);
  }
}

// Two steps of 127 would give 254, but the fade-in is held at 128. The third update only ends the
// hold, and the fourth takes the first fade-out step of 10, from 128 and not from 255: 118.
TEST_F(ParticleLayerTest, MaxAlphaIsWhereTheFadeOutStarts) {
  EmitterDesc d = Desc(1);
  d.mFadeInMin = d.mFadeInMax = 2;  // 127 per update
  d.mFadeOutMin = d.mFadeOutMax = 255.0 / 10;
  d.mMaxAlpha = 128;
  auto layer = Layer(d);
  layer->UpdateF(1.0f);
  layer->UpdateF(1.0f);
  EXPECT_EQ(layer->mParticles[0].mColor.alpha, 128);
  layer->UpdateF(1.0f);  // hold ends: life 0
  layer->UpdateF(1.0f);
  EXPECT_EQ(layer->mParticles[0].mColor.alpha, 118);
}

// The speed is added to the drift on every update, so it acts as an acceleration: y goes from 100
// to 98, 94 and 88. Screen y grows downwards, so direction 90 lowers it.
TEST_F(ParticleLayerTest, DirectionNinetyAtSpeedTwoMovesUpTwoFourSix) {
  EmitterDesc d = Desc(1);
  d.mAngleMin = d.mAngleMax = 90;
  d.mSpeedMin = d.mSpeedMax = 2;
  d.mLifeMin = d.mLifeMax = 100;
  d.mPositionX = 50, d.mPositionY = 100;
  auto layer = Layer(d);
  double y = 100;
  for (int step : {2, 4, 6}) {
    layer->UpdateF(1.0f);
    EXPECT_NEAR(layer->mParticles[0].mY, y - step, 1e-5);
    // The tolerance is needed because the cosine of 90 degrees in single precision is not quite 0.
    EXPECT_NEAR(layer->mParticles[0].mX, 50, 1e-4);
    y -= step;
  }
}

// The spread is a half width: births fall within 10 on either side of 100. With 200 of them it is
// practically certain that both outer quarters are hit, which the last two bounds check.
TEST_F(ParticleLayerTest, SpreadGivesBirthsAroundTheEmitter) {
  EmitterDesc d = Desc(200);
  d.mSpreadX = 10;
  d.mPositionX = 100;
  auto layer = Layer(d);
  layer->UpdateF(1.0f);
  double low = 1e9, high = -1e9;
  for (int i = 0; i < 200; ++i) {
    low = std::min(low, layer->mParticles[i].mX);
    high = std::max(high, layer->mParticles[i].mX);
  }
  EXPECT_GE(low, 90);
  EXPECT_LE(high, 110);
  EXPECT_LT(low, 95);
  EXPECT_GT(high, 105);
}

// The delay is counted from the birth, not from the death, so a longer life within the delay does
// not push the next birth back. Births fall on updates 1, 102 and 203, all within the 250.
TEST_F(ParticleLayerTest, LoopingSlotWaitsForItsRespawnDelay) {
  EmitterDesc d = Desc(1);
  d.mRespawnDelay = 100;
  d.mFadeOutMin = d.mFadeOutMax = 1;  // 255 per update
  d.mLifeMin = d.mLifeMax = 28;
  auto layer = Layer(d);
  layer->SetLoop(true);
  std::vector<int> births;
  int last = 0;
  for (int t = 1; t <= 250; ++t) {
    layer->UpdateF(1.0f);
    // The birth count shows a rebirth even if the slot is in the same state as before.
    if (layer->mParticles[0].mBirthCount != last) {
      last = layer->mParticles[0].mBirthCount;
      births.push_back(t);
    }
  }
  ASSERT_GE(births.size(), 3u);
  EXPECT_EQ(births[0], 1);
  EXPECT_EQ(births[1] - births[0], 101);  // dead after 30, empty for the other 70
  EXPECT_EQ(births[2] - births[1], 101);
}

// Turning the loop off does not clear mLoop but raises mFinish: live particles run out their lives
// and dead slots are not filled again. With life 0 and a one-update fade, five updates would be
// enough for a second birth if the layer still looped, so a birth count of 1 shows that it does
// not.
TEST_F(ParticleLayerTest, SetLoopOffFinishesALoopingLayer) {
  EmitterDesc d = Desc(2);
  d.mFadeOutMin = d.mFadeOutMax = 1;
  auto layer = Layer(d);
  layer->SetLoop(true);
  layer->UpdateF(1.0f);
  layer->SetLoop(false);
  EXPECT_TRUE(layer->mLoop);
  EXPECT_TRUE(layer->mFinish);
  for (int i = 0; i < 5; ++i) layer->UpdateF(1.0f);
  EXPECT_TRUE(layer->IsFinished());
  EXPECT_EQ(layer->mParticles[0].mBirthCount, 1);
}

// Hue runs from 0 up to but not including 360, and anything outside, 360 itself included, gives
// black. Not a number and 1e30 must be caught before the hue is turned into an integer, as that
// conversion is undefined in C++. A value of 50 gives 127.5, which is cut to 127.
TEST_F(ParticleLayerTest, ColorFromHSV) {
  struct Case {
    float h, s, v;
    Vireo::Color expected;
  };
  const Case cases[] = {
      {120, 100, 100, Vireo::Color(0, 255, 0, 255)}, {360, 100, 100, Vireo::Color(0, 0, 0, 255)},
      {0, 0, 50, Vireo::Color(127, 127, 127, 255)},  {-1, 100, 100, Vireo::Color(0, 0, 0, 255)},
      {0, 100, 100, Vireo::Color(255, 0, 0, 255)},   {240, 100, 100, Vireo::Color(0, 0, 255, 255)},
      {NAN, 100, 100, Vireo::Color(0, 0, 0, 255)},   {1e30f, 100, 100, Vireo::Color(0, 0, 0, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << " " << c.s << " " << c.v);
    EXPECT_EQ(ColorFromHSV(c.h, c.s, c.v).ToInt(), c.expected.ToInt());
  }
}

// A list is used as a whole or not at all. Two entries for three particles leave all three at the
// emitter's 7, the first two included; three entries put them at 100, 101 and 102.
TEST_F(ParticleLayerTest, PerParticleListsAreUsedOnlyWhenTheyCoverEveryParticle) {
  for (int entries : {2, 3}) {
    SCOPED_TRACE(entries);
    EmitterDesc d = Desc(3);
    d.mPositionX = 7;
    for (int i = 0; i < entries; ++i) d.mPositions.push_back(Vireo::FPoint(100 + i, 0));
    auto layer = Layer(d);
    layer->UpdateF(1.0f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(layer->mParticles[i].mX, entries == 3 ? 100 + i : 7);
  }
}

TEST_F(ParticleLayerTest, AScaleRangeOfExactlyOneDrawsNothing) {
  EmitterDesc d = Desc(1);
  auto layer = Layer(d);
  layer->UpdateF(1.0f);
  // Every range of a fresh description has equal ends but the cell scale's:
  // nothing is drawn for the scale, so the next value is the generator's first.
  GameRandomReplay replay;
  GameRandomState() = 1;
  EXPECT_EQ(RandomFloat(0, 1), replay.Next(0, 1));
  EXPECT_EQ(layer->mParticles[0].mScaleX, 1.0);
  EXPECT_EQ(layer->mParticles[0].mScalePhase, SCALE_STILL);
}

// The replay hands out the same sequence as the generator, so each expectation below must stay in
// the order in which InitParticle draws. Moving one, or adding a draw in the layer, shifts every
// value after it and breaks the later checks.
TEST_F(ParticleLayerTest, InitParticleDrawsInItsFixedOrder) {
  // Each range is distinct, so each field shows which draw it received.
  static const Vireo::FPoint drift[2] = {{10, 20}, {11, 21}};
  static const Vireo::Color colors[2] = {Vireo::Color(0, 100, 200), Vireo::Color(50, 150, 250)};
  EmitterDesc d = Desc(1);
  d.mAngleMin = 0, d.mAngleMax = 1;
  d.mSpreadX = 2, d.mSpreadY = 3;
  d.mDriftRange = drift;
  d.mSpinMin = 4, d.mSpinMax = 5;
  d.mGravityMin = 6, d.mGravityMax = 7;
  d.mSpeedMin = 8, d.mSpeedMax = 9;
  d.mColorRange = colors;
  d.mFadeInMin = 30, d.mFadeInMax = 31;
  d.mFadeOutMin = 40, d.mFadeOutMax = 41;
  d.mLifeMin = 50, d.mLifeMax = 51;
  d.mScaleMin = 2, d.mScaleMax = 3;
  d.mFramePauseMin = 1, d.mFramePauseMax = 2;
  auto layer = Layer(d);
  // No update runs here, so the time is set by hand and the birth is called directly.
  layer->mTime = 1;
  layer->InitParticle(0);
  const Particle& p = layer->mParticles[0];

  GameRandomReplay r;
  const float a = r.Next(0, 1) * 3.1415927f / 180.0f;
  const float c = std::cos(a), s = std::sin(a);
  EXPECT_FLOAT_EQ(p.mSpawnOffsetX, r.Next(-2, 2));
  EXPECT_FLOAT_EQ(p.mSpawnOffsetY, r.Next(-3, 3));
  // Declared one after the other in a single statement, dx is surely drawn before dy; as two
  // arguments of one call their order would be open.
  const float dx = r.Next(10, 11), dy = r.Next(20, 21);
  EXPECT_DOUBLE_EQ(p.mDriftX, static_cast<double>(dx) * c);
  // The sine is negated because screen y grows downwards.
  EXPECT_DOUBLE_EQ(p.mDriftY, static_cast<double>(dy) * -s);
  EXPECT_FLOAT_EQ(p.mSpin, r.Next(4, 5));
  EXPECT_FLOAT_EQ(p.mGravity, r.Next(6, 7));
  const float v = r.Next(8, 9);
  EXPECT_DOUBLE_EQ(p.mVelX, static_cast<double>(v) * c);
  // The colour comes from the runtime's generator, red, green, blue.
  crt::RandomGenerator runtime(1);
  // Each channel is the lower end plus a remainder by the difference, here 50 for all three, so
  // the upper end itself is never reached: red lies in 0 to 49.
  EXPECT_EQ(p.mColor.red, 0 + runtime.Next() % 50);
  EXPECT_EQ(p.mColor.green, 100 + runtime.Next() % 50);
  EXPECT_EQ(p.mColor.blue, 200 + runtime.Next() % 50);
  // The fade-in length is drawn before the fade-out and the life but checked after them, so it is
  // kept here to hold its place in the sequence.
  const float f = r.Next(30, 31);
  EXPECT_FLOAT_EQ(p.mFadeOutRate, 255.0f / r.Next(40, 41));
  EXPECT_FLOAT_EQ(p.mHoldTime, r.Next(50, 51));
  EXPECT_FLOAT_EQ(p.mFadeInRate, 255.0f / f);
  EXPECT_EQ(p.mState, PARTICLE_FADE_IN);
  EXPECT_EQ(p.mColor.alpha, 0);
  EXPECT_FLOAT_EQ(static_cast<float>(p.mScaleX), r.Next(2, 3));
  // The cell scale takes a second draw from the same range as the scale, so the two differ in
  // general.
  EXPECT_FLOAT_EQ(p.mCellScale, r.Next(2, 3));
  // The pause is given in seconds and kept in hundredths: 1 to 2 becomes 100 to 200.
  EXPECT_FLOAT_EQ(p.mFramePause, r.Next(1, 2) * 100.0f);
  EXPECT_EQ(RandomFloat(0, 1), r.Next(0, 1));  // nothing else was drawn
}

// Both ends of the range are equal, so the result does not depend on the random values. Mode 0
// takes the three numbers as red, green and blue, mode 1 uses the first for all three channels,
// and mode 2 reads them as hue, saturation and value, so 120, 100, 100 is green. A full list goes
// before the range, and an unknown mode gives white.
TEST_F(ParticleLayerTest, ColourModes) {
  static const Vireo::Color range[2] = {Vireo::Color(120, 100, 100), Vireo::Color(120, 100, 100)};
  struct Case {
    int mode;
    bool list;
    Vireo::Color expected;
  };
  const Case cases[] = {
      {0, false, Vireo::Color(120, 100, 100)}, {1, false, Vireo::Color(120, 120, 120)},
      {2, false, Vireo::Color(0, 255, 0)},     {2, true, Vireo::Color(0, 0, 255)},
      {0, true, Vireo::Color(240, 100, 100)},  {7, false, Vireo::Color(255, 255, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << (c.list ? " list" : ""));
    EmitterDesc d = Desc(1);
    d.mColorMode = c.mode;
    d.mColorRange = range;
    if (c.list) d.mColors.push_back(Vireo::Color(240, 100, 100));
    auto layer = Layer(d);
    layer->UpdateF(1.0f);
    const Vireo::Color& got = layer->mParticles[0].mColor;
    // The colour is rebuilt without its alpha, which belongs to the fades.
    EXPECT_EQ(Vireo::Color(got.red, got.green, got.blue).ToInt(), c.expected.ToInt());
  }
}

// The list is too short to be used and there is no range to fall back on, so the colour must be
// settled without reading the null range.
TEST_F(ParticleLayerTest, AShortColourListWithoutARangeLeavesParticlesWhite) {
  EmitterDesc d = Desc(3);
  d.mColors.push_back(Vireo::Color(10, 20, 30));  // one entry for three particles, no range
  auto layer = Layer(d);
  layer->UpdateF(1.0f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(layer->mParticles[i].mColor.ToInt(), Vireo::Color(255, 255, 255).ToInt());
}

// The scale goes from 1 to 2 in 2 hundredths, which is 0.5 per update, stays for 1 and goes back
// at the same rate. The arrays are static because the description only points at them.
TEST_F(ParticleLayerTest, ScaleAnimationGrowsHoldsAndShrinks) {
  static const float times[3] = {2, 1, 2};
  static const float scales[3] = {1, 2, 1};
  EmitterDesc d = Desc(1);
  d.mScaleTimes = times;
  d.mScalesX = d.mScalesY = scales;
  d.mLifeMin = d.mLifeMax = 100;
  auto layer = Layer(d);
  std::vector<double> seen;
  for (int i = 0; i < 7; ++i) {
    layer->UpdateF(1.0f);
    seen.push_back(layer->mParticles[0].mScaleX);
  }
  // Born at 1 and grown once in the first update; growing passes the middle
  // only beyond it (2.5, set back to 2); held past 1; shrunk by 0.5 twice,
  // the end reached at it while shrinking.
  EXPECT_EQ(seen, (std::vector<double>{1.5, 2, 2, 2, 2, 1.5, 1}));
  EXPECT_EQ(layer->mParticles[0].mScalePhase, SCALE_STILL);
}

// A rate of 0 follows the rule for shrinking, where the phase ends once the scale is at or below
// its goal. Starting at 2 with a goal of 2 it moves on to the hold; starting at 3 it stays in the
// grow phase. The rule for growing, which asks for a scale beyond the goal, would turn both
// results round.
TEST_F(ParticleLayerTest, AGrowPhaseAtRateZero) {
  for (bool above : {true, false}) {
    SCOPED_TRACE(above);
    static const float times[3] = {1, 1, 1};
    const float scales[3] = {above ? 3.0f : 2.0f, 2, 2};
    EmitterDesc d = Desc(1);
    d.mScaleTimes = times;
    d.mScalesX = d.mScalesY = scales;
    d.mLifeMin = d.mLifeMax = 100;
    auto layer = Layer(d);
    layer->mTime = 0;
    layer->InitParticle(0);
    // Going from 3 to 2 would set a negative rate, so the 0 is put in by hand after the birth.
    layer->mParticles[0].mScaleRateX1 = 0;
    layer->UpdateParticleScale(1.0f, 0);
    EXPECT_EQ(layer->mParticles[0].mScalePhase, above ? SCALE_GROW : SCALE_HOLD);
  }
}

// The count is held between 0 and 3072. A rate that is negative, infinite or not a number starts
// nothing, so infinity does not mean all at once. The last case is the ordinary one: three updates
// at 2 start 6 of 7.
TEST_F(ParticleLayerTest, CountAndRateAreHeldToThePool) {
  struct Case {
    int count;
    float rate;
    int pool, live;
  };
  const Case cases[] = {
      {5000, 1e6f, 3072, 3072},
      {-4, 1.0f, 0, 0},
      {10, std::numeric_limits<float>::quiet_NaN(), 10, 0},
      {10, std::numeric_limits<float>::infinity(), 10, 0},
      {10, -3.0f, 10, 0},
      {7, 2.0f, 7, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " at " << c.rate);
    EmitterDesc d = Desc(c.count);
    d.mEmitRate = c.rate;
    d.mLifeMin = d.mLifeMax = 100;
    auto layer = Layer(d);
    EXPECT_EQ(layer->mPoolSize, c.pool);
    EXPECT_EQ(layer->MaxParticles(), c.pool);
    for (int i = 0; i < 3; ++i) layer->UpdateF(1.0f);
    EXPECT_EQ(layer->LiveCount(), c.live);
  }
}

// The first call records the origin along with the position, and later calls move the position
// alone.
TEST_F(ParticleLayerTest, SetPositionSetsTheOriginOnlyOnce) {
  auto layer = Layer(Desc(1));
  layer->SetPosition(Vireo::FPoint(3, 4));
  layer->SetPosition(Vireo::FPoint(5, 6));
  EXPECT_EQ(layer->mDesc->mPositionX, 5);
  EXPECT_EQ(layer->mDesc->mOriginX, 3);
  EXPECT_EQ(layer->mDesc->mOriginY, 4);
}

// The number passed is compared with the description's draw layer. With 5 the particle keeps the
// place its speed took it to; with 6 it jumps to the emitter's present position.
TEST_F(ParticleLayerTest, SnapToEmitterPutsParticlesBackOnItsLayerOnly) {
  EmitterDesc d = Desc(1);
  d.mDrawLayer = 6;
  d.mSpeedMin = d.mSpeedMax = 5;
  d.mLifeMin = d.mLifeMax = 100;
  auto layer = Layer(d);
  layer->UpdateF(1.0f);
  layer->UpdateF(1.0f);
  layer->SnapToEmitter(5);
  EXPECT_NE(layer->mParticles[0].mX, 0);
  layer->SetPosition(Vireo::FPoint(40, 50));
  layer->SnapToEmitter(6);
  EXPECT_EQ(layer->mParticles[0].mX, 40);
  EXPECT_EQ(layer->mParticles[0].mY, 50);
}

}  // namespace
}  // namespace effects_test
