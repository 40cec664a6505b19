// The recipes of the bar's effects that compute part of their layers: the
// money texts, the drinks' puffs, the clients' magic and the shared colour
// tables.

#include <cmath>

#include "framework/base/FormatString.h"
#include "framework/graphics/Image.h"
#include "game/bar/CDrink.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectStepBy.h"
#include "game/effects/EffectMath.h"
#include "game/objects/CBaseClass.h"
#include "game/recipes/EffectRecipes.h"
#include "game/recipes/RecipeParams.h"
#include "game/services/GameHelpers.h"
#include "game/services/ResourceId.h"

namespace recipe {
namespace {

void Text(EmitterDesc& d, const wchar_t* format, int amount) {
  d.mText = Vireo::FormatWString(format, amount);
  d.mFont = FontOf(FONT_HEADER_ID);
}

// The picture of a numbered family: the resource the formatted name names.
Vireo::Image* NumberedPicture(const char* format, int number) {
  // Goes from name to id to picture: "IMAGE_EFFECT_ANIMAL%.02d" with number 1 looks up
  // IMAGE_EFFECT_ANIMAL01.
  return Picture(GetIdByStringId(Vireo::FormatString(format, number).c_str()));
}

// Each type's two-entry colour table, shared by all its effects: a new
// effect of the type writes its colours over the older ones.
Vireo::Color* SharedColors(int type) {
  // Static, because layers are handed the table's address and go on using it after the recipe has
  // returned.
  static Vireo::Color tables[EFFECT_TYPE_COUNT][2];
  return tables[type];
}

}  // namespace

CEffect* MoneyGainRecipe(int type, double x, double y, const EffectArgs& args) {
  const int amount1 = args.Int(0), amount2 = args.Int(1);
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, nullptr))) return nullptr;
  if (!AddLayer(b, 1)) return nullptr;
  // An amount of 0 or less gets no text layer, so 5 and 0 show only "+5". The result can go
  // unchecked: after a failure the next AddLayer adds nothing and Finish returns null.
  if (amount1 > 0) AddLayer(b, 2, [&](EmitterDesc& d, CLayerStandart*) { Text(d, L"+%d", amount1); });
  if (amount2 > 0) AddLayer(b, 3, [&](EmitterDesc& d, CLayerStandart*) { Text(d, L"+%d", amount2); });
  return Finish(b);
}

CEffect* MoneyLossRecipe(int type, double x, double y, const EffectArgs& args) {
  const int amount = args.Int(0);
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, nullptr))) return nullptr;
  // The minus sign is part of the format, so the loss comes as a positive number: 20 reads "-20".
  AddLayer(b, 1, [&](EmitterDesc& d, CLayerStandart*) { Text(d, L"-%d", amount); });
  return Finish(b);
}

CEffect* PuffRecipe(int type, double x, double y, const EffectArgs& args) {
  CBaseClass* drink = args.Object(0);
  const bool withCloud = args.Bool(1), variant = args.Bool(2);
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, drink))) return nullptr;
  AddLayer(b, 1, [&](EmitterDesc& d, CLayerStandart*) {
    // Leaving here keeps the spin that the description already holds from the sheet.
    if (!variant) return;
    const Vireo::FPoint spin = FPoint(345);
    d.mSpinMin = spin.x;
    d.mSpinMax = spin.y;
  });
  AddLayer(b, 2, [&](EmitterDesc& d, CLayerStandart*) {
    if (variant) d.mEmitRate = Float(252);
  });
  if (withCloud) AddLayer(b, 3);
  CEffect* effect = Finish(b);
  // A dynamic_cast of null gives null, so a failed build passes through to the return untouched.
  // The owner id is set only when the followed object is a CDrink; another object, or none, leaves
  // it as the effect was made with.
  if (auto* puff = dynamic_cast<CEffectPuff*>(effect)) {
    if (auto* slotted = dynamic_cast<CDrink*>(drink)) puff->mOwnerId = slotted->GetSlot();
  }
  return effect;
}

