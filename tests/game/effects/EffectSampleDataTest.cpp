// The sample data holds everything the effect recipes read: every index, of
// its type, is listed in the sample sources, and every array a pointer field
// is pointed at holds what the field reads.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "game/effects/EffectType.h"
#include "game/recipes/EffectFactory.h"
#include "tests/game/effects/RecipeTestSupport.h"
#include "tools/metawriter/MetaSource.h"

namespace effects_test {
namespace {

// Loads the sample table and runs the effect recipes over it with a log that records every
// parameter read as a (use, index) pair. Those pairs are gathered in one set, first from the
// default run over all types, then from extra argument variants. Each pair is then looked up among
// the entries the text listed. The table must be loaded before any recipe runs, and the log must
// be off before the set goes away.
class EffectSampleData : public EffectsTest {};

TEST_F(EffectSampleData, EveryIndexTheRecipesReadIsListed) {
#ifndef VIREO_SAMPLE_SOURCES
  GTEST_SKIP() << "the sample sources are not known";
#else
  std::ifstream in(std::filesystem::path(VIREO_SAMPLE_SOURCES) / "meta.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  MetaSource::Table table;
  std::string error;
  ASSERT_TRUE(MetaSource::Parse(text, &table, &error)) << error;
  std::set<std::pair<int, int> > listed;  // (type, index); arrays as type 0
  for (const MetaSource::Entry& e : table.entries) listed.insert({e.isArray ? 0 : e.type, e.index});
  // The table goes in through its written bytes, so a form that Write makes and LoadFromBytes
  // refuses stops the test here.
  const std::vector<std::uint8_t> bytes = MetaSource::Write(table);
  ASSERT_TRUE(GetParams().LoadFromBytes(bytes.data(), bytes.size(), &error)) << error;

  using recipe::ParamUse;
  RecipeObjects objects;
  ReadSet reads = ReadsOfAllTypes(objects);
  // The further values that lead to other parameters.
  recipe::SetParamReadLog([&reads](recipe::ParamUse use, int index, int) { reads.insert({use, index}); });
  CBaseClass* drink = &objects.drink;
  // One type appears several times where its arguments choose the branch: EFFECT_TRIPLE runs with
  // 1 and with 2, and the reads of both are merged into the set.
  const std::vector<std::pair<int, EffectArgs> > variants = {{EFFECT_PUFF, {drink, true, true}},
                                                             {EFFECT_MG1_CLOUD_TRAIL, {361, 50, drink}},
                                                             {EFFECT_MG1_CLOUD_BURST, {361, 50}},
                                                             {EFFECT_ANIMAL, {1}},
                                                             {EFFECT_ANIMAL, {2}},
                                                             {EFFECT_PLANT_CLOUDS, {0}},
                                                             {EFFECT_PLANT_CLOUDS, {1}},
                                                             {EFFECT_TRIPLE, {1, drink}},
                                                             {EFFECT_TRIPLE, {2, drink}},
                                                             {EFFECT_FIREWORKS_1, {0}},
                                                             {EFFECT_FIREWORKS_1, {2}},
                                                             {EFFECT_FIREWORKS_1, {3}},
                                                             {EFFECT_BIG_POWDER, {2}}};
  // Only the reads made along the way matter, so each effect is deleted as soon as it is built.
  for (const auto& [type, args] : variants) delete CreateEffectFromRecipe(type, 0, 0, args);
  // The log holds a reference to the local set; left installed, a later read would insert into a
  // destroyed object.
  recipe::SetParamReadLog(nullptr);
  // An empty or short set would let the loop below pass having checked little.
  ASSERT_GT(reads.size(), 500u);
  for (const auto& [use, index] : reads) {
    int type = 0;
    switch (use) {
      case ParamUse::Int: type = MetaSource::Int; break;
      case ParamUse::Float: type = MetaSource::Float; break;
      case ParamUse::Bool: type = MetaSource::Boolean; break;
      case ParamUse::Point: type = MetaSource::Point; break;
      case ParamUse::FPoint: type = MetaSource::FPoint; break;
      case ParamUse::Rect: type = MetaSource::Rect; break;
      case ParamUse::FRect: type = MetaSource::FRect; break;
      // Uses with no scalar type fall to 0, the key given to arrays above: a ColorPair read of
      // index 12 is looked up as (0, 12).
      default: type = 0; break;
    }
    // EXPECT lets one run report all the missing indices.
    EXPECT_TRUE(listed.count({type, index})) << "use " << static_cast<int>(use) << " index " << index;
    // The pointer fields' arrays hold what the fields read.
    const bool holds = use == ParamUse::ColorPair     ? recipe::ColorPair(index) != nullptr
                       : use == ParamUse::FloatTriple ? recipe::FloatTriple(index) != nullptr
                       : use == ParamUse::FPointPair  ? recipe::FPointPair(index) != nullptr
                                                      : true;
    EXPECT_TRUE(holds) << "array " << index;
  }
  // GetParams() outlives this test, so the sample table is dropped here.
  GetParams().Clear();
#endif
}

}  // namespace
}  // namespace effects_test
