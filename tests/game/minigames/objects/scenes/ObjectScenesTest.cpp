// The kitchen of mini-game 1 from the sample installation (its parameter
// file, pictures and the cloud's font), drawn into the display's draw
// surface the game's 3D way: hidden objects with their shadows and masks, a
// request whose letters fly in, and a found object that flies with its trail
// and sinks into the cauldron. The frames are the same on every run; two are
// presented, captured from the window and written as screenshots
// (object-scenes/request-flying-in.png and object-sinking.png; under a real X
// server too: "mg1_object_scenes_xvfb").

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/FontHost.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "framework/swtri/DrawTriangleList.h"
#include "game/effects/EffectDrawRandom.h"
#include "game/effects/EffectManager.h"
#include "game/minigames/CMG1DialogCloud.h"
#include "game/minigames/CMG1Ingredient.h"
#include "game/minigames/MG1Manager.h"
#include "game/recipes/EffectFactory.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"
#include "platform/win32/CRuntimeRandom.h"
#include "tests/framework/directx/DisplayFixture.h"
#include "tests/game/minigames/SceneTestSupport.h"
#include "tools/metawriter/MetaSource.h"

namespace mg1_scenes {
namespace {

namespace fs = std::filesystem;
using Vireo::test::DisplayFixture;
using Vireo::test::TestWindow;

constexpr int kTarget = 46;  // a slot with a shadow and a mask in the sample

// Turns the sample installation's parameters, pictures and font into the game's own globals, then
// plays one scripted scene through Run, which draws with Draw and records with Take. The
// parameters, resource variables, effect manager and mini-game manager live outside the fixture
// and would outlast a test, so SetUp fills them and TearDown empties them again. mPictures owns
// the images, while the resource variables hold only bare pointers to them.
class ObjectScenes : public DisplayFixture {
 protected:
  void SetUp() override {
#if !defined(VIREO_SAMPLE_DIR) || !defined(VIREO_SAMPLE_SOURCES)
    GTEST_SKIP() << "the sample installation is not built";
#else
    DisplayFixture::SetUp();
    Vireo::InitTriangleRasterTable();
    // The readable parameter source is parsed, written to the binary form in memory and loaded
    // from those bytes, so the scene runs on the sample's own values without needing a built
    // parameter file.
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
      // rfind with a start position of 0 can match only at the beginning, so this keeps names that
      // start with one of the two prefixes.
      if (name.rfind("IMAGE_EFFECT_", 0) != 0 && name.rfind("IMAGE_MG1_", 0) != 0) continue;
      // Dropping the six characters of "IMAGE_" and lowering the rest gives the file name:
      // IMAGE_MG1_BUBBLE_01 becomes mg1_bubble_01.png.
      std::string file = name.substr(6);
      for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      auto image = LoadPicture(fs::path(VIREO_SAMPLE_DIR) / "images" / (file + ".png"));
      // A picture that can't be loaded is passed over and its variable is not bound, which is why
      // Draw tests the background before using it.
      if (!image) continue;
      // The bubble is a sheet of four rows and one column. The grid has to be set by hand because
      // the loaded picture is bound here without reading the resource table's grids.
      if (name == "IMAGE_MG1_BUBBLE_01") image->SetCelGrid(4, 1);
      *static_cast<Vireo::Image**>(GetResourceRefById(id)) = image.get();
      // Moving the owner into the map leaves the image at the same address, so the pointer just
      // stored in the resource variable stays valid.
      mPictures[id] = std::move(image);
    }
    mFont = std::make_unique<Vireo::ImageFont>(&mFontHost, (fs::path(VIREO_SAMPLE_DIR) / "fonts" / "ho.txt").string());
    FONT_HO = mFont.get();
    GetEffectManager().SetFactory(&CreateEffectFromRecipe);
#endif
  }
  // GoogleTest runs this even when SetUp ended early in a failed assertion. Going through
  // mPictures clears just the variables that were bound, and does so before the images themselves
  // are destroyed with the fixture.
  void TearDown() override {
    for (const auto& [id, image] : mPictures) ClearResourceVariable(id);
    FONT_HO = nullptr;
    GetEffectManager().RemoveAll();
    GetEffectManager().SetFactory(nullptr);
    GetMG1Manager() = MG1Manager();
    GetParams().Clear();
    DisplayFixture::TearDown();
  }

