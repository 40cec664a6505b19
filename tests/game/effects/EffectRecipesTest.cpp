// The effect types as the factory builds them: each type's effect object,
// layers, looping, draw-offset mode and owner; and the layers the recipes
// compute rather than read.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <sstream>

#include "game/effects/CEffectIngredientStepBy.h"
#include "game/effects/CEffectSamovarStepBy.h"
#include "game/effects/CEffectStepBy.h"
#include "game/effects/CLayerFireworks.h"
#include "game/effects/CLayerFireworks1.h"
#include "game/effects/CLayerMG1Bubble.h"
#include "game/effects/CLayerMoneyClick.h"
#include "game/effects/CLayerSin.h"
#include "game/effects/EffectType.h"
#include "game/recipes/EffectFactory.h"
#include "game/services/ResourceId.h"
#include "tests/game/effects/RecipeTestSupport.h"

// Allocations and sized releases of one size, to count the bubble layers a
// recipe makes and lets go.
namespace {
// The size to count; 0 switches the counting off. These are constant-initialised, so operator new
// can already read them for static objects built before main.
std::atomic<std::size_t> gWatchedSize{0};
std::atomic<int> gWatchedNew{0}, gWatchedDelete{0};
}  // namespace
// Replaces the global allocator for the whole test program. malloc may return null for 0 bytes
// while operator new must not, so at least 1 byte is requested.
void* operator new(std::size_t size) {
  if (size == gWatchedSize.load()) ++gWatchedNew;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Replaced along with the throwing form so that blocks from either come from malloc, as the free
// in the delete operators requires.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (size == gWatchedSize.load()) ++gWatchedNew;
  return std::malloc(size ? size : 1);
}
// The unsized form cannot tell what is being released, so it counts nothing.
void operator delete(void* p) noexcept { std::free(p); }
// Deleting through a base pointer with a virtual destructor passes the size of the real class, so
// a bubble layer is counted here even when it is released as a plain layer.
void operator delete(void* p, std::size_t size) noexcept {
  if (p && size == gWatchedSize.load()) ++gWatchedDelete;
  std::free(p);
}

namespace effects_test {
namespace {

class EffectRecipes : public EffectsTest {
 protected:
  // Installs the real recipes and fills the parameters with values that tell their own number: int
  // 244 reads as 244 and float 318 as 318.5. An expected value such as 240.5 thus names the
  // parameter the recipe must read. Tests override single entries through Hook().
  void SetUp() override {
    EffectsTest::SetUp();
    GetEffectManager().SetFactory(&CreateEffectFromRecipe);
    SelfDescribingTable(mObjects);
  }
  // Calls the recipe directly, past the manager and its check of the further values. The new
  // effect is built before reset deletes the previous one, and pointers from an earlier Build are
  // invalid afterwards.
  CEffect* Build(int type, double x, double y, const EffectArgs& args) {
    mEffect.reset(CreateEffectFromRecipe(type, x, y, args));
    return mEffect.get();
  }
  const EmitterDesc& Layer(int n) { return *mEffect->mLayers[n]->mDesc; }
  ParamTestHook& Hook() { return GetParams().GetTestHook(); }

