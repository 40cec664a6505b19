// Every effect type built by its recipe with random further values over a
// parameter table made from the input's bytes (any value, arrays of any
// type and length), then updated and drawn 300 times. Nothing may crash,
// read outside its memory or convert a number out of range; no layer holds
// more than 3072 particles, and an effect that does not loop leaves by its
// lifetime.

#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "fuzz/game/EffectFuzzSupport.h"
#include "game/bar/CDrink.h"
#include "game/effects/CEffect.h"
#include "game/effects/CLayerStandart.h"
#include "game/effects/EffectArgs.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectType.h"
#include "game/minigames/CMG1Ingredient.h"
#include "game/recipes/EffectFactory.h"
#include "game/services/GameParams.h"
#include "game/services/ParamTestHook.h"
#include "game/services/ResourceId.h"

namespace {

class Input : public effectfuzz::FuzzBytes {
 public:
  // Past the end the bytes repeat, so short inputs still fill the table.
  Input(const std::uint8_t* data, std::size_t size) : FuzzBytes(data, size, true) {}
  // Favours small values. Of the 256 kinds, 170 give halves from -64 to 63.5 (a byte of 3 gives
  // 1.5), 60 give whole 16-bit numbers, and the last 26 take eight raw bytes, which can be NaN,
  // infinite or huge.
  double Number() {
    const std::uint8_t kind = Take<std::uint8_t>();
    if (kind < 170) return Take<std::int8_t>() / 2.0;
    if (kind < 230) return Take<std::int16_t>();
    return Take<double>();
  }
  // 200 of the 256 kinds stay within -128 to 127; the others span the full 32-bit range.
  int Int() {
    const std::uint8_t kind = Take<std::uint8_t>();
    if (kind < 200) return Take<std::int8_t>();
    return Take<std::int32_t>();
  }
};

constexpr int kIndices = 700;

// Sets a value of each plain type at each index, so a getter finds input-made data there whichever
// type it reads. Only the array differs in type from index to index.
void FillTable(Input& in) {
  GameParams& p = GetParams();
  ParamTestHook& hook = p.GetTestHook();
  hook.Reset();
  p.Clear();
  for (int i = 0; i < kIndices; ++i) {
    hook.SetInt(i, in.Int());
    hook.SetFloat(i, static_cast<float>(in.Number()));
    // Any byte from 0 to 255 goes in, not just 0 and 1.
    hook.SetBoolean(i, in.Take<std::uint8_t>());
    hook.SetPoint(i, Vireo::Point(in.Int(), in.Int()));
    hook.SetFPoint(i, Vireo::FPoint(in.Number(), in.Number()));
    hook.SetRect(i, Vireo::Rect(in.Int(), in.Int(), in.Int(), in.Int()));
    hook.SetFRect(i, Vireo::FRect(in.Number(), in.Number(), in.Number(), in.Number()));
    const std::size_t n = in.Small(5);
    // Draws 0 to 5, so rectangles, taken for both 4 and 5, come up twice as often as the other
    // element types. The length n may be 0, which stores an empty array rather than none.
    switch (in.Small(5)) {
      case 0: break;  // no array
      case 1: {
        std::vector<std::int32_t> e(n);
        for (auto& v : e) v = in.Int();
        hook.SetArray(i, e);
        break;
      }
      case 2: {
        std::vector<float> e(n);
        for (auto& v : e) v = static_cast<float>(in.Number());
        hook.SetArray(i, e);
        break;
      }
      case 3: {
        std::vector<Vireo::FPoint> e(n);
        for (auto& v : e) v = Vireo::FPoint(in.Number(), in.Number());
        hook.SetArray(i, e);
        break;
      }
      default: {
        std::vector<Vireo::Rect> e(n);
        for (auto& v : e) v = Vireo::Rect(in.Int(), in.Int(), in.Int(), in.Int());
        hook.SetArray(i, e);
        break;
      }
    }
  }
}

// Makes one value for each kind in the type's row, in row order. The arguments therefore match in
// number and type what the row lists, and only their values are random.
EffectArgs RandomArgs(Input& in, int type, CBaseClass* object) {
  EffectArgs args;
  for (EffectArgKind kind : EffectRow(type)) {
    switch (kind) {
      case EffectArgKind::Int: args.mValues.emplace_back(in.Int()); break;
      case EffectArgKind::Double: args.mValues.emplace_back(in.Number()); break;
      case EffectArgKind::Bool: args.mValues.emplace_back(in.Small(1) != 0); break;
      // One draw in six or so passes a null object.
      case EffectArgKind::Object: args.mValues.emplace_back(in.Small(5) ? object : nullptr); break;
      case EffectArgKind::Points: {
        // The list may be empty; the same goes for the colours below.
        std::vector<Vireo::FPoint> points(in.Small(12));
        for (auto& p : points) p = Vireo::FPoint(in.Number(), in.Number());
        args.mValues.emplace_back(points);
        break;
      }
      case EffectArgKind::Colors: {
        std::vector<Vireo::Color> colors(in.Small(12));
        // Components are not held to 0 to 255.
        for (auto& c : colors) c = Vireo::Color(in.Int(), in.Int(), in.Int(), in.Int());
        args.mValues.emplace_back(colors);
        break;
      }
    }
  }
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Vireo::MemoryImage* screen = effectfuzz::FuzzScreen();
  static const bool pictured = [] {  // every image resource the one picture
    for (int id = 0; id < RESOURCE_ID_MAX; ++id) {
      const ResourceInfo* info = GetResourceInfo(id);
      if (info && info->kind == ResourceKind::Image)
        *static_cast<Vireo::Image**>(GetResourceRefById(id)) = effectfuzz::FuzzPicture();
    }
    InstallEffectRecipes();  // no application here to install them
    return true;
  }();
  (void)pictured;
  Input in(data, size);
  // Taken before FillTable, which asks for thousands of bytes, so that the first byte of even a
  // short input picks the type. The limit of Small is inclusive, hence the minus one.
  const int type = static_cast<int>(in.Small(EFFECT_TYPE_COUNT - 1));
  FillTable(in);

  // Both objects live on this stack frame and the effect is handed a pointer to one of them, so
  // the manager must be emptied before the function returns.
  CMG1Ingredient ingredient(static_cast<int>(in.Small(100)));
  CDrink drink(static_cast<int>(in.Small(6)));
  CBaseClass* object = type == EFFECT_MG1_INGREDIENT_TRAIL ? static_cast<CBaseClass*>(&ingredient) : &drink;
  // With an image, the object's picture is the very screen being drawn to, so source and target
  // are the same memory.
  object->SetImage(in.Small(1) ? screen : nullptr);
  object->SetPosition(static_cast<float>(in.Number()), static_cast<float>(in.Number()));

  EffectManager& manager = GetEffectManager();
  // Start with no effects, so that the one added next is what GetEffect(0) finds in the loop.
  manager.RemoveAll();
  const int id = manager.AddEffect(type, in.Number(), in.Number(), RandomArgs(in, type, object));
  Vireo::Graphics g(screen);
  g.mIs3D = in.Small(1);
  // Counts updates of 1.0 each. The check after the loop allows one update of slack: with a
  // lifetime of 10, the effect must be gone once age reaches 12. A lifetime of 299 or more cannot
  // fail within 300 updates.
  float age = 0;
  bool looping = false;
  float lifetime = 0;
  for (int update = 0; update < 300 && manager.GetCount() > 0; ++update) {
    // Fetched anew each round and not used after UpdateF, which may remove the effect. The loop
    // flag and lifetime are copied out first because the final check needs them.
    const CEffect* e = manager.GetEffect(0);
    looping = e->mLooping;
    lifetime = e->mLifetime;
    for (int i = 0; i < e->mLayerCount; ++i) {
      if (e->mLayers[i]->mPoolSize > CLayerStandart::kMaxParticles) __builtin_trap();
    }
    manager.UpdateF(1.0f);
    age += 1.0f;
    for (int layer = 0; layer <= 14; ++layer) manager.DrawLayer(&g, layer, -1);
  }
  // A non-looping effect whose time was up is gone.
  if (id >= 0 && manager.GetCount() > 0 && !looping && age > lifetime + 1.0f) __builtin_trap();
  // The manager and the table outlive this call, so both are emptied to keep one input from
  // affecting the next.
  manager.RemoveAll();
  GetParams().GetTestHook().Reset();
  GetParams().Clear();
  return 0;
}