  struct Frame {
    std::uint64_t sum = 0;
    std::vector<std::uint32_t> shot;
    int w = 0, h = 0;
  };

  // Paints one frame from back to front, with the effect layers slotted between the objects, the
  // found object and the cloud. The found object must not be null: it is skipped in the loop by
  // address and then drawn on its own.
  void Draw(const std::vector<std::unique_ptr<CMG1Ingredient>>& objects, CMG1Ingredient* found,
            CMG1DialogCloud& cloud) {
    Vireo::Graphics g(Display().GetScreenImage());
    g.mIs3D = true;
    if (IMAGE_MG1_BACKGROUND) g.DrawImage(IMAGE_MG1_BACKGROUND, 0, 0);
    EffectManager& effects = GetEffectManager();
    effects.DrawLayer(&g, 2, -1);
    // Walking the vector backwards draws its first object last, so where two objects overlap the
    // earlier one lies on top.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
      if (it->get() != found) (*it)->Draw(&g);
    effects.DrawLayer(&g, 3, -1);
    found->Draw(&g);  // found objects are drawn in front
    effects.DrawLayer(&g, 4, -1);
    cloud.Draw(&g);
  }

  Frame Take(const std::vector<std::unique_ptr<CMG1Ingredient>>& objects, CMG1Ingredient* found, CMG1DialogCloud& cloud,
             bool capture) {
    Draw(objects, found, cloud);
    Frame f;
    // The sum is taken from the draw surface before anything is presented, so neither the window
    // nor the capture can influence the comparison between runs.
    f.sum = Checksum(SurfacePixels(Display().mDrawSurface));
    if (capture) {
      EXPECT_TRUE(Display().Redraw(nullptr)) << Display().mErrorString;
      // A capture that fails only sets the width to 0, which makes Write leave out the screenshot.
      // The test still passes or fails on the checksums.
      if (!DDrawCaptureWindow(TestWindow(), &f.shot, &f.w, &f.h)) f.w = 0;
    }
    return f;
  }