  BoundPictures mPictures;
  RecipeObjects mObjects;
  // Declared last and so destroyed first, while the objects and pictures it may refer to still
  // exist.
  std::unique_ptr<CEffect> mEffect;
};

std::string ClassLetters(const CEffect& e) {
  std::string s;
  for (int i = 0; i < e.mLayerCount; ++i) {
    const CLayerStandart* l = e.mLayers[i];
    // A dynamic_cast also succeeds for classes derived from the one named, so a derived class has
    // to be asked for before its base. Moving these branches can change the letters.
    if (dynamic_cast<const CLayerFireworks1*>(l))
      s += 'R';
    else if (dynamic_cast<const CLayerFireworks*>(l))
      s += 'F';
    else if (dynamic_cast<const CLayerSin*>(l))
      s += 'S';
    else if (dynamic_cast<const CLayerMoneyClick*>(l))
      s += 'M';
    else if (dynamic_cast<const CLayerMG1Bubble*>(l))
      s += 'B';
    else
      s += 'p';
  }
  return s;
}

std::string EffectClass(const CEffect& e) {
  // The order matters here as it does for the layers: the most specific class comes first, and a
  // plain effect is what remains.
  if (dynamic_cast<const CEffectPuff*>(&e)) return "puff";
  if (dynamic_cast<const CEffectStepBy*>(&e)) return "stepby";
  if (dynamic_cast<const CEffectIngredientStepBy*>(&e)) return "ingredient";
  if (dynamic_cast<const CEffectSamovarStepBy*>(&e)) return "samovar";
  return "effect";
}

// type: effect object, layer classes (p plain, S wobbling, M money click,
// B bubble, F firework, R rocket), loops, draw-offset mode, owner id.
struct TypeCase {
  int type;
  const char* effect;
  const char* layers;
  bool loops, drawOffset;
  int owner;
};
// One row per type, in type order. A new effect type needs a row here, or the size check in the
// test below fails. The number of letters is also the number of layers, and -2 is the owner of an
// effect that belongs to nobody.
const TypeCase kTypes[] = {
    {0, "effect", "Mpp", false, false, -2},     {1, "effect", "p", false, false, -2},
    {2, "puff", "ppp", true, false, 3},         {3, "effect", "p", false, false, -2},
    {4, "effect", "p", false, false, -2},       {5, "effect", "B", false, false, -2},
    {6, "stepby", "p", false, false, -2},       {7, "stepby", "p", true, false, -2},
    {8, "effect", "pp", false, false, -2},      {9, "ingredient", "p", true, false, -2},
    {10, "effect", "p", true, false, -2},       {11, "effect", "B", false, false, -2},
    {12, "stepby", "p", true, false, -2},       {13, "effect", "p", false, false, -2},
    {14, "effect", "p", false, false, -2},      {15, "effect", "p", false, false, -2},
    {16, "stepby", "p", true, false, -2},       {17, "effect", "SSSSSSSS", false, false, -2},
    {18, "effect", "SS", false, false, -2},     {19, "effect", "SS", false, false, -2},
    {20, "effect", "pppp", false, false, -2},   {21, "effect", "S", false, false, -2},
    {22, "stepby", "S", false, true, -2},       {23, "samovar", "p", true, false, -2},
    {24, "effect", "p", false, false, -2},      {25, "effect", "ppp", false, false, -2},
    {26, "stepby", "pp", false, true, -2},      {27, "effect", "pp", true, false, -2},
    {28, "effect", "p", true, false, -2},       {29, "effect", "p", true, false, -2},
    {30, "stepby", "p", true, false, -2},       {31, "effect", "p", false, false, -2},
    {32, "effect", "pp", true, false, -2},      {33, "stepby", "S", true, true, -2},
    {34, "effect", "SSS", false, false, -2},    {35, "stepby", "p", true, false, -2},
    {36, "effect", "pppp", false, false, -2},   {37, "stepby", "p", false, false, -2},
    {38, "effect", "S", true, false, -2},       {39, "effect", "p", true, false, -2},
    {40, "effect", "FFFp", false, false, -2},   {41, "effect", "R", false, false, -2},
    {42, "effect", "ppppppp", true, false, -2}, {43, "stepby", "p", true, false, -2},
};

TEST_F(EffectRecipes, EachTypeBuildsTheEffectOfItsRow) {
  ASSERT_EQ(std::size(kTypes), static_cast<std::size_t>(EFFECT_TYPE_COUNT));
  for (const TypeCase& c : kTypes) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    // A different next id for each type shows that the recipe takes its id from the manager
    // instead of using a fixed one.
    GetEffectManager().mNextId = 40 + c.type;
    CEffect* e = Build(c.type, 300, 200, ArgsFor(c.type, mObjects));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->mId, 40 + c.type);
    EXPECT_EQ(EffectClass(*e), c.effect);
    EXPECT_EQ(ClassLetters(*e), c.layers);
    EXPECT_EQ(e->mLooping, c.loops);
    const auto* stepBy = dynamic_cast<const CEffectStepBy*>(e);
    // An effect of another class has no draw-offset mode and counts as false.
    EXPECT_EQ(stepBy && stepBy->mMoveDrawOffset, c.drawOffset);
    EXPECT_EQ(e->GetOwnerId(), c.owner);
  }
  EXPECT_EQ(GetEffectManager().AddEffect(44, 0, 0), -1);
  // Build never hands its effects to the manager and the request for type 44 was refused, so the
  // manager is still empty.
  EXPECT_EQ(GetEffectManager().GetCount(), 0);
}

