/*
 * Lets the recipe tests build every effect type from known inputs and turn the resulting layers
 * into text they can compare. SelfDescribingTable fills the parameter table with values that tell
 * their own id, and finds out which arrays are needed by running all recipes through
 * ReadsOfAllTypes, which takes its arguments from ArgsFor. BoundPictures puts tagged images behind
 * the resource variables, and DumpLayer uses it to write names in place of addresses. The table
 * and the pictures are shared global state, so they must be in place before the effects to be
 * dumped are created, and the pictures must still exist during the dump.
 */
#include "tests/game/effects/RecipeTestSupport.h"

#include <algorithm>
#include <cstdio>

#include "game/effects/CEffect.h"
#include "game/effects/CLayerFireworks1.h"
#include "game/effects/CLayerMG1Bubble.h"
#include "game/effects/CLayerMoneyClick.h"
#include "game/effects/CLayerSin.h"
#include "game/effects/EffectType.h"
#include "game/recipes/EffectFactory.h"
#include "game/services/ResourceId.h"

namespace effects_test {

// The arguments are positional, so their order and types have to match what the type's recipe
// reads. Pointers into o are handed out, so o must outlive the effects made from them. The casts
// pass a derived object as its base pointer, which is the type stored.
EffectArgs ArgsFor(int type, RecipeObjects& o) {
  const std::vector<Vireo::FPoint> a{{10, 20}, {30, 40}, {50, 60}};
  // One point fewer than a, so a recipe that mixed the two lists up would give a different count.
  const std::vector<Vireo::FPoint> b{{15, 25}, {35, 45}};
  const std::vector<Vireo::Color> colors{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  switch (type) {
    case EFFECT_MONEY_GAIN: return {25, 5};
    case EFFECT_MONEY_LOSS: return {7};
    case EFFECT_PUFF: return {static_cast<CBaseClass*>(&o.drink), true, false};
    case EFFECT_MG1_BUBBLES: return {1};
    case EFFECT_ANIMAL: return {0};
    case EFFECT_MG1_INGREDIENT_TRAIL: return {static_cast<CBaseClass*>(&o.ingredient)};
    case EFFECT_MG1_CLOUD_TRAIL: return {100, 50, &o.target};
    case EFFECT_MG1_CLOUD_BURST: return {100, 50};
    case EFFECT_BIG_POWDER: return {0};
    case EFFECT_MONEY_SPARKLE: return {3.0, 4.0};
    case EFFECT_MONEY_SPARKLE_TRAIL:
    case EFFECT_SAMOVAR: return {0, static_cast<CBaseClass*>(&o.drink)};
    case EFFECT_TRIPLE: return {0, &o.target};
    case EFFECT_SLICE_TRAIL: return {a, b, &o.target};
    case EFFECT_PUZZLE_SOLVED: return {a, b};
    case EFFECT_CLIENT_CLOUD: return {a, colors};
    case EFFECT_PLANT_CLOUDS: return {2};
    case EFFECT_FIREWORKS_1: return {5};
    default: break;
  }
  // Reached only by types without a case above: those with a row in the table get an object to
  // follow, and the rest take no arguments.
  if (!EffectRow(type).empty()) return {&o.target};  // the followed object
  return {};
}

// Walks all resource ids, skips those without an entry or of another kind, and points each image's
// variable at an own 8 by 8 picture tagged with the resource's name. The variables do not own the
// pictures; mImages does, and since it holds pointers the addresses stay valid while the vector
// grows.
BoundPictures::BoundPictures() {
  for (int id = 0; id < RESOURCE_ID_MAX; ++id) {
    const ResourceInfo* info = GetResourceInfo(id);
    if (!info || info->kind != ResourceKind::Image) continue;
    mImages.push_back(std::make_unique<Vireo::test::RecordingImage>(8, 8));
    mImages.back()->mTag = info->name;
    *static_cast<Vireo::Image**>(GetResourceRefById(id)) = mImages.back().get();
    // Kept so that the destructor clears exactly the variables set here.
    mIds.push_back(id);
  }
  // The fonts are only told apart, never drawn with.
  *static_cast<Vireo::Font**>(GetResourceRefById(FONT_TEXT_ID)) = reinterpret_cast<Vireo::Font*>(&mFonts[0]);
  *static_cast<Vireo::Font**>(GetResourceRefById(FONT_HEADER_ID)) = reinterpret_cast<Vireo::Font*>(&mFonts[1]);
}

// The body runs before the members are destroyed, so no variable is left pointing at a freed
// picture.
BoundPictures::~BoundPictures() {
  for (int id : mIds) ClearResourceVariable(id);
  ClearResourceVariable(FONT_TEXT_ID);
  ClearResourceVariable(FONT_HEADER_ID);
}

// Compares addresses only and never reads through the pointer, which matters for the fonts, as
// they are just addresses inside mFonts.
std::string BoundPictures::NameOf(const void* resource) const {
  if (!resource) return "null";
  if (resource == &mFonts[0]) return "FONT_TEXT";
  if (resource == &mFonts[1]) return "FONT_HEADER";
  for (const auto& image : mImages) {
    if (image.get() == resource) return image->mTag;
  }
  return "unknown";
}

// Creates each type once and deletes it straight away; only the reads logged on the way count. The
// set drops repeats, and the third value of the log is ignored.
ReadSet ReadsOfAllTypes(RecipeObjects& o) {
  ReadSet reads;
  recipe::SetParamReadLog([&reads](recipe::ParamUse use, int index, int) { reads.insert({use, index}); });
  for (int type = 0; type < EFFECT_TYPE_COUNT; ++type) delete CreateEffectFromRecipe(type, 0, 0, ArgsFor(type, o));
  // The log holds a reference to the local set, so it has to be removed before this function
  // returns.
  recipe::SetParamReadLog(nullptr);
  return reads;
}

// Id 7, for example, holds the integer 7, the float 7.5, the boolean 1, the point 7, 1007 and the
// rect 7, 8, 9, 10, so a dumped number shows which id and which field it came from. The fractions
// are exact in binary, so they can be compared without a tolerance.
void SelfDescribingTable(RecipeObjects& o) {
  ParamTestHook& hook = GetParams().GetTestHook();
  for (int i = 0; i < 1000; ++i) {
    const double d = i;
    hook.SetInt(i, i);
    hook.SetFloat(i, static_cast<float>(d + 0.5));
    hook.SetBoolean(i, static_cast<std::uint8_t>(i % 2));
    hook.SetPoint(i, Vireo::Point(i, i + 1000));
    hook.SetFPoint(i, Vireo::FPoint(d + 0.25, d + 0.75));
    hook.SetRect(i, Vireo::Rect(i, i + 1, i + 2, i + 3));
    hook.SetFRect(i, Vireo::FRect(d + 0.125, d + 0.375, d + 0.625, d + 0.875));
  }
  // Arrays of the kind each is read as; a read of a new array can follow
  // from the contents of another, so until no new one is read.
  // An array first seen by its size alone is made of rects and made again
  // once the kind of its elements shows.
  std::map<int, bool> made;  // id -> made by its elements' kind
  for (int round = 0; round < 6; ++round) {
    bool added = false;
    const ReadSet reads = ReadsOfAllTypes(o);
    std::vector<std::pair<recipe::ParamUse, int>> ordered(reads.begin(), reads.end());
    // Puts the reads by size alone last. If an array is read both ways in one round, it is then
    // made by the kind of its elements first and the size read finds it done.
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const auto& r) { return r.first != recipe::ParamUse::ArraySize; });
    for (const auto& [use, id] : ordered) {
      using recipe::ParamUse;
      const bool bySize = use == ParamUse::ArraySize;
      const auto it = made.find(id);
      // An array made by its elements' kind is final. One made by size is made again only when a
      // read of its elements turns up.
      if (it != made.end() && (it->second || bySize)) continue;
      const double base = id;
      switch (use) {
        case ParamUse::ColorPair:
        case ParamUse::RectElement:
        case ParamUse::ArraySize:
          hook.SetArray(id, std::vector<Vireo::Rect>{{id, 0, 10, 10}, {id, 1, 20, 20}, {id, 2, 30, 30}});
          break;
        case ParamUse::FloatTriple:
        case ParamUse::FloatElement:
          hook.SetArray(id, std::vector<float>{static_cast<float>(base + 0.1), static_cast<float>(base + 0.2),
                                               static_cast<float>(base + 0.3)});
          break;
        case ParamUse::FPointPair:
        case ParamUse::FPointElement:
          hook.SetArray(id, std::vector<Vireo::FPoint>{{base, 1}, {base, 2}, {base, 3}});
          break;
        case ParamUse::IntElement: hook.SetArray(id, std::vector<std::int32_t>{id, id + 1, id + 2}); break;
        // Reads of single values need no array; this goes on to the next read, so nothing is
        // marked as made or added.
        default: continue;
      }
      made[id] = !bySize;
      added = true;
    }
    // A round that adds nothing would be followed by the same reads again, so the table is
    // complete.
    if (!added) break;
  }
}

