// Bad input for mini-game 1's dialog cloud and hidden objects on their own:
// 200 seeded draws of the parameters they read (0, -1, 10^9, NaN or the
// sample's value; arrays emptied or cut short) and of their pictures and font
// left unbound, each run for 1,000 updates with requests, finds, clicks,
// rebuilds and draws, the effects built by their recipes: nothing crashes,
// hangs or reads outside an array (the sanitizer build checks the last).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>

#include "framework/graphics/FontHost.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "game/effects/EffectManager.h"
#include "game/minigames/CMG1DialogCloud.h"
#include "game/minigames/CMG1Ingredient.h"
#include "game/minigames/MG1Manager.h"
#include "game/recipes/EffectFactory.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ParamTestHook.h"
#include "game/services/ResourceId.h"
#include "platform/win32/CRuntimeRandom.h"
#include "tests/game/support/ParamChaos.h"
#include "tools/metawriter/MetaSource.h"

namespace mg1_scenes {
namespace {

namespace fs = std::filesystem;
using alembra::test::ParamChaos;

// 36 of these take ordinary slots and the last four take slots from 95 up; see Run.
constexpr int kObjects = 40;

// Loads the undamaged sample once per test, then lets each seed damage it through the parameters'
// test hook. Binding is kept apart from loading: SetUp only fills mPictures and mFont, and Bind
// points the game's variables at them again for each seed. The globals touched on the way are put
// back in TearDown.
class ObjectsChaos : public ::testing::Test {
 protected:
  void SetUp() override {
#if !defined(VIREO_SAMPLE_DIR) || !defined(VIREO_SAMPLE_SOURCES)
    GTEST_SKIP() << "the sample installation is not built";
#else
    std::ifstream in(fs::path(VIREO_SAMPLE_SOURCES) / "meta.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    MetaSource::Table table;
    std::string error;
    ASSERT_TRUE(MetaSource::Parse(text, &table, &error)) << error;
    const std::vector<std::uint8_t> bytes = MetaSource::Write(table);
    ASSERT_TRUE(GetParams().LoadFromBytes(bytes.data(), bytes.size(), &error)) << error;
    for (int id = 0; id < RESOURCE_ID_MAX; ++id) {
      const ResourceInfo* info = GetResourceInfo(id);
      if (!info || info->kind != ResourceKind::Image) continue;
      const std::string name = info->name;
      // Only object and mask pictures are loaded. Others, such as the background and the effects'
      // pictures, are not bound by this fixture, so the code also runs without them.
      if (name.rfind("IMAGE_MG1_OBJ", 0) != 0 && name.rfind("IMAGE_MG1_MASK", 0) != 0) continue;
      std::string file = name.substr(6);
      for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::unique_ptr<ImageLib::Image> loaded(
          ImageLib::LoadImageFile((fs::path(VIREO_SAMPLE_DIR) / "images" / (file + ".png")).string()));
      if (!loaded) continue;
      auto image = std::make_unique<Vireo::MemoryImage>();
      image->Create(loaded->width, loaded->height);
      // The pixels are copied because the loaded picture is freed at the end of this pass.
      // BitsChanged follows the direct write, so that the image takes notice of its new contents.
      std::copy(loaded->bits, loaded->bits + loaded->width * loaded->height, image->GetBits());
      image->BitsChanged();
      mPictures[id] = std::move(image);
    }
    mFont = std::make_unique<Vireo::ImageFont>(&mFontHost, (fs::path(VIREO_SAMPLE_DIR) / "fonts" / "ho.txt").string());
    GetEffectManager().SetFactory(&CreateEffectFromRecipe);
#endif
  }
  void TearDown() override {
    GetEffectManager().RemoveAll();
    GetEffectManager().SetFactory(nullptr);
    for (const auto& [id, image] : mPictures) ClearResourceVariable(id);
    FONT_HO = nullptr;
    // The hook's damage is dropped before the parameters are cleared, so it does not reach the
    // tests that follow.
    GetParams().GetTestHook().Reset();
    GetParams().Clear();
    GetMG1Manager() = MG1Manager();
  }
  // The pictures and the font bound again, less those the draw left unbound.
  void Bind() {
    // An earlier seed may have cleared some of these variables, so all are bound afresh. Clearing
    // the chosen ones has to come last; the other way round, this loop would bind them again.
    for (const auto& [id, image] : mPictures) *static_cast<Vireo::Image**>(GetResourceRefById(id)) = image.get();
    FONT_HO = mFont.get();
    GetParams().GetTestHook().ClearUnboundResources();
  }

  // One run: a cloud naming requests and counting finds, objects clicked,
  // flown, rebuilt and drawn.
  void Run(std::uint32_t seed) {
    // All of the run's randomness comes from the seed: this generator, the C runtime's and the
    // game's own. The same seed with the same damage therefore repeats the same steps.
    std::mt19937 rng(seed);
    // Each call uses up numbers from rng, so adding, removing or reordering calls changes what
    // every seed does from that point on.
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    crt::srand(seed);
    GameRandomState() = seed;
    GetEffectManager().RemoveAll();
    GetMG1Manager() = MG1Manager();
    GetMG1Manager().mNumber = chance(0.2) ? 7 : 3;
    std::vector<std::unique_ptr<CMG1Ingredient>> objects;
    for (int i = 0; i < kObjects; ++i) {
      // Objects 0 to 35 take the even slots 0 to 70. For the last four, i % 8 is 4 to 7, which
      // gives slots 99 to 102; these use the constructor with a second argument, drawn from 0 to
      // 94.
      const int slot = i < kObjects - 4 ? i * 2 : 95 + i % 8;
      objects.push_back(slot < 95 ? std::make_unique<CMG1Ingredient>(slot)
                                  : std::make_unique<CMG1Ingredient>(slot, static_cast<int>(rng() % 95)));
      objects.back()->LoadImages();
    }
    CMG1DialogCloud cloud;
    cloud.SetPosition(Vireo::Point(512, 250));
    for (int i = 0; i < 4; ++i) cloud.AddLine(L"");
    cloud.AddStaticLine(L"0/0", 0, 0);
    // Much smaller than the scene. The cloud's position (512, 250) lies outside its 256 by 192
    // pixels, so drawing beyond the image's edges is exercised too.
    auto target = std::make_unique<Vireo::MemoryImage>();
    target->Create(256, 192);
    // Covers an empty text, a lone space, names with and without a count, and a closing bracket
    // that has no opening one.
    const std::wstring names[] = {L"", L" ", L"Ladle", L"Hourglass (2)", L"Spoon (12)", L"x)", L"Moonstone"};
    int kind = 0;
    for (int update = 0; update < 1000; ++update) {
      if (chance(0.02)) {
        cloud.SetLineText(static_cast<int>(rng() % 3), names[rng() % std::size(names)]);
        cloud.SetLineText(3, std::to_wstring(static_cast<int>(rng() % 4)));
        cloud.SetLineText(4, std::to_wstring(++kind));
      }
      if (chance(0.02)) {
        cloud.SetLineText(3, std::to_wstring(static_cast<int>(rng() % 3)));
        // Marks the glyphs as updating whatever state they are in, including letters that are
        // still on their way.
        for (int line = 0; line < 3; ++line)
          for (CloudGlyph& g : cloud.GetLine(line).mGlyphs) g.mState = CloudGlyph::UPDATING;
      }
      if (chance(0.01)) cloud.GetLine(static_cast<int>(rng() % 3)).mShown = chance(0.5);
      // Drawn on each update, even if none of the actions below happens to use it.
      CMG1Ingredient& o = *objects[rng() % objects.size()];
      if (chance(0.05)) {
        o.mRequested = o.mIsTarget = true;
        // One time in ten the object is already marked as found when the click arrives.
        o.mFound = chance(0.1);
        if (chance(0.5)) {
          // This branch takes the full mouse path: the move stores the position, Update works out
          // the hover from it, and only then can the press count. The other branch calls the
          // handler directly and so skips the hover test.
          o.MouseEvent(static_cast<int>(o.mX), static_cast<int>(o.mY), 0, CBaseClass::MOUSE_MOVE);
          o.Update();
          o.MouseEvent(static_cast<int>(o.mX), static_cast<int>(o.mY), 1, CBaseClass::MOUSE_DOWN);
        } else {
          o.OnMouseDown();
        }
      }
      // About twice in 1,000 updates, the images of all objects are set up again, also for those
      // in flight.
      if (chance(0.002)) {
        for (auto& each : objects) each->SetupImages();
      }
      if (chance(0.01)) o.HideWithShadow();
      // The step varies from half an update to three, so the movements can't rely on landing on
      // exact values.
      const float dt = std::uniform_real_distribution<float>(0.5f, 3.0f)(rng);
      cloud.Update();
      cloud.UpdateF(dt);
      (void)cloud.AllowsInput();
      for (auto& each : objects) {
        each->Update();
        each->UpdateF(dt);
      }
      GetEffectManager().UpdateF(dt);
      // Draws at updates 49, 99 and so on to 999, which is 20 times a run; drawing each time would
      // cost far more.
      if (update % 50 == 49) {
        Vireo::Graphics g(target.get());
        for (auto& each : objects) each->Draw(&g);
        GetEffectManager().DrawLayer(&g, 2, -1);
        GetEffectManager().DrawLayer(&g, 4, -1);
        cloud.Draw(&g);
      }
    }
    // Effects may still point to this run's objects, so they are removed before the objects go out
    // of scope.
    GetEffectManager().RemoveAll();
  }

  std::map<int, std::unique_ptr<Vireo::MemoryImage>> mPictures;
  Vireo::FontHost mFontHost;
  std::unique_ptr<Vireo::ImageFont> mFont;
};

TEST_F(ObjectsChaos, DamagedParametersAndMissingPicturesWithRandomFindsAndClicks) {
  // Parameter numbers are listed by type, and the same number can stand in two lists: 117 is both
  // an int and a float here, as each type is numbered on its own.
  ParamChaos chaos;
  chaos.Ints({93, 94, 105, 107, 108, 109, 111, 113, 114, 117})
      .Floats({99, 100, 101, 115, 117, 123, 124, 125, 126})
      .Doubles({1})
      .Points({77, 81})
      .FPoints({36, 37, 38})
      .Rects({43})
      .Arrays(PARAM_INT, {292, 309, 310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 320, 322})
      .Arrays(PARAM_POINT, {291, 305})
      .Arrays(PARAM_BOOLEAN, {321})
      .Arrays(PARAM_FPOINT, {297})
      .Arrays(PARAM_FLOAT, {298})
      .Arrays(PARAM_RECT, {477})
      .Resources({FONT_HO_ID, IMAGE_MG1_OBJ001_ID, IMAGE_MG1_OBJ003_ID, IMAGE_MG1_OBJ005_ID, IMAGE_MG1_OBJ001S_ID,
                  IMAGE_MG1_OBJ003S_ID, IMAGE_MG1_OBJ096_ID, IMAGE_MG1_OBJ096S_ID, IMAGE_MG1_MASK_01_ID,
                  IMAGE_MG1_MASK_02_ID, IMAGE_MG1_MASK_03_ID, IMAGE_MG1_MASK_04_ID},
                 0.3);
  // Setting this variable runs just the seed it names, to repeat one failure. Text that is not a
  // number is read by strtoul as 0 and runs seed 0.
  const char* only = std::getenv("ALEMBRA_CHAOS_SEED");
  const std::uint32_t first = only ? static_cast<std::uint32_t>(std::strtoul(only, nullptr, 10)) : 1;
  const std::uint32_t last = only ? first : 200;
  for (std::uint32_t seed = first; seed <= last; ++seed) {
    ParamTestHook& hook = GetParams().GetTestHook();
    const std::string drawn = chaos.Draw(seed, hook);
    // A failed check anywhere in Run is reported with the seed and a description of its damage.
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + drawn);
    // The damage has to be in force before Bind, which ends by clearing the resources this seed
    // leaves unbound, and before Run builds objects from the parameters.
    hook.Apply();
    Bind();
    Run(seed);
  }
}

}  // namespace
}  // namespace mg1_scenes