TEST_F(EffectRecipes, FurtherValuesChooseTheLayers) {
  // For this type a variant out of range builds nothing at all. The plant clouds further down
  // treat theirs differently: they give an effect without layers, which takes a place and an id
  // until the next update.
  EXPECT_EQ(GetEffectManager().AddEffect(EFFECT_ANIMAL, 0, 0, 3), -1);
  EXPECT_EQ(GetEffectManager().AddEffect(EFFECT_ANIMAL, 0, 0, -1), -1);
  // The second value adds the third layer; the last one leaves the number of layers alone and
  // changes where their values are read.
  EXPECT_EQ(Build(EFFECT_PUFF, 0, 0, {static_cast<CBaseClass*>(&mObjects.drink), false, false})->mLayerCount, 2);
  EXPECT_EQ(Build(EFFECT_PUFF, 0, 0, {static_cast<CBaseClass*>(&mObjects.drink), true, false})->mLayerCount, 3);
  // The variant takes the first layer's spin and the second's rate elsewhere.
  Build(EFFECT_PUFF, 0, 0, {static_cast<CBaseClass*>(&mObjects.drink), false, true});
  EXPECT_EQ(Layer(0).mSpinMin, 345.25);
  EXPECT_EQ(Layer(1).mEmitRate, 252.5f);

  // Variants outside 0 to 2 of the plant clouds: empty, gone at the first update.
  EffectManager& m = GetEffectManager();
  // Without layers the lifetime stays 0, so the first update already takes the age past it and the
  // manager deletes the effect.
  const int id = m.AddEffect(EFFECT_PLANT_CLOUDS, 0, 0, 3);
  ASSERT_GE(id, 0);
  EXPECT_EQ(m.GetEffect(0)->mLayerCount, 0);
  m.UpdateF(1);
  EXPECT_EQ(m.GetCount(), 0);
  EXPECT_EQ(Build(EFFECT_PLANT_CLOUDS, 0, 0, {0})->mLayerCount, 2);

  // No bubbles: an effect without layers, gone at its first update.
  ASSERT_GE(m.AddEffect(EFFECT_MG1_BUBBLES, 0, 0, 0), 0);
  EXPECT_EQ(m.GetEffect(0)->mLayerCount, 0);
  m.UpdateF(1);
  EXPECT_EQ(m.GetCount(), 0);
}

TEST_F(EffectRecipes, ElevenBubblesMakeElevenLayersOfWhichTheEffectKeepsEight) {
  // One start area: x from 100 up to but not including 150, y from 100 up to but not including
  // 140. The effect's own position, 999, lies far outside, so using it by mistake would show.
  Hook().SetArray(289, std::vector<Vireo::Rect>{{100, 100, 50, 40}});
  gWatchedNew = gWatchedDelete = 0;
  // Switched on just before the build and off right after it, because any other object of the same
  // size would be counted too.
  gWatchedSize = sizeof(CLayerMG1Bubble);
  CEffect* e = Build(EFFECT_MG1_BUBBLES, 999, 999, {11});
  gWatchedSize = 0;
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->mLayerCount, 8);
  EXPECT_EQ(gWatchedNew.load(), 11);
  // An effect holds at most eight layers. The 11 - 8 = 3 it does not take must be deleted, or they
  // would leak.
  EXPECT_EQ(gWatchedDelete.load(), 3);
  for (int i = 0; i < 8; ++i) {  // each at its own point of the start area, not the effect's
    EXPECT_GE(Layer(i).mPositionX, 100);
    EXPECT_LT(Layer(i).mPositionX, 150);
    EXPECT_GE(Layer(i).mPositionY, 100);
    EXPECT_LT(Layer(i).mPositionY, 140);
  }
}

TEST_F(EffectRecipes, WithoutAStartAreaBubblesAndStarsHaveNoLayers) {
  // With no area to draw a point from, the recipes must not index the empty list. They still
  // return an effect, so the result is not null but has no layers.
  Hook().SetArray(289, std::vector<Vireo::Rect>{});
  for (int type : {EFFECT_MG1_BUBBLES, EFFECT_MG1_BUBBLES_2, EFFECT_STAR_BURST}) {
    CEffect* e = Build(type, 0, 0, type == EFFECT_MG1_BUBBLES ? EffectArgs{4} : EffectArgs{});
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->mLayerCount, 0) << type;
  }
}

TEST_F(EffectRecipes, MoneyTextsFollowTheAmounts) {
  // Layer 0 is not a text. Each amount other than 0 adds one text layer after it, and the second
  // starts 240.5 later so that the two do not appear together. An amount of 0 adds none, hence one
  // layer for {0, 0} and two for {0, 3}.
  Build(EFFECT_MONEY_GAIN, 0, 0, {25, 5});
  ASSERT_EQ(mEffect->mLayerCount, 3);
  EXPECT_EQ(Layer(1).mText, L"+25");
  EXPECT_EQ(Layer(2).mText, L"+5");
  EXPECT_EQ(Layer(1).mStartDelay, 0.0f);
  EXPECT_EQ(Layer(2).mStartDelay, 240.5f);
  EXPECT_EQ(Layer(1).mFont, GetResourceById(FONT_HEADER_ID));
  Build(EFFECT_MONEY_GAIN, 0, 0, {10, 0});
  ASSERT_EQ(mEffect->mLayerCount, 2);
  EXPECT_EQ(Layer(1).mText, L"+10");
  EXPECT_EQ(Build(EFFECT_MONEY_GAIN, 0, 0, {0, 0})->mLayerCount, 1);
  EXPECT_EQ(Build(EFFECT_MONEY_GAIN, 0, 0, {0, 3})->mLayerCount, 2);
  Build(EFFECT_MONEY_LOSS, 0, 0, {-4});
  EXPECT_EQ(Layer(0).mText, L"--4");
}

