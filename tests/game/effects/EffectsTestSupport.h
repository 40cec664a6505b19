#pragma once
// What the effect tests share: a clean manager and generators per test, a
// recorded picture, and descriptions and layers built in one line.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "framework/graphics/Graphics.h"
#include "game/effects/CEffect.h"
#include "game/effects/CLayerStandart.h"
#include "game/effects/EffectDrawRandom.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EmitterDesc.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ParamTestHook.h"
#include "platform/win32/CRuntimeRandom.h"
#include "tests/framework/graphics/RecordingImage.h"

namespace effects_test {

// The game's own generator, replayed: the value RandomFloat(min, max) gives
// on the n-th draw after the state word was set to 1.
class GameRandomReplay {
 public:
  float Next(float min, float max) {
    mState = mState * 214013u + 2531011u;
    const float r = static_cast<float>((mState >> 16) & 0xFFFFu) / 65535.0f;
    return min + (max - min) * r;
  }

 private:
  std::uint32_t mState = 1;
};

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetEffectManager().RemoveAll();
    GetEffectManager().SetFactory(nullptr);
    GetEffectManager().mNextId = 0;  // ids as a fresh run numbers them
    GameRandomState() = 1;
    crt::srand(1);
    SeedEffectDrawRandom(1);
    GetParams().GetTestHook().Reset();
    mPicture.mTag = "pic";
  }
  void TearDown() override {
    GetEffectManager().RemoveAll();
    GetEffectManager().SetFactory(nullptr);
    GetParams().GetTestHook().Reset();
  }

  // A description of count particles started all at once, held for ever.
  EmitterDesc Desc(int count, int mode = 0) {
    EmitterDesc d;
    d.mImage = &mPicture;
    d.mMaxParticles = count;
    d.mEmitRate = 1000.0f;
    d.mDrawMode = mode;
    d.mAdditive = false;
    return d;
  }

  static std::unique_ptr<CLayerStandart> Layer(const EmitterDesc& d) {
    auto layer = std::make_unique<CLayerStandart>();
    layer->SetDesc(d);
    return layer;
  }

  Vireo::test::RecordingImage mPicture{8, 8};
  Vireo::test::RecordingImage mScreen{1024, 768};
};

}  // namespace effects_test
