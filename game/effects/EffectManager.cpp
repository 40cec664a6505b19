#include "game/effects/EffectManager.h"

void EffectManager::RemoveAll() { ++mRemoveAllCount; }

void EffectManager::UpdateF(float) {}

void EffectManager::DrawLayer(Vireo::Graphics*, int, int) {}

EffectManager& GetEffectManager() {
  static EffectManager manager;
  return manager;
}