TEST_F(EffectRecipes, PlantStarsStandInFourColumns) {
  Hook().SetFPoint(426, {100, 7});
  Hook().SetInt(240, 160);
  Build(EFFECT_PLANT_STARS, 500, 300, {});
  ASSERT_EQ(mEffect->mLayerCount, 8);
  // The point's x of 100 is the half-width around 500. The width of 200 is cut into four columns
  // of 50, with centres at 400 + 25 + 50n and a spread of 25 to each side.
  const double columns[4] = {425, 475, 525, 575};
  // The first four layers have the full count. The other four stand in the same columns with the
  // count halved each time, from 160/2 = 80 down to 160/16 = 10.
  const int counts[8] = {160, 160, 160, 160, 80, 40, 20, 10};
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(Layer(n).mPositionX, columns[n % 4]) << n;
    EXPECT_EQ(Layer(n).mPositionY, 300 + 428.75) << n;
    EXPECT_EQ(Layer(n).mSpreadX, 25) << n;
    EXPECT_EQ(Layer(n).mSpreadY, 7) << n;
    EXPECT_EQ(Layer(n).mMaxParticles, counts[n]) << n;
    // The rate is divided by the same factor as the count, so a thin layer emits for as long as a
    // full one: 10 particles come at 311.5/16.
    EXPECT_EQ(Layer(n).mEmitRate, 311.5f / static_cast<float>(160 / counts[n])) << n;
    EXPECT_EQ(Layer(n).mDrawLayer, n < 4 ? 5 : 0) << n;
    // The colours belong to the column, so layers n and n + 4 share an array.
    EXPECT_EQ(Layer(n).mColorRange, GetParams().GetArray(589 + n % 4)) << n;
  }
}

TEST_F(EffectRecipes, SecondLayersOfPuffsAndStarsAreThinner) {
  Build(EFFECT_PLANT_PUFFS, 0, 0, {});
  // The count is cut to a whole number, 244/10 = 24 and 238/4 = 59, while the rate keeps its
  // fraction.
  EXPECT_EQ(Layer(1).mMaxParticles, 24);  // int 244 / 10
  EXPECT_FLOAT_EQ(Layer(1).mEmitRate, 318.5f / 10.0f);
  EXPECT_EQ(Layer(1).mDrawLayer, 0);
  Build(EFFECT_PLANT_STARS_2, 0, 0, {});
  EXPECT_EQ(Layer(1).mMaxParticles, 59);  // int 238 / 4
  EXPECT_FLOAT_EQ(Layer(1).mEmitRate, 309.5f * 0.25f);
}

TEST_F(EffectRecipes, BigPowderRingsEndAtTheFullRadius) {
  Hook().SetFPoint(55, {0, 0});
  // The radii, 40 across and 20 down, around the centre (100, 100).
  Hook().SetFPoint(50, {40, 20});
  Build(EFFECT_BIG_POWDER, 100, 100, {1});
  EXPECT_EQ(Layer(0).mImage, GetResourceById(IMAGE_EFFECT_BIG_POWDER02_ID));
  ASSERT_EQ(Layer(0).mPositions.size(), 7u);
  // Points 5 and 6 lie at the full horizontal radius, 100 - 40 and 100 + 40, yet at the height of
  // the diagonal points, 100 + 0.7071 * 20, about 114.14. They are not on the ellipse, so a plain
  // circle formula would not give them.
  EXPECT_NEAR(Layer(0).mPositions[5].x, 60, 1e-9);
  EXPECT_NEAR(Layer(0).mPositions[6].x, 140, 1e-9);
  EXPECT_NEAR(Layer(0).mPositions[5].y, 100 + 0.7071 * 20, 1e-3);
  EXPECT_NEAR(Layer(0).mPositions[6].y, 100 + 0.7071 * 20, 1e-3);
  EXPECT_NEAR(Layer(0).mPositions[1].x, 100 + 0.7071 * 40, 1e-3);
  // Seven angles are added per layer without clearing the list, so the fourth layer carries 4 * 7
  // = 28.
  EXPECT_EQ(Layer(3).mAngles.size(), 28u);  // the list grows; each layer uses its first seven
  EXPECT_EQ(Layer(3).mSpins, Layer(0).mSpins);
}

TEST_F(EffectRecipes, PlantCloudsDrawThreeDifferentClouds) {
  Hook().SetInt(206, 40);
  Build(EFFECT_PLANT_CLOUDS, 400, 0, {2});
  // Variant 2 has three layers where variant 0 has two. Each layer draws its own 40 points, and
  // its colours come from the array next to that of the layer before.
  ASSERT_EQ(mEffect->mLayerCount, 3);
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(Layer(n).mPositions.size(), 40u);
    EXPECT_EQ(Layer(n).mColorRange, GetParams().GetArray(518 + n));
  }
  EXPECT_NE(Layer(0).mPositions, Layer(1).mPositions);
  EXPECT_NE(Layer(1).mPositions, Layer(2).mPositions);
}

