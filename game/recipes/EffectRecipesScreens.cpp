// The recipes of the screens' and the fireworks' effects that compute part
// of their layers: listed points, random colour lists, per-particle scales
// and the lists that drive the firework layers.

#include "game/effects/CEffect.h"
#include "game/effects/CLayerFireworks.h"
#include "game/effects/CLayerFireworks1.h"
#include "game/effects/EffectMath.h"
#include "game/recipes/EffectRecipes.h"
#include "game/recipes/RecipeParams.h"
#include "game/services/GameHelpers.h"
#include "platform/win32/CRuntimeRandom.h"

namespace recipe {
namespace {

// Per-particle scales: for each slot in turn one value from each of the
// three float arrays' first two entries (start, middle, end), both axes alike.
void ParticleScales(EmitterDesc& d, int starts, int mids, int ends) {
  const int count = ListLength(d.mMaxParticles);
  for (int i = 0; i < count; ++i) {
    const float s1 = RandomFloat(FloatAt(starts, 0), FloatAt(starts, 1));
    d.mScaleStarts.emplace_back(s1, s1);
    const float s2 = RandomFloat(FloatAt(mids, 0), FloatAt(mids, 1));
    d.mScaleMids.emplace_back(s2, s2);
    const float s3 = RandomFloat(FloatAt(ends, 0), FloatAt(ends, 1));
    d.mScaleEnds.emplace_back(s3, s3);
  }
}

// The lists of a firework layer: drift speeds by key (int array keys,
// fpoint array speeds) and drift scales by time (float arrays times and
// scales), each pair read up to the length of its first array.
void FireworkLists(CLayerStandart* layer, int keys, int speeds, int times, int scales) {
  auto* f = dynamic_cast<CLayerFireworks*>(layer);
  if (!f) return;
  const int nKeys = ArraySize(keys);
  for (int i = 0; i < nKeys; ++i) {
    f->mSpeedKeys.push_back(IntAt(keys, i));
    f->mSpeedByIndex.push_back(FPointAt(speeds, i));
  }
  const int nTimes = ArraySize(times);
  for (int i = 0; i < nTimes; ++i) {
    f->mDriftTimes.push_back(FloatAt(times, i));
    f->mDriftScales.push_back(FloatAt(scales, i));
  }
}

// A colour between the lower and upper entry of a rect array, drawn blue,
// green, red; alpha -1.
Vireo::Color ColorBetween(int array) {
  const Vireo::Rect lo = RectAt(array, 0), hi = RectAt(array, 1);
  const int blue = RandomInt(lo.width, hi.width);
  const int green = RandomInt(lo.y, hi.y);
  const int red = RandomInt(lo.x, hi.x);
  return Vireo::Color(red, green, blue, -1);
}

}  // namespace

CEffect* ListedPointsRecipe(int type, double x, double y, const EffectArgs&) {
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, nullptr))) return nullptr;
  AddLayer(b, 1, [&](EmitterDesc& d, CLayerStandart*) {
    // The colours are read at the points' indices, inside their own array.
    const int n = ArraySize(444);
    for (int i = 0; i < n; ++i) {
      d.mPositions.push_back(FPointAt(444, i));
      d.mColors.push_back(ColorAt(442, i));
    }
    d.mMaxParticles = n;
  });
  return Finish(b);
}

CEffect* RandomColorsRecipe(int type, double x, double y, const EffectArgs& args) {
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, FirstObject(args)))) return nullptr;
  static constexpr int kFireworkArrays[4] = {430, 433, 436, 439};
  const int layers = type == EFFECT_FIREWORK_STARS ? 4 : 1;
  for (int n = 1; n <= layers; ++n) {
    AddLayer(b, n, [&](EmitterDesc& d, CLayerStandart*) {
      const int count = ListLength(d.mMaxParticles);
      for (int i = 0; i < count; ++i) {
        if (type == EFFECT_STAR_LOOP) {
          d.mColors.push_back(ColorOf(23 + crt::rand() % 3));
        } else {
          const int first = type == EFFECT_COIN_TRAIL ? 496 : kFireworkArrays[n - 1];
          d.mColors.push_back(ColorBetween(first + crt::rand() % 2));
        }
      }
      if (type == EFFECT_COIN_TRAIL) {
        // Set, but without growing on re-birth they change nothing.
        const Vireo::FPoint step = FPoint(292), grow = FPoint(297);
        d.mGrowStepX = step.x;
        d.mGrowStepY = step.y;
        d.mGrowX = grow.x;
        d.mGrowY = grow.y;
      }
    });
  }
  return Finish(b);
}

CEffect* TwinkleRecipe(int type, double x, double y, const EffectArgs&) {
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, nullptr))) return nullptr;
  const bool ok = AddLayer(b, 1, [&](EmitterDesc& d, CLayerStandart*) { ParticleScales(d, 676, 677, 678); });
  return ok ? Finish(b) : nullptr;
}

CEffect* FireworksRecipe(int type, double x, double y, const EffectArgs&) {
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, nullptr))) return nullptr;
  struct Lists {
    int keys, speeds, times, scales;
  };
  static constexpr Lists kLists[3] = {{671, 670, 650, 649}, {633, 632, 627, 626}, {644, 643, 635, 634}};
  for (int n = 1; n <= 3; ++n) {
    const bool ok = AddLayer(b, n, [&](EmitterDesc& d, CLayerStandart* layer) {
      const Lists& l = kLists[n - 1];
      FireworkLists(layer, l.keys, l.speeds, l.times, l.scales);
      if (n == 3) ParticleScales(d, 637, 638, 639);
    });
    if (!ok) return nullptr;
  }
  AddLayer(b, 4);
  return Finish(b);
}

CEffect* RocketRecipe(int type, double x, double y, const EffectArgs& args) {
  // Any number picks one of the four colour ranges (a negative one too).
  const int v = ((args.Int(0) % 4) + 4) % 4;
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, nullptr))) return nullptr;
  const bool ok = AddLayer(b, 1, [&](EmitterDesc& d, CLayerStandart* layer) {
    d.mColorRange = ColorPair(655 + v);
    FireworkLists(layer, 664, 663, 654, 653);
    auto* rocket = dynamic_cast<CLayerFireworks1*>(layer);
    if (!rocket) return;
    rocket->SetTrailInterval(Int(265));
    const Vireo::FPoint start = FPoint(493), end = FPoint(492);
    rocket->mTrailScaleStartX = start.x;
    rocket->mTrailScaleStartY = start.y;
    rocket->mTrailScaleEndX = end.x;
    rocket->mTrailScaleEndY = end.y;
    rocket->mGravityStart = Float(351);
    rocket->mUpBoost = Float(350);
    rocket->mTrailFallStart = Float(349);
  });
  return ok ? Finish(b) : nullptr;
}

}  // namespace recipe
