/*
 * Carries out the steps the recipes share. A Build passes through them: NewEffect makes the
 * effect, PrepareLayer writes a sheet row into the one description, AddLayerAfter gives it to the
 * effect, and Finish applies the type's modes. Once Fail has deleted the effect, the failed flag
 * makes later layer steps do nothing and Finish return null, so a recipe may leave a single
 * AddLayer unchecked. Small helpers for arguments and random draws serve the same recipes.
 */
#include <new>

#include "game/effects/CEffect.h"
#include "game/effects/CEffectIngredientStepBy.h"
#include "game/effects/CEffectSamovarStepBy.h"
#include "game/effects/CEffectStepBy.h"
#include "game/effects/CLayerStandart.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectMath.h"
#include "game/recipes/EffectRecipes.h"
#include "game/recipes/RecipeParams.h"
#include "game/services/GameHelpers.h"
#include "platform/win32/CRuntimeRandom.h"

namespace recipe {

CEffect* NewEffect(int type, CBaseClass* target) {
  const EffectTypeInfo& info = TypeInfo(type);
  Vireo::FPoint offset;
  if (info.offset >= 0) offset = FPoint(info.offset);
  return NewEffect(type, target, offset.x, offset.y);
}

CEffect* NewEffect(int type, CBaseClass* target, double offsetX, double offsetY) {
  const int id = GetEffectManager().NextId();
  switch (TypeInfo(type).effectClass) {
    case kStepBy: return new (std::nothrow) CEffectStepBy(id, target, offsetX, offsetY);
    case kPuff: return new (std::nothrow) CEffectPuff(id, target, offsetX, offsetY);
    case kSamovarStepBy: return new (std::nothrow) CEffectSamovarStepBy(id, target, offsetX, offsetY);
    case kIngredientStepBy:  // made by its own recipe, which knows the object's shape
    case kEffect: break;
  }
  return new (std::nothrow) CEffect(id);
}

const SheetRow* PrepareLayer(Build& b, int n) {
  // Null has two meanings for AddLayer: with failed set it is an error, otherwise the type has no
  // such layer and the recipe goes on.
  if (b.failed || !b.effect) return nullptr;
  const SheetRow* row = FindSheet(b.type, n);
  if (!row) return nullptr;
  // Bit n stands for layer n: a mask of 4 resets before layer 2 only. Without the reset, values
  // left by the layer before carry over.
  if (TypeInfo(b.type).resetMask & (1u << n)) b.desc.Reset();
  ApplySheet(b.desc, *row, b.x, b.y);
  return row;
}

bool AddLayerAfter(Build& b, const SheetRow&, CLayerStandart* layer, bool) {
  // A plain layer that cannot be made is skipped; the effect stays.
  b.effect->AddLayer(b.desc, layer);
  return true;
}

bool AddLayer(Build& b, int n, CLayerStandart* made) {
  return AddLayer(
      b, n, [](EmitterDesc&, CLayerStandart*) {}, made);
}

CEffect* Finish(Build& b) {
  if (b.failed || !b.effect) return nullptr;
  const EffectTypeInfo& info = TypeInfo(b.type);
  if (info.loops) b.effect->SetLooping();
  if (info.drawOffset) {
    if (auto* stepBy = dynamic_cast<CEffectStepBy*>(b.effect)) stepBy->mMoveDrawOffset = true;
  }
  return b.effect;
}

CEffect* Fail(Build& b) {
  delete b.effect;
  b.effect = nullptr;
  b.failed = true;
  return nullptr;
}

CBaseClass* FirstObject(const EffectArgs& args) {
  for (std::size_t i = 0; i < args.Size(); ++i) {
    if (args.KindAt(i) == EffectArgKind::Object) return args.Object(i);
  }
  return nullptr;
}

bool RandomStartPoint(Vireo::FPoint* out) {
  constexpr int kStartAreas = 289;
  const int n = ArraySize(kStartAreas);
  if (n <= 0) return false;
  const int i = crt::rand() % n;
  const Vireo::Rect r = RectAt(kStartAreas, i);
  const int px = RandomInt(r.x, effects::AddHeld(r.x, r.width));
  const int py = RandomInt(r.y, effects::AddHeld(r.y, r.height));
  *out = Vireo::FPoint(px, py);
  return true;
}

// Each further draw adds 15 bits: n = 100000 exceeds 32768, so a second draw widens the range to
// 1073741824 values. The loop ends at 60 bits at the latest, which still fits a long long. With n
// at 0 or below the result is 0, though one number is drawn.
long long RandomBelow(long long n) {
  long long r = crt::rand();
  long long top = 32767;
  while (n > top + 1 && top < (1LL << 45)) {
    r = (r << 15) | crt::rand();
    top = (top << 15) | 32767;
  }
  return n > 0 ? r % n : 0;
}

int ListLength(int count) {
  if (count < 0) return 0;
  return count < CLayerStandart::kMaxParticles ? count : CLayerStandart::kMaxParticles;
}

CEffect* SheetRecipe(int type, double x, double y, const EffectArgs& args) {
  Build b{type, x, y};
  // A plain effect follows nothing, so an object among the args is ignored for it.
  b.effect = NewEffect(type, TypeInfo(type).effectClass == kEffect ? nullptr : FirstObject(args));
  if (!b.effect) return nullptr;
  for (const SheetRow& row : SheetRows(type)) {
    if (!AddLayer(b, row.layer)) return nullptr;
  }
  return Finish(b);
}

}  // namespace recipe
