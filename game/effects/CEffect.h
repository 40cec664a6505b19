#pragma once
// One visual effect: up to eight particle layers updated and drawn together,
// with an id, an age and a lifetime after which a non-looping effect asks the
// manager to remove it. The following variants move their layers after a game
// object (CEffectStepBy.h and its neighbours).

namespace Vireo {
class Graphics;
}
class CBaseClass;
class CLayerStandart;
class EmitterDesc;

class CEffect {
 public:
  static constexpr int kMaxLayers = 8;

  CLayerStandart* mLayers[kMaxLayers] = {};  // owned; null past mLayerCount
  int mLayerCount = 0;
  int mId;
  float mAge = 0;       // hundredths of a second since creation
  float mLifetime = 0;  // only grows
  bool mLooping = false;

  explicit CEffect(int id) : mId(id) {}
  CEffect(const CEffect&) = delete;
  CEffect& operator=(const CEffect&) = delete;

  virtual ~CEffect();
  // Each layer, in order, whose draw layer is drawLayer draws itself.
  virtual void Draw(Vireo::Graphics* g, int drawLayer);
  virtual void UpdateF(float dt);
  virtual void Unused() {}
  // -2: drawn with every owner; the puff answers its drink's slot.
  virtual int GetOwnerId() const { return -2; }
  // A game object is being destroyed: an effect following it lets go.
  virtual void ForgetTarget(const CBaseClass* target) {}

  // Gives the layer (a new plain layer when null) its own copy of desc,
  // appends it and extends the lifetime from it. The effect takes the given
  // layer in every case: one that finds the effect full (eight layers) is
  // deleted. False only when a new layer cannot be made.
  bool AddLayer(const EmitterDesc& desc, CLayerStandart* layer = nullptr);
  // The start delay, the emission time (0 unless the rate is above 0), the
  // longest life, fade-in and fade-out and the pad, summed in floats; kept
  // when larger than the present lifetime.
  void ExtendLifetime(const EmitterDesc& desc);
  void SetLooping();
  // Looping layers start no more particles; the effect itself stays.
  void StopLooping();

 protected:
  // The steps of a following effect whose object is gone: no layer starts
  // particles again; once all are dead the effect asks to be removed.
  void RunOut(float dt);
};
