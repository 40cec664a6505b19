// Every layer of every effect type over a table whose every value names its
// own type and index, against the expected descriptions written out from
// the layer sheets (data/effect_sheets.golden).

#include <fstream>
#include <map>

#include "game/effects/EffectType.h"
#include "game/recipes/EffectFactory.h"
#include "tests/game/effects/RecipeTestSupport.h"

namespace effects_test {
namespace {

// Builds each effect type, flattens its layers into a map from "type.layer field" to value, and
// reads the golden file against that map. The comparison runs both ways: a golden line with no
// built field stops the test, and the closing totals catch built fields that no line lists.
class EffectSheetDump : public EffectsTest {};

TEST_F(EffectSheetDump, EveryLayerOfEveryTypeIsItsSheet) {
  BoundPictures pictures;
  RecipeObjects objects;
  SelfDescribingTable(objects);

  std::map<std::string, std::string> got;  // "t.n field" -> value
  for (int type = 0; type < EFFECT_TYPE_COUNT; ++type) {
    std::unique_ptr<CEffect> effect(CreateEffectFromRecipe(type, 1000, 2000, ArgsFor(type, objects)));
    ASSERT_NE(effect, nullptr) << "type " << type;
    for (int n = 0; n < effect->mLayerCount; ++n) {
      const std::string layer = std::to_string(type) + "." + std::to_string(n + 1);
      for (const std::string& line : DumpLayer(*effect->mLayers[n], pictures)) {
        // Only the first space splits the line, so a value may itself contain spaces.
        const std::size_t space = line.find(' ');
        got[layer + " " + line.substr(0, space)] = line.substr(space + 1);
      }
    }
  }

  std::ifstream in(VIREO_EFFECT_SHEETS_GOLDEN);
  ASSERT_TRUE(in.good());
  std::string line;
  int checked = 0, layersSeen = 0;
  std::string lastLayer;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // "3.1 rate 5" has its spaces at 3 and 8, giving the key "3.1 rate" and the wanted value "5";
    // layers count from 1.
    const std::size_t first = line.find(' '), second = line.find(' ', first + 1);
    const std::string key = line.substr(0, second), want = line.substr(second + 1);
    // A layer is counted when its name differs from the previous line's, so its lines must stand
    // together in the file.
    if (line.substr(0, first) != lastLayer) {
      lastLayer = line.substr(0, first);
      ++layersSeen;
    }
    const auto it = got.find(key);
    ASSERT_NE(it, got.end()) << key << " was not built";
    // A "*" accepts any value, but the field must still have been built.
    if (want != "*") {
      EXPECT_EQ(it->second, want) << key;
    }
    ++checked;
  }
  EXPECT_EQ(layersSeen, 80);
  EXPECT_EQ(static_cast<std::size_t>(checked), got.size()) << "layers built that no sheet lists";
}

}  // namespace
}  // namespace effects_test
