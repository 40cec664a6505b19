/*
 * Keeps the live effects packed in slots 0 to mCount - 1, in the order they were added. Adding
 * checks the request and lets the factory build; updating runs every effect and only then deletes
 * the queued ones. Removal by id merely queues, while RemoveAll deletes at once.
 */
#include "game/effects/EffectManager.h"

#include "game/effects/CEffect.h"
#include "game/objects/CBaseClass.h"

EffectManager::~EffectManager() { RemoveAll(); }

// The static's initialiser sets the hook exactly once, on the first call.
EffectManager& GetEffectManager() {
  static EffectManager manager;
  // The game's one manager hears of every game object's going; the recipes
  // that build its effects are installed from above (InstallEffectRecipes).
  static const bool installed =
      (CBaseClass::SetGoingHook([](const CBaseClass* object) { manager.ForgetTarget(object); }), true);
  (void)installed;
  return manager;
}

std::vector<CEffect*> EffectManager::CreateEffects(int type, double x, double y, const EffectArgs& args) {
  std::vector<CEffect*> built;
  if (!EffectRowMatches(type, args) || !mFactory) return built;
  built.push_back(mFactory(type, x, y, args));
  return built;
}

int EffectManager::AddEffect(int type, double x, double y, const EffectArgs& args) {
  if (mCount >= kMaxEffects) return -1;
  const std::vector<CEffect*> built = CreateEffects(type, x, y, args);
  if (built.empty()) return -1;
  for (std::size_t i = 0; i < built.size(); ++i) {
    CEffect* effect = built[i];
    if (!effect) {
      for (std::size_t j = i + 1; j < built.size(); ++j) delete built[j];
      return -1;
    }
    if (mCount >= kMaxEffects) {
      delete effect;  // no place left: dropped
      continue;
    }
    mEffects[mCount++] = effect;
    ++mNextId;
  }
  // The id is the counter's value from before the store: with mNextId at 7, the effect is number 7
  // and the counter moves to 8.
  return mNextId - 1;
}

void EffectManager::UpdateF(float dt) {
  // Going downwards, an effect added during this pass lands above i and waits for the next update.
  for (int i = mCount - 1; i >= 0; --i) mEffects[i]->UpdateF(dt);
  for (std::size_t i = mRemoveQueue.size(); i-- > 0;) RemoveQueued(mRemoveQueue[i]);
  mRemoveQueue.clear();
}

// The pointer is only compared until a live slot matches, so an effect queued twice is deleted
// once and its second entry does nothing.
void EffectManager::RemoveQueued(CEffect* effect) {
  for (int i = 0; i < mCount; ++i) {
    if (mEffects[i] != effect) continue;
    delete effect;
    // Shifting keeps the oldest-first order: removing slot 1 of 4 moves slots 2 and 3 down and
    // clears slot 3.
    for (int j = i; j + 1 < mCount; ++j) mEffects[j] = mEffects[j + 1];
    --mCount;
    mEffects[mCount] = nullptr;
    return;
  }
}

void EffectManager::DrawLayer(Vireo::Graphics* g, int drawLayer, int ownerId) {
  const bool byOwner = ownerId != -1 && drawLayer == 6;
  for (int i = mCount - 1; i >= 0; --i) {
    if (byOwner && mEffects[i]->GetOwnerId() != ownerId) continue;
    mEffects[i]->Draw(g, drawLayer);
  }
}

void EffectManager::StopEffect(int id) {
  for (int i = 0; i < mCount; ++i) {
    if (mEffects[i]->mId == id) {
      mEffects[i]->StopLooping();
      return;
    }
  }
}

void EffectManager::RemoveEffect(int id) {
  for (int i = mCount - 1; i >= 0; --i) {
    if (mEffects[i]->mId == id) {
      QueueRemove(mEffects[i]);
      return;
    }
  }
}

void EffectManager::QueueRemove(CEffect* effect) { mRemoveQueue.push_back(effect); }

void EffectManager::RemoveAll() {
  for (int i = mCount - 1; i >= 0; --i) {
    delete mEffects[i];
    mEffects[i] = nullptr;
  }
  mCount = 0;
  mRemoveQueue.clear();
}

void EffectManager::ForgetTarget(const CBaseClass* target) {
  if (!target) return;
  for (int i = 0; i < mCount; ++i) mEffects[i]->ForgetTarget(target);
}