TEST_F(EffectRecipes, RocketColoursByTheNumberModuloFour) {
  // The array is 655 plus the remainder of the number by 4, taken as 0 to 3 for negative numbers
  // too. In C++ -3 % 4 is -3, which would lead to array 652; the expected remainder is 1, so 656.
  for (const auto& [number, array] :
       std::vector<std::pair<int, int>>{{5, 656}, {0, 655}, {3, 658}, {-3, 656}, {-4, 655}}) {
    Build(EFFECT_FIREWORKS_1, 0, 0, {number});
    EXPECT_EQ(Layer(0).mColorRange, GetParams().GetArray(array)) << number;
  }
  // mEffect is the last rocket built in the loop; its interval and keys do not depend on the
  // number.
  auto* rocket = dynamic_cast<CLayerFireworks1*>(mEffect->mLayers[0]);
  ASSERT_NE(rocket, nullptr);
  EXPECT_EQ(rocket->mTrailInterval, 265);
  EXPECT_EQ(rocket->mSpeedKeys, (std::vector<int>{664, 665, 666}));
}

TEST_F(EffectRecipes, StarLoopColoursAreCopiesOfThreeRects) {
  Hook().SetInt(267, 12);
  Build(EFFECT_STAR_LOOP, 0, 0, {});
  ASSERT_EQ(Layer(0).mColors.size(), 12u);
  for (const Vireo::Color& c : Layer(0).mColors) {
    // The channels of one colour are consecutive numbers, with red between 23 and 25. The check
    // fails if a recipe takes red from one rect and green from another.
    EXPECT_TRUE(c.red >= 23 && c.red <= 25 && c.green == c.red + 1 && c.blue == c.red + 2 && c.alpha == c.red + 3);
  }
}

TEST_F(EffectRecipes, CloudCountsFollowTheWidth) {
  Hook().SetInt(194, 40);  // lower width bound
  Hook().SetInt(192, 44);  // upper
  Hook().SetInt(197, 10);
  Hook().SetInt(196, 20);
  Hook().SetFPoint(270, {4, 9});
  Hook().SetFPoint(258, {8, 9});
  struct Case {
    int width, count;
    double spreadX, spreadY;
  };
  // Between the bounds the values are interpolated: width 41 is a quarter of the way from 40 to
  // 44, so the count is 10 + 10/4 = 12 in whole numbers and the horizontal spread 4 + 4/4 = 5.
  // Widths of 10 and 90 lie outside and take the values of the nearer bound.
  for (const Case& c :
       {Case{41, 12, 5, 0}, Case{40, 10, 4, 9}, Case{10, 10, 4, 9}, Case{44, 20, 8, 9}, Case{90, 20, 8, 9}}) {
    Build(EFFECT_MG1_CLOUD_TRAIL, 0, 0, {100, c.width, &mObjects.target});
    EXPECT_EQ(Layer(0).mMaxParticles, c.count) << c.width;
    EXPECT_EQ(Layer(0).mSpreadX, c.spreadX) << c.width;
    EXPECT_EQ(Layer(0).mSpreadY, c.spreadY) << c.width;
  }
}

TEST_F(EffectRecipes, CloudBurstColoursAreHalvesShuffled) {
  Hook().SetInt(194, 0);
  Hook().SetInt(192, 1);
  Hook().SetInt(191, 7);  // the upper count
  Hook().SetArray(477, std::vector<Vireo::Rect>{{0, 10, 50, 0}, {0, 90, 60, 0}});
  // The width 5 is above the upper bound of 1, so the count is the upper one, 7. The first value,
  // 200, becomes the red of each colour.
  Build(EFFECT_MG1_CLOUD_BURST, 0, 0, {200, 5});
  const std::vector<Vireo::Color>& colors = Layer(0).mColors;
  ASSERT_EQ(colors.size(), 7u);
  int low = 0, high = 0;
  for (const Vireo::Color& c : colors) {
    EXPECT_EQ(c.red, 200);
    EXPECT_EQ(c.alpha, -1);
    if (c.green >= 10 && c.green < 25 && c.blue == 50) ++low;
    if (c.green > 75 && c.green <= 90 && c.blue == 60) ++high;
  }
  // Half of 7 in whole numbers is 3, so the odd entry goes to the upper half.
  EXPECT_EQ(low, 3);
  EXPECT_EQ(high, 4);
  // The order of draws: one per entry, then the shuffle.
  crt::srand(1);
  std::vector<Vireo::Color> expected;
  for (int i = 0; i < 7; ++i) {
    const int r = crt::rand() % 15;
    expected.emplace_back(200, i < 3 ? 10 + r : 90 - r, i < 3 ? 50 : 60, -1);
  }
  // The shuffle swaps entry i with one from 0 to i and starts at 1, so 7 colours take 6 draws
  // after the 7 for the values.
  for (std::size_t i = 1; i < expected.size(); ++i) std::swap(expected[i], expected[crt::rand() % (i + 1)]);
  crt::srand(1);
  Build(EFFECT_MG1_CLOUD_BURST, 0, 0, {200, 5});
  EXPECT_EQ(Layer(0).mColors, expected);
}