CEffect* AnimalRecipe(int type, double x, double y, const EffectArgs& args) {
  const int animal = args.Int(0);
  // Checked before the effect is made, so there is nothing to delete. The picture numbers start at
  // 1: animal 0 uses IMAGE_EFFECT_ANIMAL01 and IMAGE_EFFECT_ANIMAL01_EFF.
  if (animal < 0 || animal > 2) return nullptr;  // three animal picture pairs
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, nullptr))) return nullptr;
  AddLayer(b, 1, [&](EmitterDesc& d, CLayerStandart*) {
    d.mImage = NumberedPicture("IMAGE_EFFECT_ANIMAL%.02d", animal + 1);
  });
  AddLayer(b, 2, [&](EmitterDesc& d, CLayerStandart*) {
    d.mImage = NumberedPicture("IMAGE_EFFECT_ANIMAL%.02d_EFF", animal + 1);
  });
  return Finish(b);
}

// Splits the strip from x - w to x + w into four equal columns with one layer centred in each,
// then covers the same columns again with layers 5 to 8 at half the particles and half the rate.
CEffect* PlantStarsRecipe(int type, double x, double y, const EffectArgs&) {
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, nullptr))) return nullptr;
  const Vireo::FPoint spread = FPoint(426);
  const double row = y + FPoint(428).y;
  const float w = effects::Narrow(spread.x);
  const float cell = (w + w) * 0.25f;
  const float half = cell * 0.5f;
  for (int n = 1; n <= 8; ++n) {
    const int i = (n - 1) % 4 + 1;  // the column; layers 5 to 8 repeat 1 to 4 below
    const bool ok = AddLayer(b, n, [&](EmitterDesc& d, CLayerStandart*) {
      // With w = 100, cell is 50 and half is 25: column 1 is centred at x - 75 and column 4 at x +
      // 75. A spread of half to either side makes neighbouring columns meet without overlapping.
      d.mPositionX = i * cell + (x - w) - half;
      d.mPositionY = row;
      d.mSpreadX = half;
      d.mSpreadY = spread.y;
      if (n > 4) {
        d.mMaxParticles /= 2;
        d.mEmitRate *= 0.5f;
      }
    });
    if (!ok) return nullptr;
  }
  return Finish(b);
}

CEffect* SecondLayerRecipe(int type, double x, double y, const EffectArgs&) {
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, nullptr))) return nullptr;
  if (!AddLayer(b, 1)) return nullptr;
  // The compute step runs after the sheet's cells are applied, so it scales the values found
  // there. The particle count divides as an integer while the rate keeps its fraction: 25 and 25
  // become 2 and 2.5 for plant puffs, 6 and 6.25 for the other type.
  const bool ok = AddLayer(b, 2, [&](EmitterDesc& d, CLayerStandart*) {
    if (type == EFFECT_PLANT_PUFFS) {
      d.mMaxParticles /= 10;
      d.mEmitRate /= 10.0f;
    } else {
      d.mMaxParticles /= 4;
      d.mEmitRate *= 0.25f;
    }
  });
  return ok ? Finish(b) : nullptr;
}

CEffect* BigPowderRecipe(int type, double x, double y, const EffectArgs& args) {
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, nullptr))) return nullptr;
  // The argument counts from 0 and the names from 1, so 0 asks for IMAGE_EFFECT_BIG_POWDER01. The
  // precision in "%.d" is zero, so a number of 0 would print no digit at all.
  Vireo::Image* picture = NumberedPicture("IMAGE_EFFECT_BIG_POWDER0%.d", effects::AddHeld(args.Int(0), 1));
  const Vireo::FPoint centreOffset = FPoint(55);
  const double cx = x + centreOffset.x, cy = y + centreOffset.y;
  // Steps of an eighth turn: 0, -45, -90, -135 and -180 degrees, then -225 and -315, with -270
  // left out. As y grows downwards, the first five run from the right over the top to the left,
  // and the last two, whose sines are positive, lie below the centre.
  const float angles[7] = {0.0f * -0.7853981852531433f, 1.0f * -0.7853981852531433f, 2.0f * -0.7853981852531433f,
                           3.0f * -0.7853981852531433f, 4.0f * -0.7853981852531433f, -3.9269909858703613f,
                           -5.4977874755859375f};
  // The sixth and seventh particles stand at the full horizontal radius
  // (cosines of pi and 0), level with their angles' sines.
  const double cosines[7] = {std::cos(angles[0]), std::cos(angles[1]), std::cos(angles[2]),
                             std::cos(angles[3]), std::cos(angles[4]), std::cos(3.1415927410125732),
                             std::cos(0.0)};
  for (int k = 1; k <= 4; ++k) {
    // Layers 1 to 4 take their horizontal and vertical radius from point parameters 50 to 53, so
    // the same seven directions form four ellipses round one centre.
    const Vireo::FPoint radius = FPoint(49 + k);
    const bool ok = AddLayer(b, k, [&](EmitterDesc& d, CLayerStandart*) {
      d.mImage = picture;
      // The description is shared by the four layers, so positions of the layer before must not
      // stay in the list.
      d.mPositions.clear();
      for (int j = 0; j < 7; ++j) {
        d.mPositions.emplace_back(cx + cosines[j] * radius.x, cy + std::sin(angles[j]) * radius.y);
        d.mAngles.push_back(angles[j]);
      }
      if (k == 1) {
        const Vireo::FPoint spin = FPoint(57);
        // Filled in the same order as the positions and angles, so entry j of each list belongs to
        // the same particle.
        for (int j = 0; j < 7; ++j) d.mSpins.push_back(RandomFloat(effects::Narrow(spin.x), effects::Narrow(spin.y)));
      }
    });
    if (!ok) return nullptr;
  }
  return Finish(b);
}