namespace {

// Ten digits keep single and double precision apart: 0.1 as a float prints 0.1000000015 and as a
// double 0.1. Whole numbers print without a point.
std::string G(double v) {
  char text[48];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}
std::string Pair(double a, double b) { return G(a) + "," + G(b); }
// Finds the table array by its address and names it by id, such as a12. A pointer that matches
// none of the 1000 ids is called shared.
std::string ArrayName(const void* p) {
  if (!p) return "null";
  for (int id = 0; id < 1000; ++id) {
    if (GetParams().GetArray(id) == p) return "a" + std::to_string(id);
  }
  return "shared";
}
// CLayerFireworks1 is asked for before CLayerFireworks, because a cast to a base class also
// succeeds for the classes derived from it.
std::string ClassOf(const CLayerStandart& layer) {
  if (dynamic_cast<const CLayerFireworks1*>(&layer)) return "fireworks1";
  if (dynamic_cast<const CLayerFireworks*>(&layer)) return "fireworks";
  if (dynamic_cast<const CLayerSin*>(&layer)) return "sin";
  if (dynamic_cast<const CLayerMoneyClick*>(&layer)) return "moneyclick";
  if (dynamic_cast<const CLayerMG1Bubble*>(&layer)) return "bubble";
  return "plain";
}

}  // namespace

