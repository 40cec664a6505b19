#pragma once
// The one keeper of every live effect. Any part of the game asks it for an
// effect by type, point and the type's further values; the factory hook (the
// effect recipes) builds it, the manager keeps it in a fixed array, advances
// every effect once per fractional update (newest first), draws them pass by
// pass when a scene names a draw layer, and deletes effects whose time is up
// or that were asked to go. Screens, levels and mini-games clear it when they
// start or end.

#include <functional>
#include <type_traits>
#include <vector>

#include "game/effects/EffectArgs.h"

namespace Vireo {
class Graphics;
}

class CBaseClass;
class CEffect;

class EffectManager {
 public:
  static constexpr int kMaxEffects = 63;

  // Builds the effect of a type at a point from a record that matches the
  // type's row; null when it cannot. Its id is NextId().
  using Factory = std::function<CEffect*(int type, double x, double y, const EffectArgs& args)>;

  int mNextId = 0;                          // grows by 1 for every effect stored, never reset
  int mCount = 0;                           // live effects, 0 to 63
  CEffect* mEffects[kMaxEffects + 1] = {};  // oldest first; the last slot is never used
  std::vector<CEffect*> mRemoveQueue;

  EffectManager() = default;
  EffectManager(const EffectManager&) = delete;
  EffectManager& operator=(const EffectManager&) = delete;
  ~EffectManager();

  // The effect of the type at (x, y) with the type's further values; its
  // id, or -1 when 63 effects live, the type is not 0 to 43, the record does
  // not match the type's row, or nothing was built.
  int AddEffect(int type, double x, double y, const EffectArgs& args = {});
  // The same with the further values written out: ints, doubles, bools,
  // game objects and lists, each becoming the record's value of its kind.
  template <typename... Values>
  requires(sizeof...(Values) > 0 && !(std::is_same_v<std::decay_t<Values>, EffectArgs> ||
                                      ...)) int AddEffect(int type, double x, double y, const Values&... values) {
    return AddEffect(type, x, y, EffectArgs{MakeEffectArg(values)...});
  }
  // The effects the factory builds for a type 0 to 43 with a matching
  // record: one entry (which may be null); empty otherwise.
  std::vector<CEffect*> CreateEffects(int type, double x, double y, const EffectArgs& args);
  void UpdateF(float dt);
  // Every effect, newest first, draws its layers of drawLayer; on layer 6
  // with an owner other than -1 only the effects of that owner do.
  void DrawLayer(Vireo::Graphics* g, int drawLayer, int ownerId);
  // The oldest live effect of the id stops its looping layers.
  void StopEffect(int id);
  // The newest live effect of the id is queued for removal.
  void RemoveEffect(int id);
  void QueueRemove(CEffect* effect);
  // Deletes every live effect, newest first, and empties the removal queue:
  // an entry left from before must not remove a newer effect that takes the
  // same place.
  void RemoveAll();
  // A game object is being destroyed: every effect following it lets go (it
  // stops following and runs out where it is), so none reads it afterwards.
  void ForgetTarget(const CBaseClass* target);

  int NextId() const { return mNextId; }
  int GetCount() const { return mCount; }
  // The live effect in slot i (0 oldest), or null.
  CEffect* GetEffect(int i) const { return i >= 0 && i < mCount ? mEffects[i] : nullptr; }

  // The builder of the effect types; the application installs the recipes
  // (InstallEffectRecipes).
  void SetFactory(Factory factory) { mFactory = std::move(factory); }

 private:
  // Deletes the effect when it is live and closes the gap.
  void RemoveQueued(CEffect* effect);

  Factory mFactory;
};

// The one effect manager, made on first use.
EffectManager& GetEffectManager();