  // The scene from the start: the request's letters at update 30 and the
  // found object a few updates into its sinking.
  std::vector<Frame> Run(bool capture) {
    // Three separate random sources feed the scene, and each is put back to 1. Without that, the
    // second run would continue the first one's sequences and its checksums could differ.
    GameRandomState() = 1;
    crt::srand(1);
    SeedEffectDrawRandom(1);
    GetEffectManager().RemoveAll();
    GetMG1Manager() = MG1Manager();
    // Set after the manager is replaced by a fresh one, since the assignment above would overwrite
    // it.
    GetMG1Manager().mNumber = 3;
    const GameParams& params = GetParams();
    std::vector<std::unique_ptr<CMG1Ingredient>> objects;
    CMG1Ingredient* found = nullptr;
    // Takes the even slots from 0 to 94, but leaves out 46 and puts it in the place of slot 2. The
    // target therefore appears once, as the second of 47 objects, and most of the others are drawn
    // over or under it in a fixed order.
    for (int slot = 0; slot < 95; slot += 2) {
      if (slot == kTarget) continue;
      auto o = std::make_unique<CMG1Ingredient>(slot == 2 ? kTarget : slot);
      // The bare pointer survives the vector's growth, because only the owning pointers move, not
      // the objects.
      if (slot == 2) found = o.get();
      o->LoadImages();
      objects.push_back(std::move(o));
    }
    found->mRequested = found->mIsTarget = true;
    CMG1DialogCloud cloud;
    cloud.SetPosition(Vireo::Point(512, 250));
    // These four lines and the static one after them get the indices 0 to 4 that SetLineText uses
    // below, so the order of the calls matters.
    for (int i = 0; i < 4; ++i) cloud.AddLine(L"");
    cloud.AddStaticLine(L"0/0", 0, 0);
    const std::wstring name = params.GetArrayElement<std::wstring>(692, kTarget);
    cloud.SetLineText(0, name + L" (2)");
    cloud.SetLineText(3, L"2");
    cloud.SetLineText(4, std::to_wstring(params.GetArrayElement<int>(322, kTarget)));

    std::vector<Frame> frames;
    bool sinkingShot = false;
    int sinkingSteps = 0;
    for (int update = 1; update <= 400 && !sinkingShot; ++update) {
      cloud.Update();
      cloud.UpdateF(1.0f);
      for (auto& o : objects) {
        o->Update();
        o->UpdateF(1.0f);
      }
      GetEffectManager().UpdateF(1.0f);
      // Update 30 lies before the click at update 60, while the request's letters are still
      // flying.
      if (update == 30) frames.push_back(Take(objects, found, cloud, capture));
      if (update == 60) {
        // By now the letters must have settled, or the cloud would still refuse input and the find
        // would come too early.
        EXPECT_TRUE(cloud.AllowsInput());
        found->OnMouseDown();
        EXPECT_EQ(found->GetState(), CMG1Ingredient::STATE_FOUND);
        cloud.SetLineText(3, L"1");
        for (CloudGlyph& g : cloud.GetLine(0).mGlyphs) g.mState = CloudGlyph::UPDATING;
      }
      // The counter rises only once mLanded holds, because && stops at the first false operand.
      // The frame is therefore taken on the third update that sees the object landed, whichever
      // update that is.
      if (found->mLanded && ++sinkingSteps == 3) {
        EXPECT_TRUE(found->mEntering);
        frames.push_back(Take(objects, found, cloud, capture));
        sinkingShot = true;
      }
    }
    EXPECT_TRUE(sinkingShot);
    // The effects go while the objects they may point to still exist; the objects are destroyed on
    // return.
    GetEffectManager().RemoveAll();
    return frames;
  }

  static void Write(const Frame& f, const std::string& file) {
    if (f.w < 1024 || f.h < 768) return;
    ImageLib::Image image;
    ASSERT_TRUE(image.Allocate(1024, 768));
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1024; ++x)
        image.bits[y * 1024 + x] = f.shot[static_cast<std::size_t>(y) * f.w + x] | 0xFF000000u;
    const char* out = std::getenv("VIREO_TEST_OUTPUT");
    const fs::path folder = fs::path(out ? out : fs::temp_directory_path().string()) / "object-scenes";
    fs::create_directories(folder);
    EXPECT_TRUE(ImageLib::WritePNGImage((folder / file).string(), &image));
  }

  std::map<int, std::unique_ptr<Vireo::MemoryImage>> mPictures;
  SampleFontHost mFontHost;
  // Declared after mFontHost so that it is destroyed first, as it was built with a pointer to that
  // host.
  std::unique_ptr<Vireo::ImageFont> mFont;
};

TEST_F(ObjectScenes, ARequestFliesInAndAFoundObjectSinksTheSameOnEveryRun) {
  DDrawSetDesktopFormat(DDrawFormat::X8R8G8B8);
  ASSERT_EQ(Display().Init(TestWindow(), true), 0) << Display().mErrorString;
  ASSERT_NE(FONT_HO, nullptr);
  EXPECT_GT(FONT_HO->StringWidth(L"Spoon"), 0);
  const std::vector<Frame> first = Run(false);
  const std::vector<Frame> second = Run(true);
  // Run returns fewer frames if the object never lands, so the sizes are asserted before the
  // frames are indexed.
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(first[0].sum, second[0].sum);
  EXPECT_EQ(first[1].sum, second[1].sum);
  // Two blank or frozen frames would also match from run to run; this check shows that the picture
  // really changed between the two moments.
  EXPECT_NE(first[0].sum, first[1].sum);
  Write(second[0], "request-flying-in.png");
  Write(second[1], "object-sinking.png");
}

}  // namespace
}  // namespace mg1_scenes
