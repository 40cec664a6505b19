/*
 * Holds the layers of one effect, updates and draws them together, and asks the effect manager to
 * remove the effect when it is over. Each added layer may lengthen mLifetime, and UpdateF queues
 * the removal once the age passes it. Looping effects are exempt from that and end through RunOut,
 * when all layers report that they are finished.
 */
#include "game/effects/CEffect.h"

#include <algorithm>
#include <new>

#include "game/effects/CLayerStandart.h"
#include "game/effects/EffectManager.h"

CEffect::~CEffect() {
  for (CLayerStandart* layer : mLayers) delete layer;
}

bool CEffect::AddLayer(const EmitterDesc& desc, CLayerStandart* layer) {
  if (mLayerCount >= kMaxLayers) {
    // Ownership passes with the call: a layer beyond the limit is deleted here, and the result is
    // still true. False means only that a layer could not be allocated.
    delete layer;
    return true;
  }
  if (!layer) {
    layer = new (std::nothrow) CLayerStandart();
    if (!layer) return false;
  }
  layer->SetDesc(desc);
  mLayers[mLayerCount++] = layer;
  // The layer's copy, whose count and rate are held to what the layer runs.
  ExtendLifetime(*layer->mDesc);
  return true;
}

void CEffect::ExtendLifetime(const EmitterDesc& d) {
  // 100 particles at a rate of 50 add 2 to the lifetime; a rate of zero or less adds nothing and
  // avoids the division.
  const float emission = d.mEmitRate > 0 ? static_cast<float>(d.mMaxParticles) / d.mEmitRate : 0.0f;
  const float life = d.mStartDelay + emission + static_cast<float>(std::max(d.mLifeMin, d.mLifeMax)) +
                     static_cast<float>(std::max(d.mFadeInMin, d.mFadeInMax)) +
                     static_cast<float>(std::max(d.mFadeOutMin, d.mFadeOutMax)) + d.mLifetimePad;
  // The layers run side by side, so the longest one counts and not their sum.
  if (life > mLifetime) mLifetime = life;
}

void CEffect::SetLooping() {
  mLooping = true;
  for (int i = 0; i < mLayerCount; ++i) mLayers[i]->SetLoop(true);
}

void CEffect::StopLooping() {
  // mLooping stays set, so UpdateF still does not remove the effect by age.
  for (int i = 0; i < mLayerCount; ++i) mLayers[i]->SetLoop(false);
}

void CEffect::Draw(Vireo::Graphics* g, int drawLayer) {
  for (int i = 0; i < mLayerCount; ++i) {
    if (mLayers[i]->mDesc && mLayers[i]->mDesc->mDrawLayer == drawLayer) mLayers[i]->Draw(g);
  }
}

void CEffect::UpdateF(float dt) {
  mAge += dt;
  for (int i = 0; i < mLayerCount; ++i) mLayers[i]->UpdateF(dt);
  if (!mLooping && mAge > mLifetime) GetEffectManager().QueueRemove(this);
}

void CEffect::RunOut(float dt) {
  for (int i = 0; i < mLayerCount; ++i) mLayers[i]->mFinish = true;
  // Named with its class, so that this update runs even where a derived class has its own.
  CEffect::UpdateF(dt);
  for (int i = 0; i < mLayerCount; ++i) {
    if (!mLayers[i]->IsFinished()) return;
  }
  GetEffectManager().QueueRemove(this);
}