TEST_F(EffectRecipes, KeyedCloudColoursDrawLastValueFirst) {
  Hook().SetInt(194, 0);
  Hook().SetInt(192, 1);
  Hook().SetInt(191, 4);
  Hook().SetArray(294, std::vector<Vireo::Rect>{{0, 0, 0, 0}, {10, 20, 30, 0}});     // lower
  Hook().SetArray(293, std::vector<Vireo::Rect>{{0, 0, 0, 0}, {110, 120, 130, 0}});  // upper
  Hook().SetArray(295, std::vector<Vireo::Rect>{{0, 0, 0, 0}, {5, 6, 7, 0}});        // reach
  crt::srand(9);
  std::vector<Vireo::Color> expected;
  for (int i = 0; i < 4; ++i) {
    // Separate declarators are evaluated from left to right, which fixes the order of the draws.
    // Written as arguments of one call, their order would be up to the compiler.
    const int v3 = RandomInt(0, 7), v2 = RandomInt(0, 6), v1 = RandomInt(0, 5);
    // The first half goes up from the lower colour, the second goes down from the upper one, each
    // channel by at most its own reach.
    expected.emplace_back(i < 2 ? Vireo::Color(10 + v1, 20 + v2, 30 + v3, -1)
                                : Vireo::Color(110 - v1, 120 - v2, 130 - v3, -1));
  }
  for (std::size_t i = 1; i < expected.size(); ++i) std::swap(expected[i], expected[crt::rand() % (i + 1)]);
  crt::srand(9);
  // Key 361 reads entry 1 of the three arrays, since 360 is taken off. Entry 0 holds zeros, so an
  // index off by one would show.
  Build(EFFECT_MG1_CLOUD_BURST, 0, 0, {361, 5});
  EXPECT_EQ(Layer(0).mColors, expected);
  // A key past the arrays reads no colour.
  Build(EFFECT_MG1_CLOUD_BURST, 0, 0, {360 + 50, 5});
  for (const Vireo::Color& c : Layer(0).mColors) EXPECT_LE(c.red, 0);
}

TEST_F(EffectRecipes, PlantCloudPointsAreDrawnInOrderThenShuffled) {
  Hook().SetInt(206, 8);
  Hook().SetFPoint(318, {30, 10});
  Hook().SetFloat(244, 200);
  crt::srand(3);
  std::vector<Vireo::FPoint> expected;
  // The upper edge lies twice the point's y above the floor: 200 - 2 * 10 = 180.
  const double x = 400, top = 200 - 2 * 10.0;
  // Three quarters of the 8 points fill a box from 370 to 430 across, and x is drawn before y. The
  // bounds for y go in with the larger first, just as the recipe passes them.
  for (int i = 0; i < 6; ++i) {
    const int px = RandomInt(370, 430);
    const int py = RandomInt(200, static_cast<int>(top));
    expected.emplace_back(px, py);
  }
  // The last quarter forms a dome on the box: the angle fixes x, and y is drawn between the edge
  // and the arc above it. At 90 degrees x is 400 and y lies between 180 and 150.
  for (int i = 0; i < 2; ++i) {
    const int d = RandomInt(0, 180);
    // The positions are compared exactly, so this value of pi must have the same digits as the
    // recipe's.
    const double a = d * 3.14159265359 / 180.0;
    const int py = RandomInt(static_cast<int>(top), static_cast<int>(top - std::sin(a) * 30));
    expected.emplace_back(std::cos(a) * 30 + x, py);
  }
  for (std::size_t i = 1; i < expected.size(); ++i) std::swap(expected[i], expected[crt::rand() % (i + 1)]);
  crt::srand(3);
  Build(EFFECT_PLANT_CLOUDS, x, 0, {0});
  EXPECT_EQ(Layer(0).mPositions, expected);
}

