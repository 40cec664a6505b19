#include "game/recipes/EffectFactory.h"

#include "game/effects/EffectManager.h"
#include "game/effects/EffectType.h"
#include "game/recipes/EffectRecipes.h"

namespace recipe {

Recipe RecipeFor(int type) {
  static constexpr Recipe kRecipes[EFFECT_TYPE_COUNT] = {
      MoneyGainRecipe,        // 0
      MoneyLossRecipe,        // 1
      PuffRecipe,             // 2
      SheetRecipe,            // 3 hint
      SheetRecipe,            // 4 overlight
      BubblesRecipe,          // 5
      SheetRecipe,            // 6 drink cloud burst
      SheetRecipe,            // 7 drink cloud
      AnimalRecipe,           // 8
      IngredientTrailRecipe,  // 9
      SheetRecipe,            // 10 mini-game cloud
      BubbleCloudRecipe,      // 11
      CloudTrailRecipe,       // 12
      CloudBurstRecipe,       // 13
      StarBurstRecipe,        // 14
      SheetRecipe,            // 15 level cloud
      SheetRecipe,            // 16 level cloud trail
      PlantStarsRecipe,       // 17
      SecondLayerRecipe,      // 18 plant puffs
      SecondLayerRecipe,      // 19 plant stars 2
      BigPowderRecipe,        // 20
      MoneySparkleRecipe,     // 21
      ColorTableRecipe,       // 22 money sparkle trail
      ColorTableRecipe,       // 23 samovar
      SheetRecipe,            // 24 goal reached
      TripleRecipe,           // 25
      SliceTrailRecipe,       // 26
      PuzzleSolvedRecipe,     // 27
      SheetRecipe,            // 28 mini-game 2 stars
      ListedPointsRecipe,     // 29 menu stars
      SheetRecipe,            // 30 drink cloud trail
      ClientCloudRecipe,      // 31
      PuffLoopRecipe,         // 32
      SheetRecipe,            // 33 comics puff trail
      PlantCloudsRecipe,      // 34
      RandomColorsRecipe,     // 35 coin trail
      RandomColorsRecipe,     // 36 firework stars
      SheetRecipe,            // 37 drink cloud end
      TwinkleRecipe,          // 38 map twinkle
      RandomColorsRecipe,     // 39 star loop
      FireworksRecipe,        // 40
      RocketRecipe,           // 41
      SheetRecipe,            // 42 map sparkles
      SheetRecipe,            // 43 map star trail
  };
  return type >= 0 && type < EFFECT_TYPE_COUNT ? kRecipes[type] : nullptr;
}

}  // namespace recipe

CEffect* CreateEffectFromRecipe(int type, double x, double y, const EffectArgs& args) {
  const recipe::Recipe r = recipe::RecipeFor(type);
  if (!r || !EffectRowMatches(type, args)) return nullptr;
  return r(type, x, y, args);
}

void InstallEffectRecipes() { GetEffectManager().SetFactory(&CreateEffectFromRecipe); }
