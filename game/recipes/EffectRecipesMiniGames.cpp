// The recipes of the mini-games' effects that compute part of their layers:
// bubbles and stars at random points of the start areas, the trail shaped by
// the hidden object it follows, clouds whose colour and density follow a
// colour key and the sending object's width, and the gate puzzle's trails on
// the point lists it gives.

#include <algorithm>
#include <climits>

#include "framework/graphics/Image.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectIngredientStepBy.h"
#include "game/effects/CEffectStepBy.h"
#include "game/effects/CLayerMG1Bubble.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectMath.h"
#include "game/minigames/CMG1Ingredient.h"
#include "game/objects/CBaseClass.h"
#include "game/recipes/EffectRecipes.h"
#include "game/recipes/RecipeParams.h"
#include "game/services/GameHelpers.h"
#include "platform/win32/CRuntimeRandom.h"

namespace recipe {
namespace {

// Holds a sum or product within int range while keeping it a long long, so CountAndSpread can go
// on adding to it and narrow the result without overflow.
long long HeldLL(long long v) { return std::clamp<long long>(v, INT_MIN, INT_MAX); }

// Count and spread by the sending object's width, between the lower and
// upper column of the type.
struct WidthColumns {
  // These are parameter numbers, not values: CountAndSpread passes the counts to Int() and the
  // spreads to FPoint().
  int lowCount, highCount, lowSpread, highSpread;
};
void CountAndSpread(int width, const WidthColumns& c, EmitterDesc& d) {
  const int lo = Int(194), hi = Int(192);
  const int lowCount = Int(c.lowCount), highCount = Int(c.highCount);
  const Vireo::FPoint lowSpread = FPoint(c.lowSpread), highSpread = FPoint(c.highSpread);
  if (width <= lo) {
    d.mMaxParticles = lowCount;
    d.mSpreadX = lowSpread.x;
    d.mSpreadY = lowSpread.y;
  } else if (width >= hi) {
    d.mMaxParticles = highCount;
    d.mSpreadX = highSpread.x;
    d.mSpreadY = highSpread.y;
  } else {
    // lo < width < hi, so the bounds differ.
    const long long range = static_cast<long long>(hi) - lo;
    // The slope is a whole number of particles per unit of width. With bounds 100 and 150 and
    // counts 10 and 120 it is 110 / 50 = 2, so width 120 gives 10 + 20 * 2 = 50.
    const long long slope = (static_cast<long long>(highCount) - lowCount) / range;
    d.mMaxParticles = static_cast<int>(HeldLL(lowCount + HeldLL((static_cast<long long>(width) - lo) * slope)));
    // The cast comes first so that this runs in floating point and keeps fractions: bounds 100 and
    // 200, spreads 10 and 30 and width 125 give 10 + 25 * 20 / 100 = 15.
    d.mSpreadX = lowSpread.x + (static_cast<double>(width) - lo) * (highSpread.x - lowSpread.x) / range;
    d.mSpreadY = 0;
  }
}
constexpr WidthColumns kTrailColumns{197, 196, 270, 258};
constexpr WidthColumns kBurstColumns{193, 191, 261, 259};

// CloudTrailRecipe stores this address in the emitter description, so the table is static to
// outlive the call. A later run of that recipe overwrites both entries.
Vireo::Color* SharedCloudColors() {
  static Vireo::Color table[2];
  return table;
}

}  // namespace

// Makes a separate layer for each bubble, drawing start point and size anew each time. A count of
// zero or less gives a finished effect without layers.
CEffect* BubblesRecipe(int type, double x, double y, const EffectArgs& args) {
  const int count = args.Int(0);
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, nullptr))) return nullptr;
  for (int i = 0; i < count; ++i) {
    Vireo::FPoint at;
    if (!RandomStartPoint(&at)) break;  // no start area: no bubbles
    const Vireo::FPoint size = FPoint(287);
    // The bubble takes its size as a whole number of hundredths: a draw of 0.853 becomes 85.
    const float s = RandomFloat(effects::Narrow(size.x), effects::Narrow(size.y)) * 100;
    auto* bubble = new (std::nothrow) CLayerMG1Bubble(b.effect, Float(234), Int(200), effects::Truncate(s));
    if (!bubble) return Fail(b);
    // An effect takes eight layers: a later bubble is made and let go.
    AddLayer(
        b, 1,
        [&](EmitterDesc& d, CLayerStandart*) {
          d.mPositionX = at.x;
          d.mPositionY = at.y;
        },
        bubble);
  }
  return Finish(b);
}