TEST_F(EffectRecipes, FireworkScalesAreDrawnSlotBySlot) {
  Hook().SetInt(258, 3);
  Hook().SetArray(637, std::vector<float>{1, 2});
  Hook().SetArray(638, std::vector<float>{3, 4});
  Hook().SetArray(639, std::vector<float>{5, 6});
  // These scales come from the game's own generator and not from crt::rand, so the replay stands
  // in for that one, and the state is set just before the build.
  GameRandomReplay replay;
  std::vector<Vireo::FPoint> starts, mids, ends;
  for (int i = 0; i < 3; ++i) {
    // One slot takes its start, middle and end scale before the next slot begins: draws 1 to 3
    // belong to slot 0, 4 to 6 to slot 1. Each scale serves both axes.
    const float s1 = replay.Next(1, 2), s2 = replay.Next(3, 4), s3 = replay.Next(5, 6);
    starts.emplace_back(s1, s1);
    mids.emplace_back(s2, s2);
    ends.emplace_back(s3, s3);
  }
  GameRandomState() = 1;
  Build(EFFECT_FIREWORKS, 0, 0, {});
  // The third firework layer holds the very first nine draws, so the lists are not drawn afresh
  // for each layer before it.
  EXPECT_EQ(Layer(2).mScaleStarts, starts);
  EXPECT_EQ(Layer(2).mScaleMids, mids);
  EXPECT_EQ(Layer(2).mScaleEnds, ends);
  // The plain fourth layer must not inherit the scale lists of the fireworks, but it does keep
  // their spin.
  EXPECT_TRUE(Layer(3).mScaleStarts.empty());
  EXPECT_EQ(Layer(3).mSpinMin, 498.25);  // kept across the reset
}

TEST_F(EffectRecipes, FireworkListsReadInsideTheirArrays) {
  Hook().SetArray(671, std::vector<std::int32_t>{10, 50, 90});
  Hook().SetArray(670, std::vector<Vireo::FPoint>{{1, 2}});  // shorter than its keys
  Build(EFFECT_FIREWORKS, 0, 0, {});
  auto* f = dynamic_cast<CLayerFireworks*>(mEffect->mLayers[0]);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->mSpeedKeys, (std::vector<int>{10, 50, 90}));
  // The keys decide the length. Keys without a point of their own get (0, 0) in place of a read
  // past the end of the array.
  EXPECT_EQ(f->mSpeedByIndex, (std::vector<Vireo::FPoint>{{1, 2}, {0, 0}, {0, 0}}));
}

TEST_F(EffectRecipes, HiddenObjectTrailBySize) {
  Hook().SetInt(185, 20);
  Hook().SetInt(184, 60);
  Hook().SetFloat(225, 1);
  Hook().SetFloat(224, 5);
  struct Case {
    int object, w, h;
    float rate;
    double spreadX, spreadY;
  };
  // Sizes from 20 to 60 map to rates from 1 to 5, so width 40 is halfway and gives 3, and 90 is
  // held at 5. The spread is half the picture in the usual case; object 93 takes a sixth, 30 a
  // quarter, 64 the full width, and 60 doubles the rate from 3 to 6.
  for (const Case& c : {Case{12, 10, 20, 1, 5, 10}, Case{12, 40, 30, 3, 20, 15}, Case{12, 90, 30, 5, 45, 15},
                        Case{93, 60, 36, 2, 10, 6}, Case{30, 40, 20, 3, 10, 5}, Case{64, 40, 20, 3, 40, 5},
                        Case{60, 40, 20, 6, 20, 10}}) {
    CMG1Ingredient o(c.object);
    o.mWidth = c.w;
    o.mHeight = c.h;
    Build(EFFECT_MG1_INGREDIENT_TRAIL, 0, 0, {static_cast<CBaseClass*>(&o)});
    EXPECT_FLOAT_EQ(Layer(0).mEmitRate, c.rate) << c.object << " " << c.w;
    EXPECT_EQ(Layer(0).mSpreadX, c.spreadX) << c.object;
    EXPECT_EQ(Layer(0).mSpreadY, c.spreadY) << c.object;
    // The effect follows the local object, so it has to go before the object does at the end of
    // this pass.
    mEffect.reset();
  }
}

TEST_F(EffectRecipes, SliceTrailRateByItsPointCount) {
  Hook().SetInt(226, 3);
  Hook().SetInt(225, 7);
  Hook().SetFloat(274, 1.25f);
  Hook().SetFloat(273, 9.25f);
  const auto points = [](int n) { return std::vector<Vireo::FPoint>(static_cast<std::size_t>(n), {1, 1}); };
  // From 3 to 7 points the rate rises from 1.25 to 9.25: 5 points are halfway, 1.25 + 8/2 = 5.25.
  // Fewer or more points keep the rate of the nearer bound.
  for (const auto& [n, rate] :
       std::vector<std::pair<int, float>>{{2, 1.25f}, {3, 1.25f}, {5, 5.25f}, {7, 9.25f}, {8, 9.25f}}) {
    Build(EFFECT_SLICE_TRAIL, 0, 0, {points(n), points(1), &mObjects.target});
    EXPECT_EQ(Layer(0).mEmitRate, rate) << n;
    // The first list only supplies the number of particles here; the positions come from the
    // second.
    EXPECT_EQ(Layer(1).mMaxParticles, n);
    EXPECT_EQ(Layer(1).mPositions.size(), 1u);
  }
  Hook().SetInt(225, 3);  // equal bounds: no division by zero
  Build(EFFECT_SLICE_TRAIL, 0, 0, {points(3), points(1), &mObjects.target});
  EXPECT_EQ(Layer(0).mEmitRate, 1.25f);
}

