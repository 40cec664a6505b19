// The effect manager and the effects: lifetimes, the 63 places, the removal
// queue, draw layers and owners, the order of updates and draws, following
// effects, the typed further values and the faults mended on the way.

#include <memory>
#include <vector>

#include "game/bar/CDrinkShape.h"
#include "game/effects/CEffectIngredientStepBy.h"
#include "game/effects/CEffectSamovarStepBy.h"
#include "game/effects/CEffectStepBy.h"
#include "game/effects/EffectType.h"
#include "game/objects/CBaseClass.h"
#include "tests/game/effects/EffectsTestSupport.h"

namespace effects_test {
namespace {

// An effect that logs its updates and draws and can ask twice to go.
class ProbeEffect : public CEffect {
 public:
  // Points at the fixture's list, so the probes of a test share one log and their relative order
  // can be checked.
  std::vector<int>* mLog;
  bool mQueueTwice = false;
  // Counts the probes not yet destroyed. A leaked effect leaves it too high, which the manager's
  // own count would not show.
  static int sAlive;
  ProbeEffect(int id, std::vector<int>* log) : CEffect(id), mLog(log) { ++sAlive; }
  ~ProbeEffect() override { --sAlive; }
  // Logs before the base update runs, so an entry means the manager reached this effect. With
  // mQueueTwice set, the effect asks for its own removal while the manager is still walking its
  // effects.
  void UpdateF(float dt) override {
    mLog->push_back(mId);
    if (mQueueTwice) {
      GetEffectManager().QueueRemove(this);
      GetEffectManager().QueueRemove(this);
    }
    CEffect::UpdateF(dt);
  }
  // Adds 100 so that draws and updates can share one log: for id 2, an update logs 2 and a draw
  // logs 102. The graphics object is not touched, so tests may pass null.
  void Draw(Vireo::Graphics* g, int layer) override { mLog->push_back(100 + mId); }
};
int ProbeEffect::sAlive = 0;

class EffectManagerTest : public EffectsTest {
 protected:
  // Replaces the recipes with probes. The factory takes the id from NextId itself, so a request
  // refused before the factory runs uses up no id.
  void SetUp() override {
    EffectsTest::SetUp();
    GetEffectManager().SetFactory([this](int type, double, double, const EffectArgs&) -> CEffect* {
      if (type == EFFECT_STAR_BURST) return nullptr;  // a recipe that builds nothing
      auto* e = new ProbeEffect(GetEffectManager().NextId(), &mLog);
      // A probe has no layers and so no lifetime to speak of; without looping it would be queued
      // for removal at its first update.
      e->mLooping = true;
      return e;
    });
  }
  std::vector<int> mLog;
};

// The lifetime is start delay, emission time, longest life, longest fades and the pad: 50 + 10/2 +
// 30 + 5 + 10 + 10 = 110. The pad of 10 is the descriptor's default, and the upper bound of each
// range counts, so the slowest particle can still finish.
TEST_F(EffectManagerTest, LifetimeCoversTheLongestLayer) {
  EmitterDesc d;
  d.mStartDelay = 50;
  d.mMaxParticles = 10;
  d.mEmitRate = 2;
  d.mLifeMin = 20, d.mLifeMax = 30;
  d.mFadeInMin = 0, d.mFadeInMax = 5;
  d.mFadeOutMin = d.mFadeOutMax = 10;
  CEffect e(0);
  e.AddLayer(d);
  EXPECT_FLOAT_EQ(e.mLifetime, 110);
  EmitterDesc shorter;
  // A default layer lasts 10, less than the 110 already there. The effect keeps the maximum,
  // neither the sum nor the value of the last layer added.
  e.AddLayer(shorter);
  EXPECT_FLOAT_EQ(e.mLifetime, 110);
}

TEST_F(EffectManagerTest, AnEffectIsQueuedOnTheUpdateThatTakesItsAgePastItsLifetime) {
  GetEffectManager().SetFactory([](int, double, double, const EffectArgs&) {
    auto* e = new CEffect(GetEffectManager().NextId());
    EmitterDesc d;
    // The pad alone supplies the whole lifetime here, which makes the boundary exact: with steps
    // of 1 the age is 110 after 110 updates.
    d.mLifetimePad = 110;
    e->AddLayer(d);
    return e;
  });
  ASSERT_EQ(GetEffectManager().AddEffect(EFFECT_STAR_LOOP, 0, 0), 0);
  for (int i = 0; i < 110; ++i) GetEffectManager().UpdateF(1.0f);
  EXPECT_EQ(GetEffectManager().GetCount(), 1);  // age 110 is not past 110
  // The 111th update makes the age 111, which is past 110. The effect is queued and deleted within
  // this same update, so the count is already 0 when the call returns.
  GetEffectManager().UpdateF(1.0f);
  EXPECT_EQ(GetEffectManager().GetCount(), 0);
}

TEST_F(EffectManagerTest, ARateOfZeroAddsNoEmissionTime) {
  // Dividing 10 particles by 0 would give an infinite lifetime and by NaN an undefined one, and an
  // age can never pass either. The negative rate would shorten the lifetime to 0 instead.
  for (float rate : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(rate);
    EmitterDesc d;
    d.mMaxParticles = 10;
    d.mEmitRate = rate;
    CEffect e(0);
    e.AddLayer(d);
    EXPECT_FLOAT_EQ(e.mLifetime, 10);  // the pad only: the effect still ends
  }
}

TEST_F(EffectManagerTest, ANinthLayerIsNotTaken) {
  CEffect e(0);
  // The ninth call returns true as well, so the result does not tell a caller that the layer was
  // kept; mLayerCount does.
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(e.AddLayer(EmitterDesc(), new CLayerStandart()));
  EXPECT_EQ(e.mLayerCount, 8);
}

TEST_F(EffectManagerTest, SixtyThreePlaces) {
  EffectManager& m = GetEffectManager();
  for (int i = 0; i < 63; ++i) ASSERT_EQ(m.AddEffect(EFFECT_STAR_LOOP, 0, 0), i);
  // The full manager refuses before it calls the factory. That is why the next effect to succeed
  // gets id 63 and not 64.
  EXPECT_EQ(m.AddEffect(EFFECT_STAR_LOOP, 0, 0), -1);
  EXPECT_EQ(m.GetCount(), 63);
  // RemoveEffect only puts the effect in the queue; its place becomes free when the following
  // UpdateF empties the queue.
  m.RemoveEffect(5);
  m.UpdateF(1.0f);
  EXPECT_EQ(m.AddEffect(EFFECT_STAR_LOOP, 0, 0), 63);  // ids are never reused
}

// Types 44 and -1 lie just outside the valid range of 0 to 43. In each case the result is -1,
// nothing is stored, and mNextId stays at 0 because no id was drawn.
TEST_F(EffectManagerTest, RequestsThatBuildNothing) {
  EffectManager& m = GetEffectManager();
  EXPECT_EQ(m.AddEffect(44, 0, 0), -1);
  EXPECT_EQ(m.AddEffect(-1, 0, 0), -1);
  EXPECT_EQ(m.AddEffect(EFFECT_STAR_BURST, 0, 0), -1);  // the recipe returned null
  m.SetFactory(nullptr);
  EXPECT_EQ(m.AddEffect(EFFECT_STAR_LOOP, 0, 0), -1);
  EXPECT_EQ(m.GetCount(), 0);
  EXPECT_EQ(m.mNextId, 0);
}

TEST_F(EffectManagerTest, FurtherValuesMustMatchTheTypesRow) {
  CBaseClass drink;
  struct Case {
    int type;
    EffectArgs args;
    bool built;
  };
  const Case cases[] = {
      {EFFECT_MONEY_GAIN, {25, 5}, true},
      {EFFECT_MONEY_GAIN, {25}, false},
      {EFFECT_MONEY_GAIN, {25, 5, 1}, false},
      {EFFECT_MONEY_GAIN, {25.0, 5}, false},
      {EFFECT_PUFF, {&drink, false, true}, true},
      {EFFECT_PUFF, {&drink, 0, 1}, false},
      {EFFECT_MONEY_SPARKLE, {40.0, 13.0}, true},
      {EFFECT_SLICE_TRAIL, {std::vector<Vireo::FPoint>{}, std::vector<Vireo::FPoint>{{1, 2}}, &drink}, true},
      {EFFECT_CLIENT_CLOUD, {std::vector<Vireo::FPoint>{}, std::vector<Vireo::Color>{}}, true},
      {EFFECT_CLIENT_CLOUD, {std::vector<Vireo::Color>{}, std::vector<Vireo::FPoint>{}}, false},
      {EFFECT_MG1_BUBBLES, {0}, true},
      {EFFECT_MAP_SPARKLES, {}, true},
      {EFFECT_MAP_SPARKLES, {1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const int before = GetEffectManager().GetCount();
    EXPECT_EQ(GetEffectManager().AddEffect(c.type, 0, 0, c.args) != -1, c.built);
    EXPECT_EQ(GetEffectManager().GetCount() - before, c.built ? 1 : 0);
  }
  GetEffectManager().RemoveAll();
}

// Effect 1 queues itself twice in one update. Deleting it twice would destroy a freed object, so
// the second request must have no effect.
TEST_F(EffectManagerTest, QueuedTwiceDeletedOnce) {
  EffectManager& m = GetEffectManager();
  for (int i = 0; i < 3; ++i) m.AddEffect(EFFECT_STAR_LOOP, 0, 0);
  static_cast<ProbeEffect*>(m.GetEffect(1))->mQueueTwice = true;
  m.UpdateF(1.0f);
  EXPECT_EQ(m.GetCount(), 2);
  EXPECT_EQ(ProbeEffect::sAlive, 2);
  EXPECT_EQ(m.GetEffect(0)->mId, 0);
  // GetEffect takes a position, not an id. After the removal the later effects move down, so
  // position 1 now holds id 2.
  EXPECT_EQ(m.GetEffect(1)->mId, 2);
  EXPECT_TRUE(m.mRemoveQueue.empty());
}

// The queue refers to effects that RemoveAll deletes, so RemoveAll has to empty the queue too.
// Otherwise the next update would act on a pointer to freed memory.
TEST_F(EffectManagerTest, AStaleQueueEntrySparesANewerEffect) {
  EffectManager& m = GetEffectManager();
  m.AddEffect(EFFECT_STAR_LOOP, 0, 0);
  m.RemoveEffect(0);  // queued, then every effect goes
  m.RemoveAll();
  EXPECT_TRUE(m.mRemoveQueue.empty());
  // A newer effect may take the freed address; the old entry must not reach it.
  m.AddEffect(EFFECT_STAR_LOOP, 0, 0);
  m.UpdateF(1.0f);
  EXPECT_EQ(m.GetCount(), 1);
  EXPECT_EQ(ProbeEffect::sAlive, 1);
}

TEST_F(EffectManagerTest, NewestFirstForUpdatesAndDraws) {
  EffectManager& m = GetEffectManager();
  for (int i = 0; i < 3; ++i) m.AddEffect(EFFECT_STAR_LOOP, 0, 0);
  m.UpdateF(1.0f);
  // The owner -1 stands for no particular owner, so all three probes are drawn. Both walks run
  // from the newest effect to the oldest.
  m.DrawLayer(nullptr, 0, -1);
  EXPECT_EQ(mLog, (std::vector<int>{2, 1, 0, 102, 101, 100}));
}

TEST_F(EffectManagerTest, StopAndRemoveById) {
  EffectManager& m = GetEffectManager();
  m.SetFactory([](int, double, double, const EffectArgs&) {
    auto* e = new CEffect(GetEffectManager().NextId());
    EmitterDesc d;
    d.mMaxParticles = 2;
    d.mFadeOutMin = d.mFadeOutMax = 1;
    e->AddLayer(d);
    e->SetLooping();
    return e;
  });
  m.AddEffect(EFFECT_STAR_LOOP, 0, 0);
  m.AddEffect(EFFECT_STAR_LOOP, 0, 0);
  m.UpdateF(1.0f);
  // Stopping ends the emission but leaves a looping effect in the manager, so whoever started it
  // must also remove it. The unknown id 99 is ignored by both calls.
  m.StopEffect(0);
  m.StopEffect(99);
  m.RemoveEffect(99);
  for (int i = 0; i < 500; ++i) m.UpdateF(1.0f);
  ASSERT_EQ(m.GetCount(), 2);  // a stopped looping effect stays, with no particles
  EXPECT_TRUE(m.GetEffect(0)->mLayers[0]->IsFinished());
  EXPECT_FALSE(m.GetEffect(1)->mLayers[0]->IsFinished());
  // Removal goes by id while GetEffect goes by position: id 1 moves to position 0 afterwards.
  m.RemoveEffect(0);
  m.UpdateF(1.0f);
  ASSERT_EQ(m.GetCount(), 1);
  EXPECT_EQ(m.GetEffect(0)->mId, 1);
}

TEST_F(EffectManagerTest, LayerSixDrawsBySeat) {
  EffectManager& m = GetEffectManager();
  m.SetFactory([this](int type, double, double, const EffectArgs& args) -> CEffect* {
    if (type != EFFECT_PUFF) return new ProbeEffect(GetEffectManager().NextId(), &mLog);
    // Derives from the puff to keep its owner id, and logs 100 times the owner plus the layer: 306
    // is seat 3 drawn in layer 6.
    struct LoggingPuff : CEffectPuff {
      std::vector<int>* log;
      LoggingPuff(int id, CBaseClass* t, std::vector<int>* l) : CEffectPuff(id, t, 0, 0), log(l) {}
      void Draw(Vireo::Graphics*, int layer) override { log->push_back(100 * mOwnerId + layer); }
    };
    auto* puff = new LoggingPuff(GetEffectManager().NextId(), args.Object(0), &mLog);
    puff->mOwnerId = args.Bool(2) ? 3 : 4;
    return puff;
  });
  CBaseClass drink;
  m.AddEffect(EFFECT_PUFF, 0, 0, {&drink, false, true});   // seat 3
  m.AddEffect(EFFECT_PUFF, 0, 0, {&drink, false, false});  // seat 4
  m.AddEffect(EFFECT_STAR_LOOP, 0, 0);                     // a plain effect: -2
  // Layer 6 compares owners: seat 3 leaves out the puff of seat 4 and also the plain effect, whose
  // owner is -2. With -1 the comparison is dropped and all three draw, newest first.
  m.DrawLayer(nullptr, 6, 3);
  EXPECT_EQ(mLog, (std::vector<int>{306}));
  mLog.clear();
  m.DrawLayer(nullptr, 6, -1);
  EXPECT_EQ(mLog, (std::vector<int>{102, 406, 306}));
  mLog.clear();
  m.DrawLayer(nullptr, 5, 3);  // other layers ignore the owner
  EXPECT_EQ(mLog, (std::vector<int>{102, 405, 305}));
  // The puffs point at the local drink, so they are deleted while it still exists.
  m.RemoveAll();
}

// Following effects --------------------------------------------------------

EmitterDesc Lasting(int count) {
  // The rate is far above the counts used, so the particles are born in the first update. A fixed
  // life of 30 and fade-out of 1 then make the moment they run out predictable.
  EmitterDesc d;
  d.mMaxParticles = count;
  d.mEmitRate = 100;
  d.mLifeMin = d.mLifeMax = 30;
  d.mFadeOutMin = d.mFadeOutMax = 1;
  return d;
}

TEST_F(EffectManagerTest, AFollowingEffectMovesItsEmitterWithTheObject) {
  CBaseClass target;
  target.mX = 100, target.mY = 50;
  CEffectStepBy e(0, &target, 5, -5);
  e.AddLayer(Lasting(1));
  // The effect moves the emitter before it updates its layers. The particle born in this same
  // update therefore already starts at 100 + 5 = 105 and not at the emitter's old place.
  e.UpdateF(1.0f);
  EXPECT_EQ(e.mLayers[0]->mDesc->mPositionX, 105);
  EXPECT_EQ(e.mLayers[0]->mDesc->mPositionY, 45);
  EXPECT_EQ(e.mLayers[0]->mParticles[0].mX, 105);
}

TEST_F(EffectManagerTest, DrawOffsetModeMovesBornParticlesWithTheObject) {
  CBaseClass target;
  target.mX = 100, target.mY = 50;
  CEffectStepBy e(0, &target, 0, 0);
  e.AddLayer(Lasting(1));
  // In draw-offset mode the effect leaves the emitter where it is, so the test has to place it.
  // The object's move from 100 to 130 appears as a draw offset of 30, which also shifts particles
  // already born.
  e.mLayers[0]->SetPosition(Vireo::FPoint(100, 50));
  e.mMoveDrawOffset = true;
  e.UpdateF(1.0f);
  target.mX = 130;
  e.UpdateF(1.0f);
  EXPECT_EQ(e.mLayers[0]->mDesc->mDrawOffsetX, 30);
  EXPECT_EQ(e.mLayers[0]->mDesc->mPositionX, 100);  // new particles still born at the emitter
}

TEST_F(EffectManagerTest, AHiddenObjectStillFadingIsFollowedThenTheEffectRunsOut) {
  EffectManager& m = GetEffectManager();
  auto target = std::make_unique<CBaseClass>();
  m.SetFactory([&target](int, double, double, const EffectArgs&) {
    auto* e = new CEffectStepBy(GetEffectManager().NextId(), target.get(), 0, 0);
    e->AddLayer(Lasting(2));
    e->SetLooping();
    return e;
  });
  m.AddEffect(EFFECT_LEVEL_CLOUD_TRAIL, 0, 0, {target.get()});
  target->mVisible = false;
  // Hidden but with alpha left, the object is still on its way out, so the emitter must follow it
  // to 40. Once alpha is 0 the effect stops emitting, although it loops, and is removed when its
  // last particle is gone.
  target->mAlpha = 10;
  target->mX = 40;
  m.UpdateF(1.0f);
  ASSERT_EQ(m.GetCount(), 1);
  EXPECT_EQ(m.GetEffect(0)->mLayers[0]->mDesc->mPositionX, 40);
  target->mAlpha = 0;
  int updates = 0;
  while (m.GetCount() == 1 && updates < 1000) {
    m.UpdateF(1.0f);
    ++updates;
  }
  EXPECT_EQ(m.GetCount(), 0);
  EXPECT_GT(updates, 25);  // its particles ran out first
}

TEST_F(EffectManagerTest, AFollowedObjectDeletedMidEffect) {
  EffectManager& m = GetEffectManager();
  auto* target = new CBaseClass();
  m.SetFactory([](int, double, double, const EffectArgs& args) -> CEffect* {
    static IngredientTrailShape shape;
    CEffect* e = nullptr;
    // The id drawn picks the class, so four requests of one type give one effect of each following
    // class.
    switch (GetEffectManager().NextId()) {
      case 0: e = new CEffectStepBy(0, args.Object(0), 0, 0); break;
      case 1: e = new CEffectPuff(1, args.Object(0), 0, 0); break;
      case 2: e = new CEffectSamovarStepBy(2, args.Object(0), 0, 0); break;
      default: e = new CEffectIngredientStepBy(3, args.Object(0), &shape); break;
    }
    e->AddLayer(Lasting(2));
    e->SetLooping();
    return e;
  });
  for (int i = 0; i < 4; ++i) m.AddEffect(EFFECT_LEVEL_CLOUD_TRAIL, 0, 0, {target});
  m.UpdateF(1.0f);
  // Each class must learn of the deletion by itself and drop its pointer. After that it behaves as
  // with a vanished object: the looping effects run out and leave the manager.
  delete target;  // the effects let go; none reads it afterwards
  for (int i = 0; i < 200 && m.GetCount() > 0; ++i) m.UpdateF(1.0f);
  EXPECT_EQ(m.GetCount(), 0);
}

TEST_F(EffectManagerTest, TheSamovarFollowsTheDrinksPictureOffset) {
  CDrinkShape drink;
  drink.mX = 10, drink.mY = 20;
  drink.mPictureOffsetX = 3, drink.mPictureOffsetY = 4;
  CEffectSamovarStepBy e(0, &drink, 100, 200);
  e.AddLayer(Lasting(1));
  e.UpdateF(1.0f);
  // Three parts add up on each axis: object position, picture offset and the effect's own offset,
  // so x is 10 + 3 + 100 and y is 20 + 4 + 200.
  EXPECT_EQ(e.mLayers[0]->mDesc->mPositionX, 113);
  EXPECT_EQ(e.mLayers[0]->mDesc->mPositionY, 224);
}

TEST_F(EffectManagerTest, IngredientTrailEmitter) {
  GetParams().GetTestHook().SetPoint(77, Vireo::Point(500, 400));
  CBaseClass object;
  object.mX = 100, object.mY = 100;
  object.mLeft = 80, object.mTop = 70;
  struct Case {
    const char* name;
    int index, side;
    float angle;
    // For the steep approach the emitter rises by half the box height, 40/2 = 20, and for slot 84
    // by a quarter, 10.
    int clickY;
    // The previous position gives the direction of flight. From y 110 to 100 the object rises, so
    // the emitter sits a third of the box height below the centre, 40/3 = 13 in whole numbers; a
    // falling object has it 13 above. Without vertical movement nothing is added.
    double prevX, prevY;
    double x, y;
  };
  // Opaque box 20 x 40 at (2, 6) in the picture: ex = 10 + 2 + 80 = 92,
  // dy = 20 + 6 + 70 - 100 = -4.
  const Case cases[] = {
      {"from above, steep, high click", 5, 0, 1.5f, 100, 0, 0, 92, 100 - 4 - 20},
      {"slot 84 lifted a quarter", 84, 2, 1.5f, 100, 0, 0, 92, 100 - 4 - 10},
      {"rising flight", 5, 1, 0, 0, 100, 110, 92, 100 - 4 + 13},
      {"falling flight", 5, 1, 0, 0, 100, 90, 92, 100 - 4 - 13},
      {"level flight", 5, 1, 0, 0, 90, 100, 92, 100 - 4},
      {"no step yet", 5, 1, 0, 0, 100, 100, 92, 96},
      {"slot 93 whatever the branch", 93, 0, 1.5f, 100, 0, 0, 92, 100 - 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IngredientTrailShape s;
    s.mOpaqueWidth = 20, s.mOpaqueHeight = 40, s.mOpaqueLeft = 2, s.mOpaqueTop = 6;
    s.mObjectIndex = c.index, s.mApproachSide = c.side, s.mApproachAngle = c.angle, s.mClickY = c.clickY;
    s.mPrevX = c.prevX, s.mPrevY = c.prevY;
    double x, y;
    CEffectIngredientStepBy::EmitterFor(object, s, &x, &y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

}  // namespace
}  // namespace effects_test
