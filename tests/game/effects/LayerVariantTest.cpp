// The layer variants: the wobbling layer's births, the firework drift by
// index, trails and their limit, the bubbles' frames, the money click's
// flicker, and the faults mended: a trail interval of 0, a bubble without a
// picture, and a flicker that must not move the runtime's generator.

#include <cmath>
#include <memory>
#include <vector>

#include "game/effects/CLayerFireworks.h"
#include "game/effects/CLayerFireworks1.h"
#include "game/effects/CLayerMG1Bubble.h"
#include "game/effects/CLayerMoneyClick.h"
#include "game/effects/CLayerSin.h"
#include "game/effects/EffectType.h"
#include "tests/game/effects/EffectsTestSupport.h"

namespace effects_test {
namespace {

using LayerVariantTest = EffectsTest;

// Gives, in rising order, the slots among the first count that are not dead at the moment of the
// call. A particle that started and has died again is left out, so callers need a life that
// outlasts their updates. The pool is read directly, so count must not exceed it.
std::vector<int> StartedSlots(const CLayerStandart& layer, int count) {
  std::vector<int> started;
  for (int i = 0; i < count; ++i) {
    if (layer.mParticles[i].mState != PARTICLE_DEAD) started.push_back(i);
  }
  return started;
}

// At a rate of 1 the count moves on by 2 per update and only the second slot of each pair is born:
// the first update takes the count to 2 and starts slot 1, the next takes it to 4 and starts slot
// 3. The count stops at the pool's 10. The life of 1000 keeps all five alive until the check.
TEST_F(LayerVariantTest, AWobblingLayerThatDoesNotLoopStartsEveryOtherSlot) {
  EmitterDesc d = Desc(10);
  d.mEmitRate = 1;
  d.mLifeMin = d.mLifeMax = 1000;
  CLayerSin layer(Vireo::FRect(0.1, 2, 0, 0), Vireo::FRect(0.1, 2, 0, 0));
  layer.SetDesc(d);
  std::vector<float> counts;
  for (int i = 0; i < 6; ++i) {
    layer.UpdateF(1.0f);
    counts.push_back(layer.mCount);
  }
  EXPECT_EQ(StartedSlots(layer, 10), (std::vector<int>{1, 3, 5, 7, 9}));
  EXPECT_EQ(counts, (std::vector<float>{2, 4, 6, 8, 10, 10}));
  EXPECT_NE(layer.mParticles[1].mWave[1], 0);  // its own wobble was drawn
  // The slots never started stay dead and show nothing.
  for (int i : {0, 2, 4, 6, 8}) EXPECT_EQ(layer.mParticles[i].mColor.alpha, 0);
}

// Life is 0 and the fade-out takes 255 in one update, so the only slot dies repeatedly within the
// 20 updates. Its state is read before and after each update: a slot found dead must be live one
// update later.
TEST_F(LayerVariantTest, ALoopingWobblingLayerRefillsADeadSlotAtOnce) {
  EmitterDesc d = Desc(1);
  d.mFadeOutMin = d.mFadeOutMax = 1;
  CLayerSin layer{Vireo::FRect(), Vireo::FRect()};
  layer.SetDesc(d);
  layer.SetLoop(true);
  int deadSeen = 0, refilledNext = 0;
  for (int i = 0; i < 20; ++i) {
    // A count of 0 means the slot has not been born yet, and that wait is not a death.
    const bool wasDead = layer.mParticles[0].mState == PARTICLE_DEAD && layer.mCount > 0;
    layer.UpdateF(1.0f);
    if (wasDead) {
      ++deadSeen;
      if (layer.mParticles[0].mState != PARTICLE_DEAD) ++refilledNext;
    }
  }
  // Without this bound the equality below would also hold for a slot that never died, as 0 == 0.
  EXPECT_GT(deadSeen, 2);
  EXPECT_EQ(refilledNext, deadSeen);
}

// The wave terms are zeroed after the first update, so neither the random draws nor the movement
// so far enter the result. With amplitude 1, age 0 and an x phase of 0.25, y comes to about
// -0.969; reading the y phase of 99 instead would give about -0.040.
TEST_F(LayerVariantTest, TheCircularWobbleFollowsTheXPhase) {
  EmitterDesc d = Desc(1);
  d.mLifeMin = d.mLifeMax = 100;
  CLayerSin layer{Vireo::FRect(), Vireo::FRect()};
  layer.mCircular = true;
  layer.SetDesc(d);
  layer.UpdateF(1.0f);
  Particle& p = layer.mParticles[0];
  p.mX = p.mY = 0;
  p.mAge = 0;
  for (double& w : p.mWave) w = 0;
  p.mWave[1] = 1, p.mWave[2] = 0.25;  // x amplitude and phase
  p.mWave[5] = 1, p.mWave[6] = 99;    // y amplitude; its phase is not read
  layer.UpdateParticleMotion(1.0f, 0);
  EXPECT_FLOAT_EQ(static_cast<float>(p.mY), std::sin(-(0.25f + 1.570796012878418f)));
}

// Speeds between two keys are interpolated by slot: slot 50 lies halfway from 10 to 20 and gets
// 15, slot 99 gets 10 + 10 * 99 / 100 = 19.9.
TEST_F(LayerVariantTest, FireworkSpeedsByIndex) {
  EmitterDesc d = Desc(100);
  d.mLifeMin = d.mLifeMax = 100;
  CLayerFireworks layer;
  layer.mSpeedKeys = {0, 100};
  layer.mSpeedByIndex = {{10, 10}, {20, 20}};
  layer.SetDesc(d);
  // InitParticle is called without any update here, so the layer's time is set by hand first.
  layer.mTime = 1;
  struct Case {
    int slot;
    double speed;
  };
  for (const Case& c : {Case{0, 10}, Case{50, 15}, Case{99, 19.9}}) {
    SCOPED_TRACE(c.slot);
    layer.InitParticle(c.slot);
    EXPECT_NEAR(layer.mParticles[c.slot].mDriftX, c.speed, 1e-9);  // direction 0
    EXPECT_NEAR(layer.mBaseDrift[c.slot].x, c.speed, 1e-9);
    EXPECT_EQ(layer.mParticles[c.slot].mRotation, 0);
  }
  // Only three slots were born, yet the base drifts cover the whole pool.
  EXPECT_EQ(layer.mBaseDrift.size(), 100u);
}

// The scales are percentages of the base drift: falling from 100 to 0 over a life of 100 takes a
// drift of 10 down by 10 / 100 = 0.1 per update.
TEST_F(LayerVariantTest, FireworkDriftIsShapedOverTheLife) {
  EmitterDesc d = Desc(1);
  d.mLifeMin = d.mLifeMax = 100;
  CLayerFireworks layer;
  layer.mSpeedKeys = {0};
  layer.mSpeedByIndex = {{10, 0}};
  layer.mDriftTimes = {0, 1};
  layer.mDriftScales = {100, 0};  // from the full drift down to none over the life
  layer.SetDesc(d);
  layer.UpdateF(1.0f);
  EXPECT_NEAR(layer.mParticles[0].mDriftAccelX, -0.1, 1e-9);
  for (int i = 0; i < 50; ++i) layer.UpdateF(1.0f);
  // The update that gave birth already applied the acceleration once, so 51 steps have run and the
  // drift is 10 - 5.1 = 4.9.
  EXPECT_NEAR(layer.mParticles[0].mDriftX, 10 - 0.1 * 51, 1e-6);
}

// At direction 0 the y drift is 0 and no copy is made, however fast the particle moves in x. At 45
// degrees both axes drift, and three updates at an interval of 1 ask for more copies than the
// limit allows, so the count must stop there.
TEST_F(LayerVariantTest, TrailsNeedDriftOnBothAxesAndStopAt3072) {
  for (bool bothAxes : {false, true}) {
    SCOPED_TRACE(bothAxes);
    EmitterDesc d = Desc(3072, 4);
    d.mAngleMin = d.mAngleMax = bothAxes ? 45 : 0;
    d.mLifeMin = d.mLifeMax = 100;
    CLayerFireworks1 layer;
    layer.mSpeedKeys = {0};
    layer.mSpeedByIndex = {{5, 5}};
    layer.SetTrailInterval(0);  // taken as 1
    EXPECT_EQ(layer.mTrailInterval, 1);
    layer.SetDesc(d);
    for (int i = 0; i < 3; ++i) layer.UpdateF(1.0f);
    EXPECT_EQ(layer.mTrailCount, bothAxes ? 3072 : 0);
    EXPECT_EQ(layer.mTrails.size(), static_cast<std::size_t>(layer.mTrailCount));
  }
}

TEST_F(LayerVariantTest, AZeroTrailIntervalSetDirectlyIsTakenAsOne) {
  EmitterDesc d = Desc(1);
  d.mAngleMin = d.mAngleMax = 45;
  d.mLifeMin = d.mLifeMax = 100;
  CLayerFireworks1 layer;
  layer.mSpeedKeys = {0};
  layer.mSpeedByIndex = {{5, 5}};
  // Writing the field goes round SetTrailInterval, which would have stored 1, so the update itself
  // has to cope with the 0. One copy per update then gives 4 after four updates.
  layer.mTrailInterval = 0;
  layer.SetDesc(d);
  for (int i = 0; i < 4; ++i) layer.UpdateF(1.0f);
  EXPECT_EQ(layer.mTrailCount, 4);
  EXPECT_EQ(layer.mTrails[0].mParent, 0);
}

// The description asks for 255 / 25.5 = 10 per update and this layer doubles it. The first update
// only ends the hold, as life is 0; the second takes alpha from 255 to 235.
TEST_F(LayerVariantTest, FireworkFadeOutRunsTwiceAsFast) {
  EmitterDesc d = Desc(1);
  d.mFadeOutMin = d.mFadeOutMax = 25.5;  // 10 per update, 20 here
  CLayerFireworks1 layer;
  layer.SetDesc(d);
  layer.UpdateF(1.0f);  // hold ends at once
  layer.UpdateF(1.0f);
  EXPECT_EQ(layer.mParticles[0].mColor.alpha, 235);
}

TEST_F(LayerVariantTest, TrailsDrawWithTheirParentsColourBeforeTheParticles) {
  EmitterDesc d = Desc(3, 4);
  d.mAngleMin = d.mAngleMax = 45;
  d.mLifeMin = d.mLifeMax = 100;
  CLayerFireworks1 layer;
  layer.mSpeedKeys = {0};
  layer.mSpeedByIndex = {{5, 5}};
  layer.SetDesc(d);
  layer.UpdateF(1.0f);
  // The copy was made during the update above, before this colour was set. It can only be drawn in
  // it if the colour is looked up from the parent at draw time.
  layer.mParticles[0].mColor = Vireo::Color(1, 2, 3, 200);
  Vireo::Graphics g(&mScreen);
  g.mIs3D = true;
  layer.Draw(&g);
  // Copies of slots 0 and 1 (below the last live slot), then the 3 particles.
  ASSERT_EQ(mScreen.mCalls.size(), 5u);
  int parentColoured = 0;
  // The recorded call holds the colour as hex in the order alpha, red, green, blue, so 200, 1, 2,
  // 3 reads c8010203.
  for (const std::string& call : mScreen.mCalls) parentColoured += call.find("c8010203") != std::string::npos;
  EXPECT_EQ(parentColoured, 2);  // slot 0's copy and slot 0 itself
}

// The frame moves 0.1 per hundredth, so one step of 10 advances it by one row and the fourth step
// passes the last of the four rows. The life of 1000 and the huge lifetime pad make sure that the
// frames, not the clock, end the effect.
TEST_F(LayerVariantTest, ABubbleOfFourRowsAtATenthEndsItsEffectAfterForty) {
  EffectManager& m = GetEffectManager();
  Vireo::test::RecordingImage cells(8, 32);
  cells.SetCelGrid(4, 1);
  m.SetFactory([&cells](int, double, double, const EffectArgs&) {
    auto* e = new CEffect(GetEffectManager().NextId());
    EmitterDesc d;
    d.mImage = &cells;
    d.mMaxParticles = 1;
    d.mLifeMin = d.mLifeMax = 1000;
    d.mLifetimePad = 1e6f;
    e->AddLayer(d, new CLayerMG1Bubble(e, 0.1f, -1, 0));
    return e;
  });
  ASSERT_EQ(m.AddEffect(EFFECT_MG1_BUBBLES_2, 0, 0), 0);
  // Steps of ten hundredths keep the tenths exact in single precision.
  float time = 0;
  // The limit of 100 lets the test fail instead of looping forever if the effect does not end.
  while (m.GetCount() == 1 && time < 100) {
    m.UpdateF(10.0f);
    time += 10;
  }
  EXPECT_EQ(time, 40);
}

// With one row counted and 0.5 frames per update, the frame stands at 0.5 after the first update
// and the effect lives; the second brings it to 1, the end of that row, and the effect goes.
TEST_F(LayerVariantTest, ABubbleWithoutItsPictureCountsOneRow) {
  EffectManager& m = GetEffectManager();
  m.SetFactory([](int, double, double, const EffectArgs&) {
    auto* e = new CEffect(GetEffectManager().NextId());
    EmitterDesc d;
    d.mMaxParticles = 1;
    d.mLifetimePad = 1e6f;
    e->AddLayer(d, new CLayerMG1Bubble(e, 0.5f, -1, 0));
    return e;
  });
  m.AddEffect(EFFECT_MG1_BUBBLES_2, 0, 0);
  m.UpdateF(1.0f);
  EXPECT_EQ(m.GetCount(), 1);
  m.UpdateF(1.0f);
  EXPECT_EQ(m.GetCount(), 0);
  // Drawing such a layer draws nothing.
  CLayerMG1Bubble layer(nullptr, 0.5f, -1, 0);
  layer.SetDesc(Desc(1));
  layer.mDesc->mImage = nullptr;
  Vireo::Graphics g(&mScreen);
  g.mIs3D = true;
  layer.Draw(&g);
  EXPECT_TRUE(mScreen.mCalls.empty());
}

// The frame moves one row per update and reaches row 1 on the first. The pause of 0.05 becomes 5
// hundredths, which holds it there for five more updates, so 1 is seen six times before 2 and 3.
TEST_F(LayerVariantTest, ABubblePausesOnItsHoldFrame) {
  Vireo::test::RecordingImage cells(8, 32);
  cells.SetCelGrid(4, 1);
  EmitterDesc d = Desc(1);
  d.mImage = &cells;
  d.mLifeMin = d.mLifeMax = 1000;
  d.mFramePauseMin = d.mFramePauseMax = 0.05;  // five hundredths
  CLayerMG1Bubble layer(nullptr, 1.0f, 1, 0);
  layer.SetDesc(d);
  std::vector<float> frames;
  for (int i = 0; i < 8; ++i) {
    layer.UpdateF(1.0f);
    frames.push_back(layer.mParticles[0].mFrame);
  }
  EXPECT_EQ(frames, (std::vector<float>{1, 1, 1, 1, 1, 1, 2, 3}));
}

TEST_F(LayerVariantTest, TheMoneyClickFlickersAndLeavesTheRuntimeGeneratorAlone) {
  GetParams().GetTestHook().SetArray(499, std::vector<float>{0.5f, 1.0f});
  EmitterDesc d = Desc(3, 4);
  d.mLifeMin = d.mLifeMax = 1000;
  CLayerMoneyClick layer;
  layer.SetDesc(d);
  layer.UpdateF(1.0f);
  // Seeding comes after the update because births may take colours from this generator. From here
  // on only the draws could move it, so the last check compares its next value with an untouched
  // twin of the same seed.
  crt::srand(7);
  crt::RandomGenerator expected(7);
  Vireo::Graphics g(&mScreen);
  layer.Draw(&g);
  EXPECT_TRUE(mScreen.mCalls.empty());  // the 3D way only
  g.mIs3D = true;
  layer.Draw(&g);
  ASSERT_EQ(mScreen.mCalls.size(), 3u);
  // The layer's own flicker sequence starts from seed 1 and gives one value per particle drawn.
  // The 2D draw before has not used it up: the 3D draw still begins with the first value.
  crt::RandomGenerator flicker(1);
  for (const std::string& call : mScreen.mCalls) {
    // An even value picks the array's first entry, 0.5 * 255 = 127.5 cut to 127, and an odd one
    // the second, 1.0, which is 255.
    const int alpha = flicker.Next() % 2 == 0 ? 127 : 255;
    char colour[16];
    std::snprintf(colour, sizeof(colour), "%02xffffff", alpha);
    EXPECT_NE(call.find(colour), std::string::npos) << call;
  }
  EXPECT_EQ(crt::rand(), expected.Next());
}

// With no array the alpha stays at 255, or ff. With the single entry 0.25 it is 0.25 * 255 =
// 63.75, cut to 63, or 3f, and there is no second entry to flicker to.
TEST_F(LayerVariantTest, AMoneyClickWithoutItsFlickerArrayIsSteady) {
  for (const std::vector<float>& array : {std::vector<float>{}, std::vector<float>{0.25f}}) {
    GetParams().GetTestHook().Reset();
    if (!array.empty()) GetParams().GetTestHook().SetArray(499, array);
    EmitterDesc d = Desc(1, 4);
    d.mLifeMin = d.mLifeMax = 1000;
    CLayerMoneyClick layer;
    layer.SetDesc(d);
    layer.UpdateF(1.0f);
    // The screen is shared by both rounds, so the calls of the first must go before the second is
    // counted.
    mScreen.mCalls.clear();
    Vireo::Graphics g(&mScreen);
    g.mIs3D = true;
    layer.Draw(&g);
    ASSERT_EQ(mScreen.mCalls.size(), 1u);
    EXPECT_NE(mScreen.mCalls[0].find(array.empty() ? "ffffffff" : "3fffffff"), std::string::npos);
  }
}

TEST_F(LayerVariantTest, DrawsDoNotChangeWhatTheLogicDraws) {
  // The same seeded scene, drawn every update or every tenth: the same
  // particles and the same next values of both logic generators.
  struct Outcome {
    std::vector<double> positions;
    int nextRand;
    float nextFloat;
  };
  auto run = [this](int drawEvery) {
    // Both generators restart from the same state in each run; otherwise the second run would go
    // on from where the first one left them.
    GameRandomState() = 1;
    crt::srand(5);
    GetParams().GetTestHook().SetArray(499, std::vector<float>{0.5f, 1.0f});
    EffectManager& m = GetEffectManager();
    m.RemoveAll();
    m.SetFactory([this](int, double, double, const EffectArgs&) {
      auto* e = new CEffect(GetEffectManager().NextId());
      // The description keeps only a pointer to the range, so the colours are static and outlive
      // the factory call.
      static const Vireo::Color range[2] = {Vireo::Color(0, 0, 0), Vireo::Color(255, 255, 255)};
      EmitterDesc d = Desc(40, 4);
      d.mEmitRate = 2;
      d.mAngleMin = 0, d.mAngleMax = 360;
      d.mSpeedMin = 0.1, d.mSpeedMax = 0.3;
      d.mColorRange = range;
      d.mLifeMin = 10, d.mLifeMax = 30;
      d.mFadeOutMin = d.mFadeOutMax = 5;
      e->AddLayer(d, new CLayerMoneyClick());
      e->SetLooping();
      return e;
    });
    m.AddEffect(EFFECT_STAR_LOOP, 100, 100);
    Vireo::Graphics g(&mScreen);
    g.mIs3D = true;
    for (int i = 0; i < 100; ++i) {
      m.UpdateF(1.0f);
      // Ten draws happen with drawEvery at 10, after updates 0, 10 and so on up to 90, against a
      // hundred with 1.
      if (i % drawEvery == 0) m.DrawLayer(&g, 0, -1);
    }
    Outcome o;
    const CLayerStandart* layer = m.GetEffect(0)->mLayers[0];
    // Positions are read while the looping effect still owns its layer, before RemoveAll below.
    for (int i = 0; i < 40; ++i) o.positions.push_back(layer->mParticles[i].mX + layer->mParticles[i].mY);
    o.nextRand = crt::rand();
    o.nextFloat = RandomFloat(0, 1);
    m.RemoveAll();
    return o;
  };
  const Outcome every = run(1);
  const Outcome tenth = run(10);
  EXPECT_EQ(every.positions, tenth.positions);
  EXPECT_EQ(every.nextRand, tenth.nextRand);
  EXPECT_EQ(every.nextFloat, tenth.nextFloat);
}

}  // namespace
}  // namespace effects_test