TEST_F(EffectRecipes, ColourTablesAreSharedByAType) {
  Hook().SetArray(571, std::vector<Vireo::Rect>{{1, 2, 3, 4}, {11, 12, 13, 14}});
  Hook().SetArray(572, std::vector<Vireo::Rect>{{5, 6, 7, 8}, {15, 16, 17, 18}});
  // Kept apart from mEffect so that this effect is still alive when Build makes the next one of
  // its type.
  std::unique_ptr<CEffect> first(CreateEffectFromRecipe(EFFECT_MONEY_SPARKLE_TRAIL, 0, 0, {0, &mObjects.target}));
  // This points into a table that belongs to the type and not to the effect. Building another
  // variant rewrites the table, so effects already running change colour as well.
  const Vireo::Color* range = first->mLayers[0]->mDesc->mColorRange;
  EXPECT_EQ(range[0], Vireo::Color(1, 2, 3, 4));
  Build(EFFECT_MONEY_SPARKLE_TRAIL, 0, 0, {1, &mObjects.target});
  EXPECT_EQ(range[0], Vireo::Color(11, 12, 13, 14));  // the older effect's later particles
  EXPECT_EQ(range[1], Vireo::Color(15, 16, 17, 18));
  EXPECT_EQ(Layer(0).mColorRange, range);
  Build(EFFECT_MONEY_SPARKLE_TRAIL, 0, 0, {9, &mObjects.target});  // past the arrays: no colour
  EXPECT_EQ(range[0], Vireo::Color(0, 0, 0, 0));
}

TEST_F(EffectRecipes, ListedPointsTakeColoursOnlyFromTheirArray) {
  Hook().SetArray(444, std::vector<Vireo::FPoint>{{1, 1}, {2, 2}, {3, 3}});
  Hook().SetArray(442, std::vector<Vireo::Rect>{{9, 9, 9, 9}});
  Build(EFFECT_MENU_STARS, 0, 0, {});
  EXPECT_EQ(Layer(0).mMaxParticles, 3);
  // The points set the number of particles and of colours. The two points without a colour entry
  // get zeros.
  EXPECT_EQ(Layer(0).mColors, (std::vector<Vireo::Color>{{9, 9, 9, 9}, {0, 0, 0, 0}, {0, 0, 0, 0}}));
}

TEST_F(EffectRecipes, TriplePictureReadsItsRowsInside) {
  Hook().SetArray(598, std::vector<Vireo::Rect>{{1, 2, 3, 4}});  // one entry where three are read
  Build(EFFECT_TRIPLE, 10, 20, {0, &mObjects.target});
  // Each layer takes one row as its single colour. Row 0 exists; row 2 is missing and reads as
  // zeros, while the layer's position is still set.
  EXPECT_EQ(Layer(0).mColors, (std::vector<Vireo::Color>{{1, 2, 3, 4}}));
  EXPECT_EQ(Layer(2).mColors, (std::vector<Vireo::Color>{{0, 0, 0, 0}}));
  EXPECT_EQ(Layer(2).mPositionX, 10 + 441.25);
  // A variant that does not exist leaves the descriptor at its defaults: no colours, and a
  // position of 0 that does not even include the effect's x of 10.
  Build(EFFECT_TRIPLE, 10, 20, {7, &mObjects.target});
  EXPECT_TRUE(Layer(0).mColors.empty());
  EXPECT_EQ(Layer(0).mPositionX, 0);
}

TEST_F(EffectRecipes, PointerFieldsOnlyToArraysThatHoldThem) {
  // The fields tested here are bare pointers without a length, so code that reads them later
  // cannot notice a short array. The recipe has to check type and size first and leave null when
  // either does not fit.
  Hook().SetArray(500, std::vector<Vireo::Rect>{{1, 1, 1, 1}});  // one colour of two
  Hook().SetArray(503, std::vector<float>{1, 2});                // two scale times of three
  Hook().SetArray(504, std::vector<float>{1, 2, 3, 4});          // floats, not points
  Build(EFFECT_MONEY_GAIN, 0, 0, {0, 0});
  EXPECT_EQ(Layer(0).mColorRange, nullptr);
  EXPECT_EQ(Layer(0).mScaleTimes, nullptr);
  EXPECT_EQ(Layer(0).mScalesX, nullptr);  // the animation needs all three
  EXPECT_EQ(Layer(0).mScalesY, nullptr);
  EXPECT_EQ(Layer(0).mDriftRange, nullptr);
}

}  // namespace
}  // namespace effects_test