CEffect* MoneySparkleRecipe(int type, double x, double y, const EffectArgs& args) {
  const double spreadX = args.Double(0), spreadY = args.Double(1);
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, nullptr))) return nullptr;
  const bool ok = AddLayer(b, 1, [&](EmitterDesc& d, CLayerStandart*) {
    // The caller's spread replaces the sheet's, which lets one effect type cover areas of
    // different sizes.
    d.mSpreadX = spreadX;
    d.mSpreadY = spreadY;
  });
  return ok ? Finish(b) : nullptr;
}

CEffect* ColorTableRecipe(int type, double x, double y, const EffectArgs& args) {
  const int c = args.Int(0);
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, args.Object(1)))) return nullptr;
  Vireo::Color* table = SharedColors(type);
  // Index c picks one entry from each of the two colour arrays, and the pair forms the range. Both
  // are written before the layer is added, so it starts with the new colours.
  table[0] = ColorAt(571, c);
  table[1] = ColorAt(572, c);
  const bool ok = AddLayer(b, 1, [&](EmitterDesc& d, CLayerStandart*) {
    d.mColorRange = table;
    d.mColorMode = 2;
  });
  return ok ? Finish(b) : nullptr;
}

CEffect* TripleRecipe(int type, double x, double y, const EffectArgs& args) {
  const int v = args.Int(0);
  CBaseClass* object = args.Object(1);
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, nullptr))) return nullptr;
  // Without an object or an image the picture is null and the height 0, which makes the lift zero;
  // the layers are added all the same.
  Vireo::Image* image = object ? object->mImage : nullptr;
  const int height = image ? image->GetHeight() : 0;
  // The half height is an integer: a height of 81 with a factor of 1.5 gives -40 * 0.5 = -20, an
  // upward shift. A factor of 1 gives none.
  const double lift = -(height / 2) * (static_cast<double>(FloatAt(601, 1)) - 1.0);
  const bool known = v >= 0 && v <= 2;
  for (int n = 1; n <= 3; ++n) {
    AddLayer(b, n, [&](EmitterDesc& d, CLayerStandart*) {
      d.mImage = image;
      d.mDrawOffsetX = 0;
      d.mDrawOffsetY = lift;
      d.mColors.clear();
      // For a v outside 0 to 2 the layer keeps the position it already has and its colour list
      // stays empty.
      if (!known) return;
      // Nine points lie in a row, three per layer with one for each v: layer 2 with v = 1 reads
      // 435 + 3 + 1 = 439. The colours are grouped the other way, one array per v with one entry
      // per layer, here entry 1 of array 599.
      const Vireo::FPoint offset = FPoint(435 + 3 * (n - 1) + v);
      d.mPositionX = x + offset.x;
      d.mPositionY = y + offset.y;
      d.mColors.push_back(ColorAt(598 + v, n - 1));
    });
  }
  return Finish(b);
}