// Writes one line per field, its name and then its value, in a fixed order, so two dumps can be
// compared line by line. The layer must already have its description, as it is read without a
// check.
std::vector<std::string> DumpLayer(const CLayerStandart& layer, const BoundPictures& pictures) {
  const EmitterDesc& d = *layer.mDesc;
  std::vector<std::string> out;
  const auto add = [&out](const char* field, const std::string& value) {
    out.push_back(std::string(field) + " " + value);
  };
  add("class", ClassOf(layer));
  add("image", pictures.NameOf(d.mImage));
  // Copied element by element, so a character too wide for a char does not come through unchanged.
  add("text", std::string(d.mText.begin(), d.mText.end()));
  add("font", pictures.NameOf(d.mFont));
  add("drawLayer", G(d.mDrawLayer));
  add("drawMode", G(d.mDrawMode));
  add("colorMode", G(d.mColorMode));
  add("position", Pair(d.mPositionX, d.mPositionY));
  add("maxAlpha", G(d.mMaxAlpha));
  add("maxParticles", G(d.mMaxParticles));
  add("emitRate", G(d.mEmitRate));
  add("additive", G(d.mAdditive));
  add("drawOffset", Pair(d.mDrawOffsetX, d.mDrawOffsetY));
  add("origin", Pair(d.mOriginX, d.mOriginY));
  add("scale", Pair(d.mScaleMin, d.mScaleMax));
  add("framePause", Pair(d.mFramePauseMin, d.mFramePauseMax));
  add("startDelay", G(d.mStartDelay));
  add("respawnDelay", G(d.mRespawnDelay));
  add("lifetimePad", G(d.mLifetimePad));
  add("spread", Pair(d.mSpreadX, d.mSpreadY));
  add("gravity", Pair(d.mGravityMin, d.mGravityMax));
  add("speed", Pair(d.mSpeedMin, d.mSpeedMax));
  add("spin", Pair(d.mSpinMin, d.mSpinMax));
  add("angle", Pair(d.mAngleMin, d.mAngleMax));
  add("fadeIn", Pair(d.mFadeInMin, d.mFadeInMax));
  add("fadeOut", Pair(d.mFadeOutMin, d.mFadeOutMax));
  add("life", Pair(d.mLifeMin, d.mLifeMax));
  // The description holds only pointers here, so the array's id is written and not its contents.
  add("colorRange", ArrayName(d.mColorRange));
  add("drift", ArrayName(d.mDriftRange));
  add("scaleTimes", ArrayName(d.mScaleTimes));
  add("scalesX", ArrayName(d.mScalesX));
  add("scalesY", ArrayName(d.mScalesY));
  add("xWave", Pair(d.mWaveFreqX, d.mWaveAmpX) + "," + Pair(d.mWavePhaseX, d.mWaveSpareX));
  add("yWave", Pair(d.mWaveFreqY, d.mWaveAmpY) + "," + Pair(d.mWavePhaseY, d.mWaveSpareY));
  // These two lines appear for wobbling layers only, so the length of a dump depends on the
  // layer's class.
  if (const auto* sin = dynamic_cast<const CLayerSin*>(&layer)) {
    add("waveMax", Pair(sin->mWaveMaxX[0], sin->mWaveMaxX[1]) + "," + Pair(sin->mWaveMaxX[2], sin->mWaveMaxX[3]) + ";" +
                       Pair(sin->mWaveMaxY[0], sin->mWaveMaxY[1]) + "," + Pair(sin->mWaveMaxY[2], sin->mWaveMaxY[3]));
    add("circular", G(sin->mCircular));
  }
  // For the per-particle lists only the sizes are written; a difference in their contents does not
  // show in the dump.
  add("positions", G(static_cast<double>(d.mPositions.size())));
  add("colors", G(static_cast<double>(d.mColors.size())));
  add("angles", G(static_cast<double>(d.mAngles.size())));
  add("spins", G(static_cast<double>(d.mSpins.size())));
  add("scaleStarts", G(static_cast<double>(d.mScaleStarts.size())));
  add("grow", Pair(d.mGrowX, d.mGrowY));
  add("growStep", Pair(d.mGrowStepX, d.mGrowStepY));
  return out;
}

}  // namespace effects_test