// Unlike BubblesRecipe, this puts the whole cloud in one layer: a single size is drawn for it, and
// the start points go into a position list with one entry per particle.
CEffect* BubbleCloudRecipe(int type, double x, double y, const EffectArgs&) {
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, nullptr))) return nullptr;
  if (ArraySize(289) <= 0) return Finish(b);  // no start area: no layer
  // Has to run before the loop, because the count that sizes the position list is read from
  // b.desc.
  const SheetRow* row = PrepareLayer(b, 1);
  if (!row) return Finish(b);
  const int count = ListLength(b.desc.mMaxParticles);
  for (int i = 0; i < count; ++i) {
    Vireo::FPoint at;
    // The result is not tested here; the loop relies on the array size check above.
    RandomStartPoint(&at);
    b.desc.mPositions.push_back(at);
  }
  const Vireo::FPoint size = FPoint(257);
  const float s = RandomFloat(effects::Narrow(size.x), effects::Narrow(size.y)) * 100;
  auto* bubble = new (std::nothrow) CLayerMG1Bubble(b.effect, Float(228), Int(189), effects::Truncate(s));
  if (!bubble) return Fail(b);
  AddLayerAfter(b, *row, bubble, true);
  return Finish(b);
}

CEffect* StarBurstRecipe(int type, double x, double y, const EffectArgs&) {
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, nullptr))) return nullptr;
  if (ArraySize(289) <= 0) return Finish(b);  // no start area: no layer
  AddLayer(b, 1, [&](EmitterDesc& d, CLayerStandart*) {
    const int count = ListLength(d.mMaxParticles);
    for (int i = 0; i < count; ++i) {
      Vireo::FPoint at;
      RandomStartPoint(&at);
      d.mPositions.push_back(at);
    }
  });
  return Finish(b);
}

CEffect* IngredientTrailRecipe(int type, double x, double y, const EffectArgs& args) {
  auto* object = dynamic_cast<CMG1Ingredient*>(args.Object(0));
  double offX = 0, offY = 0;
  if (object) {
    double ex, ey;
    CEffectIngredientStepBy::EmitterFor(*object, object->mTrail, &ex, &ey);
    // Keeps the emitter point as an offset from the object's position. Without an object both
    // offsets stay 0.
    offX = ex - object->mX;
    offY = ey - object->mY;
  }
  Build b{type, x, y};
  b.effect = new (std::nothrow)
      CEffectIngredientStepBy(GetEffectManager().NextId(), object, object ? &object->mTrail : nullptr, offX, offY);
  if (!b.effect) return nullptr;
  const int w = object ? object->mWidth : 0, h = object ? object->mHeight : 0;
  AddLayer(b, 1, [&](EmitterDesc& d, CLayerStandart*) {
    const Vireo::FPoint shift = FPoint(244);
    d.mPositionX = x + shift.x + offX;
    d.mPositionY = y + shift.y + offY;
    const int m = std::max(w, h), lo = Int(185), hi = Int(184);
    const float small = Float(225), large = Float(224);
    if (m <= lo) {
      d.mEmitRate = small;
    } else if (m <= hi) {
      // The divisor cannot be zero, since lo < m <= hi here. Bounds 50 and 150, rates 4 and 12 and
      // a longer side of 100 give 4 + 50 * 8 / 100 = 8.
      d.mEmitRate =
          effects::Narrow(small + (static_cast<double>(m) - lo) * (large - small) / (static_cast<double>(hi) - lo));
    } else {
      d.mEmitRate = large;
    }
    d.mSpreadX = w / 2;
    d.mSpreadY = h / 2;
    // Runs last because it replaces values set above: index 93 changes spread and rate, 30 and 64
    // only the spread, 60 only the rate. Without an object, -1 matches no case.
    switch (object ? object->ObjectIndex() : -1) {
      case 93:
        d.mSpreadX = w / 6;
        d.mSpreadY = h / 6;
        d.mEmitRate = 2.0f;
        break;
      case 30:
        d.mSpreadX = w / 4;
        d.mSpreadY = h / 4;
        break;
      case 64:
        d.mSpreadX = w;
        d.mSpreadY = h / 4;
        break;
      case 60: d.mEmitRate = 6.0f; break;
      default: break;
    }
  });
  return Finish(b);
}

CEffect* CloudTrailRecipe(int type, double x, double y, const EffectArgs& args) {
  const int key = args.Int(0), width = args.Int(1);
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, args.Object(2)))) return nullptr;
  Vireo::Color* table = SharedCloudColors();
  // Below 360 the key itself is the first colour component; from 360 up it selects an entry of the
  // two colour arrays, so 365 reads index 5.
  if (key < 360) {
    const Vireo::Rect e0 = RectAt(477, 0), e1 = RectAt(477, 1);
    table[0] = Vireo::Color(key, e0.y, e0.width, -1);
    table[1] = Vireo::Color(key, e1.y, e1.width, -1);
  } else {
    const int k = key - 360;
    table[0] = ColorAt(293, k);
    table[1] = ColorAt(294, k);
  }
  AddLayer(b, 1, [&](EmitterDesc& d, CLayerStandart*) {
    CountAndSpread(width, kTrailColumns, d);
    d.mColorMode = 2;
    d.mColorRange = table;
  });
  return Finish(b);
}

