#pragma once
// Internal to game/effects: the recipes of the effect types and the frame
// they share. A recipe makes the effect object its type's row names, fills
// one description per layer from the layer's sheet (EffectSheets.h) and what
// it computes, adds the layers, and sets the effect looping or drawing
// shifted where its type does. The recipes are grouped by family:
// EffectRecipesBar.cpp, EffectRecipesScreens.cpp, EffectRecipesMiniGames.cpp.

#include <vector>

#include "framework/graphics/Point.h"
#include "game/effects/CLayerStandart.h"
#include "game/effects/EffectArgs.h"
#include "game/effects/EmitterDesc.h"
#include "game/recipes/EffectSheets.h"

class CBaseClass;
class CEffect;
class CLayerStandart;

namespace recipe {

using Recipe = CEffect* (*)(int type, double x, double y, const EffectArgs& args);

// The state of one recipe run: the effect, the one description and the
// point.
struct Build {
  int type;
  double x, y;
  CEffect* effect = nullptr;
  EmitterDesc desc;
  bool failed = false;  // a variant layer could not be made: the effect is gone
};

// The effect object of the type's row, with the manager's next id: a plain
// effect, or one following target at (offsetX, offsetY) (the row's offset
// parameter unless given). Null when it cannot be made.
CEffect* NewEffect(int type, CBaseClass* target);
CEffect* NewEffect(int type, CBaseClass* target, double offsetX, double offsetY);

// Layer n of the build's type: the description is reset where the type
// resets it, the sheet's cells are applied, then compute (when given) fills
// what the recipe works out and may fill the layer's own lists; the layer
// (made, or of the sheet's class, or plain) is added. False when a variant
// layer could not be made: the effect is then deleted.
template <typename Compute>
bool AddLayer(Build& b, int n, Compute&& compute, CLayerStandart* made = nullptr);
bool AddLayer(Build& b, int n, CLayerStandart* made = nullptr);

// The type's looping and draw-offset mode; returns the effect (null after a
// failure).
CEffect* Finish(Build& b);
// Deletes the effect and returns null.
CEffect* Fail(Build& b);

// The first game object among the further values, or null.
CBaseClass* FirstObject(const EffectArgs& args);

// A random point in a start area of mini-game 1 (rect array 289): false
// when there is none.
bool RandomStartPoint(Vireo::FPoint* out);
// A random number below n (n at least 1) from the C library's generator,
// from as many draws as the range needs.
long long RandomBelow(long long n);
// The list shuffled: for i = 1 to size - 1, entry i swaps with entry
// RandomBelow(i + 1).
template <typename T>
void Shuffle(std::vector<T>& list) {
  for (std::size_t i = 1; i < list.size(); ++i) {
    const std::size_t j = static_cast<std::size_t>(RandomBelow(static_cast<long long>(i) + 1));
    std::swap(list[i], list[j]);
  }
}
// A per-particle list is never longer than a layer's pool.
int ListLength(int count);

// The recipe of every type 0 to 43.
Recipe RecipeFor(int type);

// Recipes that read only their sheets (with the type's object and offset).
CEffect* SheetRecipe(int type, double x, double y, const EffectArgs& args);
// Bar, screens and fireworks.
CEffect* MoneyGainRecipe(int, double, double, const EffectArgs&);
CEffect* MoneyLossRecipe(int, double, double, const EffectArgs&);
CEffect* PuffRecipe(int, double, double, const EffectArgs&);
CEffect* AnimalRecipe(int, double, double, const EffectArgs&);
CEffect* PlantStarsRecipe(int, double, double, const EffectArgs&);
CEffect* SecondLayerRecipe(int, double, double, const EffectArgs&);  // 18, 19
CEffect* BigPowderRecipe(int, double, double, const EffectArgs&);
CEffect* MoneySparkleRecipe(int, double, double, const EffectArgs&);
CEffect* ColorTableRecipe(int, double, double, const EffectArgs&);  // 22, 23
CEffect* TripleRecipe(int, double, double, const EffectArgs&);
CEffect* ListedPointsRecipe(int, double, double, const EffectArgs&);
CEffect* ClientCloudRecipe(int, double, double, const EffectArgs&);
CEffect* PuffLoopRecipe(int, double, double, const EffectArgs&);
CEffect* PlantCloudsRecipe(int, double, double, const EffectArgs&);
CEffect* RandomColorsRecipe(int, double, double, const EffectArgs&);  // 35, 36, 39
CEffect* TwinkleRecipe(int, double, double, const EffectArgs&);
CEffect* FireworksRecipe(int, double, double, const EffectArgs&);
CEffect* RocketRecipe(int, double, double, const EffectArgs&);
// Mini-games.
CEffect* BubblesRecipe(int, double, double, const EffectArgs&);
CEffect* IngredientTrailRecipe(int, double, double, const EffectArgs&);
CEffect* BubbleCloudRecipe(int, double, double, const EffectArgs&);
CEffect* CloudTrailRecipe(int, double, double, const EffectArgs&);
CEffect* CloudBurstRecipe(int, double, double, const EffectArgs&);
CEffect* StarBurstRecipe(int, double, double, const EffectArgs&);
CEffect* SliceTrailRecipe(int, double, double, const EffectArgs&);
CEffect* PuzzleSolvedRecipe(int, double, double, const EffectArgs&);

// ---- the frame's template step

bool AddLayerAfter(Build& b, const SheetRow& row, CLayerStandart* layer, bool made);
const SheetRow* PrepareLayer(Build& b, int n);

template <typename Compute>
bool AddLayer(Build& b, int n, Compute&& compute, CLayerStandart* made) {
  const SheetRow* row = PrepareLayer(b, n);
  if (!row) {
    delete made;
    return !b.failed;
  }
  CLayerStandart* layer = made ? made : MakeSheetLayer(*row);
  if (!made && !layer && row->layerClass != kPlain) {
    Fail(b);
    return false;
  }
  compute(b.desc, layer);
  return AddLayerAfter(b, *row, layer, made != nullptr);
}

}  // namespace recipe