CEffect* ClientCloudRecipe(int type, double x, double y, const EffectArgs& args) {
  const std::vector<Vireo::FPoint>& positions = args.Points(0);
  const std::vector<Vireo::Color>& colors = args.Colors(1);
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, nullptr))) return nullptr;
  AddLayer(b, 1, [&](EmitterDesc& d, CLayerStandart*) {
    d.mPositions = positions;
    d.mColors = colors;
    // The positions alone set the count: 12 of them give 12 particles and an emit rate of 12,
    // however many colours there are.
    const int count = effects::Truncate(static_cast<double>(positions.size()));
    d.mMaxParticles = count;
    d.mEmitRate = static_cast<float>(count);
  });
  return Finish(b);
}

CEffect* PuffLoopRecipe(int type, double x, double y, const EffectArgs&) {
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, nullptr))) return nullptr;
  // Shared by both layers so that they spread over areas of the same size; the second one only
  // moves its centre.
  const auto spread = [](EmitterDesc& d) {
    d.mSpreadX = FPoint(374).x;
    d.mSpreadY = Int(63) / 2;
  };
  AddLayer(b, 1, [&](EmitterDesc& d, CLayerStandart*) { spread(d); });
  AddLayer(b, 2, [&](EmitterDesc& d, CLayerStandart*) {
    spread(d);
    const Vireo::FPoint shift = FPoint(376);
    d.mPositionX = x + Int(64) + shift.x;
    d.mPositionY = y + shift.y;
  });
  return Finish(b);
}

// Each layer scatters three quarters of its particles over a band around x and one quarter in a
// half-circle dome on top of it. The variant chooses the number of layers and their colours.
CEffect* PlantCloudsRecipe(int type, double x, double y, const EffectArgs& args) {
  const int variant = args.Int(0);
  Build b{type, x, y};
  if (!(b.effect = NewEffect(type, nullptr))) return nullptr;
  // The first wobbling layer is made before the variant is looked at.
  const SheetRow* first = FindSheet(type, 1);
  CLayerStandart* firstLayer = first ? MakeSheetLayer(*first) : nullptr;
  if (!firstLayer) return Fail(b);
  if (variant < 0 || variant > 2) {
    // The effect does not own the layer until it is added, so this early way out has to delete it.
    // Further down AddLayer takes it over, and deletes it itself if the layer is skipped.
    delete firstLayer;
    return Finish(b);  // no layer: gone after its first update
  }
  const int layers = variant == 2 ? 3 : 2;
  // Variant 0 uses colour pairs 514 and 515, variant 1 uses 516 and 517, and variant 2, with its
  // third layer, 518 to 520.
  const int firstColors = 514 + 2 * variant;
  for (int n = 1; n <= layers; ++n) {
    CLayerStandart* made = n == 1 ? firstLayer : nullptr;
    const bool ok = AddLayer(
        b, n,
        [&](EmitterDesc& d, CLayerStandart*) {
          const int count = ListLength(d.mMaxParticles);
          // The division rounds down and the band takes the rest: 10 particles give 2 for the dome
          // and 8 for the band.
          const int q = count / 4;
          const Vireo::FPoint r = FPoint(318);
          const float band = Float(244);
          const double top = band - 2 * r.y;
          std::vector<Vireo::FPoint> points;
          points.reserve(static_cast<std::size_t>(count));
          for (int i = 0; i < count - q; ++i) {
            const int px = RandomInt(effects::Truncate(x - r.x), effects::Truncate(x + r.x));
            const int py = RandomInt(effects::Truncate(band), effects::Truncate(top));
            points.emplace_back(px, py);
          }
          for (int i = 0; i < q; ++i) {
            const int deg = RandomInt(0, 180);
            const double a = deg * 3.14159265359 / 180.0;
            // The sine sets how high the dome reaches at this angle: r.x above top at 90 degrees,
            // nothing at 0 and 180. A random height up to that limit fills the dome instead of
            // tracing its outline.
            const int py = RandomInt(effects::Truncate(top), effects::Truncate(top - std::sin(a) * r.x));
            points.emplace_back(std::cos(a) * r.x + x, py);
          }
          // Until here the list holds all band points first and all dome points last; shuffling
          // mixes the two groups.
          Shuffle(points);
          d.mPositions = std::move(points);
          d.mColorRange = ColorPair(firstColors + n - 1);
        },
        made);
    if (!ok) return nullptr;
  }
  return Finish(b);
}

}  // namespace recipe
