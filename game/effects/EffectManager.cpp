#include "game/effects/EffectManager.h"

int EffectManager::AddEffect(int type, double, double, ...) {
  if (mAddedTypes.size() >= 64) mAddedTypes.erase(mAddedTypes.begin());
  mAddedTypes.push_back(type);
  return -1;
}

void EffectManager::RemoveAll() { ++mRemoveAllCount; }

void EffectManager::UpdateF(float) { ++mUpdateFCount; }

void EffectManager::DrawLayer(Vireo::Graphics*, int layer, int) {
  // Only the latest passes are kept: the list serves tests, not the game.
  if (mDrawnLayers.size() >= 64) mDrawnLayers.erase(mDrawnLayers.begin());
  mDrawnLayers.push_back(layer);
}

void EffectManager::ForgetTarget(const CBaseClass* target) {
  ++mForgetCount;
  mLastForgotten = target;
}

EffectManager& GetEffectManager() {
  static EffectManager manager;
  return manager;
}
