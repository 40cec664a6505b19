#pragma once
// Fixtures of the tests of mini-game 1's dialog cloud and hidden objects: the
// bar's fixture (parameters over an empty table, managers put back), a font
// of 10-pixel letters bound as FONT_HO, and a record of the effects and
// sounds asked for.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/services/AudioManager.h"
#include "tests/game/bar/BarTestSupport.h"

namespace alembra::test {

struct EffectCall {
  int type;
  double x, y;
  EffectArgs args;
};

class Mg1ObjectsTest : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    FONT_HO = &mFont;
    GetEffectManager().SetFactory([this](int type, double x, double y, const EffectArgs& args) -> CEffect* {
      mEffects.push_back({type, x, y, args});
      return nullptr;
    });
    GetAudioManager().playObserver = [this](int id, bool) { mSounds.push_back(id); };
    Hook().SetPoint(77, Vireo::Point(512, 560));
  }
  void TearDown() override {
    GetAudioManager().playObserver = nullptr;
    FONT_HO = nullptr;
    BarTest::TearDown();
  }
  int EffectsOf(int type) const {
    int n = 0;
    for (const EffectCall& e : mEffects) n += e.type == type ? 1 : 0;
    return n;
  }
  int SoundsOf(int id) const {
    int n = 0;
    for (int s : mSounds) n += s == id ? 1 : 0;
    return n;
  }

  FixedWidthFont mFont;
  std::vector<EffectCall> mEffects;
  std::vector<int> mSounds;
};

}  // namespace alembra::test