CEffect* CloudBurstRecipe(int type, double x, double y, const EffectArgs& args) {
  const int key = args.Int(0), width = args.Int(1);
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, nullptr))) return nullptr;
  AddLayer(b, 1, [&](EmitterDesc& d, CLayerStandart*) {
    CountAndSpread(width, kBurstColumns, d);
    d.mColorMode = 2;
    // The first half of the list takes the lower colours and the rest the upper ones; with 7
    // particles that is 3 and 4.
    const int count = ListLength(d.mMaxParticles), half = count / 2;
    std::vector<Vireo::Color> colors;
    colors.reserve(static_cast<std::size_t>(count));
    if (key < 360) {
      const Vireo::Rect e0 = RectAt(477, 0), e1 = RectAt(477, 1);
      for (int i = 0; i < count; ++i) {
        if (i < half) {
          // The remainder is 0 to 14, so a y of 40 gives 40 to 54 here, while the other half
          // subtracts and a y of 90 gives 76 to 90.
          colors.emplace_back(key, e0.y + crt::rand() % 15, e0.width, -1);
        } else {
          colors.emplace_back(key, e1.y - crt::rand() % 15, e1.width, -1);
        }
      }
    } else {
      const int k = key - 360;
      const Vireo::Rect lo = RectAt(294, k), hi = RectAt(293, k), r = RectAt(295, k);
      for (int i = 0; i < count; ++i) {
        // The three values are drawn last first.
        const bool low = i < half;
        // Separate variables fix the order of the draws, which is unspecified among constructor
        // arguments. Drawing before the branch also spends three draws on either half.
        const int v3 = RandomInt(0, r.width), v2 = RandomInt(0, r.y), v1 = RandomInt(0, r.x);
        if (low) {
          colors.emplace_back(effects::AddHeld(lo.x, v1), effects::AddHeld(lo.y, v2), effects::AddHeld(lo.width, v3),
                              -1);
        } else {
          colors.emplace_back(effects::AddHeld(hi.x, -v1), effects::AddHeld(hi.y, -v2), effects::AddHeld(hi.width, -v3),
                              -1);
        }
      }
    }
    // The list was built lower half first; without this step a particle's slot would decide which
    // half its colour comes from.
    Shuffle(colors);
    d.mColors = std::move(colors);
  });
  return Finish(b);
}

CEffect* SliceTrailRecipe(int type, double x, double y, const EffectArgs& args) {
  const std::vector<Vireo::FPoint>& a = args.Points(0);
  const std::vector<Vireo::FPoint>& second = args.Points(1);
  CBaseClass* piece = args.Object(2);
  const Vireo::Image* image = piece ? piece->mImage : nullptr;
  // Half the cel is taken in whole pixels, so a width of 65 gives -32. A missing piece or image
  // leaves the offset at 0.
  const double offX = image ? -(image->GetCelWidth() / 2) : 0.0;
  const double offY = image ? -(image->GetCelHeight() / 2) : 0.0;
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, piece, offX, offY))) return nullptr;
  auto* stepBy = dynamic_cast<CEffectStepBy*>(b.effect);
  const int n = effects::Truncate(static_cast<double>(a.size()));
  const int fewest = Int(226), most = Int(225);
  const float few = Float(274), many = Float(273);
  float rate = many;
  if (n < fewest) {
    rate = few;
  } else if (n <= most) {
    // Equal bounds would make the divisor zero, hence the separate case. Bounds 10 and 30 with
    // rates 5 and 15 give 5 + 10 * 10 / 20 = 10 for 20 points.
    rate = most == fewest ? few
                          : effects::Narrow(few + (static_cast<double>(n) - fewest) * (many - few) /
                                                      (static_cast<double>(most) - fewest));
  }
  for (int k = 1; k <= 2; ++k) {
    AddLayer(b, k, [&](EmitterDesc& d, CLayerStandart*) {
      d.mMaxParticles = n;
      d.mEmitRate = rate;
      d.mPositions = k == 1 ? a : second;
    });
    if (stepBy) stepBy->mMoveDrawOffset = true;
  }
  return Finish(b);
}

CEffect* PuzzleSolvedRecipe(int type, double x, double y, const EffectArgs& args) {
  const std::vector<Vireo::FPoint>& a = args.Points(0);
  const std::vector<Vireo::FPoint>& second = args.Points(1);
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, nullptr))) return nullptr;
  // Both layers take their particle count from the first list.
  const int n = effects::Truncate(static_cast<double>(a.size()));
  for (int k = 1; k <= 2; ++k) {
    AddLayer(b, k, [&](EmitterDesc& d, CLayerStandart*) {
      d.mMaxParticles = n;
      d.mPositions = k == 1 ? a : second;
    });
  }
  return Finish(b);
}

}  // namespace recipe
