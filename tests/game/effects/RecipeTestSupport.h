#pragma once
// What the recipe tests share: the effects of every type with fitting
// further values, pictures bound to recorded images, a parameter table whose
// every value names its own type and index, and a dump of a layer's
// description in that table's terms.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/bar/CDrink.h"
#include "game/effects/EffectArgs.h"
#include "game/minigames/CMG1Ingredient.h"
#include "game/recipes/RecipeParams.h"
#include "tests/game/effects/EffectsTestSupport.h"

namespace effects_test {

// The objects further values point at.
struct RecipeObjects {
  CDrink drink{3};
  CBaseClass target;
  CMG1Ingredient ingredient{12};
};

// Further values that fit type's row, for the layers the sheets list (both
// money texts, the puff's cloud, one bubble, the third plant cloud).
EffectArgs ArgsFor(int type, RecipeObjects& o);

// Every picture and the two fonts the recipes name are bound to recorded
// stand-ins while it lives.
class BoundPictures {
 public:
  BoundPictures();
  ~BoundPictures();
  // The resource name of a bound picture or font, "null" for none.
  std::string NameOf(const void* resource) const;

 private:
  std::vector<std::unique_ptr<Vireo::test::RecordingImage>> mImages;
  std::vector<int> mIds;
  int mFonts[2] = {};
};

// The reads of the recipes of every type, as (use, index) pairs.
using ReadSet = std::set<std::pair<recipe::ParamUse, int>>;
// Runs every type's recipe once and returns what it read.
ReadSet ReadsOfAllTypes(RecipeObjects& o);

// Lays the self-describing values over the table: every index below 1000 of
// each type, and every array the recipes read, of the kind they read it.
void SelfDescribingTable(RecipeObjects& o);

// The description of a layer, one "field value" line a field, with arrays
// named aN and pictures by their resource names.
std::vector<std::string> DumpLayer(const CLayerStandart& layer, const BoundPictures& pictures);

}  // namespace effects_test
