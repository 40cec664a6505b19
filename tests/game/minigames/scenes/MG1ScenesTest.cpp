// Mini-game 1's whole scene from the sample installation (its parameter
// file, pictures and fonts), run by its manager and drawn into the display's
// draw surface the game's 3D way: a request whose letters fly in, the bottle
// floating over the cauldron and the final game's door with its whirlwind.
// The frames are the same on every run; they are presented, captured from
// the window and written as screenshots (mg1-scenes/*.png; under a real X
// server too: "mg1_scenes_xvfb").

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
#include "game/minigames/CMG1FillingBottle.h"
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

// One moment of the scene. The sum is always filled; the pixels and their size only when
// capturing, and a width of 0 means there is no picture to write.
struct Frame {
  std::uint64_t sum = 0;
  std::vector<std::uint32_t> shot;
  int w = 0, h = 0;
};

// Binds the whole set of sample pictures and both fonts, then lets the real manager play the
// mini-game: Run drives it with Tick until it reaches a given state, and Take draws and records it
// there. The manager is a global, so each Start is paired with a Clear, and TearDown clears it
// once more in case a test stopped half way.
class MG1Scenes : public DisplayFixture {
 protected:
  void SetUp() override {
#if !defined(VIREO_SAMPLE_DIR) || !defined(VIREO_SAMPLE_SOURCES)
    GTEST_SKIP() << "the sample installation is not built";
#else
    DisplayFixture::SetUp();
    Vireo::InitTriangleRasterTable();
    std::ifstream in(fs::path(VIREO_SAMPLE_SOURCES) / "meta.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    MetaSource::Table table;
    std::string error;
    ASSERT_TRUE(MetaSource::Parse(text, &table, &error)) << error;
    const std::vector<std::uint8_t> bytes = MetaSource::Write(table);
    ASSERT_TRUE(GetParams().LoadFromBytes(bytes.data(), bytes.size(), &error)) << error;
    // The pictures, with the cel grids of the resource table.
    struct Grid {
      int rows, cols;
    };
    std::map<int, Grid> grids;
// The table included next is a list of RESOURCE rows. With this definition each row becomes an
// assignment that files its rows and columns under the resource's id; the other columns are
// ignored.
#define RESOURCE(name, kind, group, file, width, height, rows, cols, flags) grids[name##_ID] = Grid{rows, cols};
#include "game/services/ResourceTable.inc"
    for (int id = 0; id < RESOURCE_ID_MAX; ++id) {
      const ResourceInfo* info = GetResourceInfo(id);
      if (!info || info->kind != ResourceKind::Image) continue;
      // Unlike a filter by prefix, this takes every image resource and relies on each name
      // beginning with the six characters "IMAGE_".
      std::string file = std::string(info->name).substr(6);
      for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      auto image = LoadPicture(fs::path(VIREO_SAMPLE_DIR) / "images" / (file + ".png"));
      if (!image) continue;
      // The grid comes from the table, so sheets with several cels are cut as they are in the
      // game. An id without a row would get a grid of 0 by 0 from operator[].
      image->SetCelGrid(grids[id].rows, grids[id].cols);
      *static_cast<Vireo::Image**>(GetResourceRefById(id)) = image.get();
      mPictures[id] = std::move(image);
    }
    mHo = std::make_unique<Vireo::ImageFont>(&mFontHost, (fs::path(VIREO_SAMPLE_DIR) / "fonts" / "ho.txt").string());
    mText =
        std::make_unique<Vireo::ImageFont>(&mFontHost, (fs::path(VIREO_SAMPLE_DIR) / "fonts" / "text.txt").string());
    FONT_HO = mHo.get();
    FONT_TEXT = mText.get();
    GetEffectManager().SetFactory(&CreateEffectFromRecipe);
#endif
  }
  void TearDown() override {
    // The manager lets go of its scene first, while the pictures, fonts and parameters it was
    // built from are still there.
    GetMG1Manager().Clear();
    GetMG1Manager() = MG1Manager();
    for (const auto& [id, image] : mPictures) ClearResourceVariable(id);
    FONT_HO = nullptr;
    FONT_TEXT = nullptr;
    GetEffectManager().RemoveAll();
    GetEffectManager().SetFactory(nullptr);
    GetParams().Clear();
    DisplayFixture::TearDown();
  }

  Frame Take(MG1Manager& m, bool capture) {
    {
      // The inner block ends the life of the Graphics before the surface's pixels are read.
      Vireo::Graphics g(Display().GetScreenImage());
      g.mIs3D = true;
      m.Draw(&g);
    }
    Frame f;
    f.sum = Checksum(SurfacePixels(Display().mDrawSurface));
    if (capture) {
      EXPECT_TRUE(Display().Redraw(nullptr)) << Display().mErrorString;
      if (!DDrawCaptureWindow(TestWindow(), &f.shot, &f.w, &f.h)) f.w = 0;
    }
    return f;
  }

  // One update of the game at a step of 1. The effects are advanced separately because the
  // manager's own update does not stand in for theirs here; the waits in Run are counted in these
  // ticks.
  void Tick(MG1Manager& m) {
    m.Update();
    m.UpdateF(1.0f);
    GetEffectManager().UpdateF(1.0f);
  }

  // Number 3 to a request in flight and on to the floating bottle; the
  // final number to its door.
  std::vector<Frame> Run(bool capture) {
    // Both runs start from the same seeds, no effects and a fresh manager; anything carried over
    // would show up as a different checksum.
    GameRandomState() = 1;
    crt::srand(1);
    SeedEffectDrawRandom(1);
    GetEffectManager().RemoveAll();
    GetMG1Manager() = MG1Manager();
    MG1Manager& m = GetMG1Manager();
    std::vector<Frame> frames;
    m.Start(nullptr, 3);
    // Counted across all the loops below, so the limits of 20,000, 40,000, 60,000 and 80,000 are
    // totals and not lengths of single phases. They turn a state that is never reached into a
    // failed check instead of an endless loop.
    int updates = 0;
    // The intro's story lines run out (clicks shorten them).
    while (m.mState != 1 && updates++ < 20000) {
      Tick(m);
      // Only every 40th update clicks, at a fixed rhythm, so the clicks fall on the same updates
      // in both runs.
      if (updates % 40 == 0) m.MouseDown(0, 0, 1);
    }
    EXPECT_EQ(m.mState, 1);
    // The first request's letters half way in.
    for (int i = 0; i < 20; ++i) Tick(m);
    // Confirms that 20 updates are still within the flight: the cloud refuses input until the
    // letters have arrived.
    EXPECT_FALSE(m.mDialogCloud->AllowsInput());
    frames.push_back(Take(m, capture));
    // Every target found at once, the landing, the closing text, the bottle.
    for (int s = 0; s < m.SlotCount(); ++s)
      if (CMG1Ingredient* o = m.SlotObject(s); o && o->mIsTarget) o->mFound = true;
    // The targets were marked as found directly, with no click, so no single find should be left
    // waiting.
    m.mPendingFind = false;
    while (m.mState != 4 && updates++ < 40000) {
      Tick(m);
      // Clicks are sent only in state 6; the other states on the way to 4 run without input.
      if (m.mState == 6 && updates % 40 == 0) m.MouseDown(0, 0, 1);
    }
    EXPECT_EQ(m.mState, 4);
    while (m.mBottle->mBottleState != CMG1FillingBottle::FLOATING && updates++ < 60000) Tick(m);
    // Lets the bottle float for 45 updates, so the picture shows it under way and not at the
    // instant its state changes.
    for (int i = 0; i < 45; ++i) Tick(m);
    frames.push_back(Take(m, capture));
    // Ends the first game before the second Start, which reuses the same manager.
    m.Clear();

    // The final game's number is read from the parameters and so follows the sample's data. This
    // time no clicks are sent on the way to state 4.
    m.Start(nullptr, GetParams().GetInt(109));
    for (int s = 0; s < m.SlotCount(); ++s)
      if (CMG1Ingredient* o = m.SlotObject(s); o && o->mIsTarget) o->mFound = true;
    while (m.mState != 4 && updates++ < 80000) Tick(m);
    EXPECT_EQ(m.mState, 4);
    // State 4 is only the beginning of the ending; 300 more updates give the door and its
    // whirlwind time to appear.
    for (int i = 0; i < 300; ++i) Tick(m);
    frames.push_back(Take(m, capture));
    m.Clear();
    return frames;
  }

  static void Write(const Frame& f, const std::string& file) {
    // After a failed capture the width is 0, so no file is written. A larger capture is cut to its
    // upper left 1024 by 768 pixels.
    if (f.w < 1024 || f.h < 768) return;
    ImageLib::Image image;
    ASSERT_TRUE(image.Allocate(1024, 768));
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1024; ++x)
        image.bits[y * 1024 + x] = f.shot[static_cast<std::size_t>(y) * f.w + x] | 0xFF000000u;
    // Without the variable, the pictures go to the system's temporary folder.
    const char* out = std::getenv("VIREO_TEST_OUTPUT");
    const fs::path folder = fs::path(out ? out : fs::temp_directory_path().string()) / "mg1-scenes";
    fs::create_directories(folder);
    EXPECT_TRUE(ImageLib::WritePNGImage((folder / file).string(), &image));
  }

  std::map<int, std::unique_ptr<Vireo::MemoryImage>> mPictures;
  SampleFontHost mFontHost;
  // Both fonts were built with a pointer to mFontHost, so they are declared after it and destroyed
  // before it.
  std::unique_ptr<Vireo::ImageFont> mHo, mText;
};

// Plays the scene twice, the second time with presenting and capturing. Equal sums therefore show
// two things: the seeds fix the whole scene, and presenting it does not disturb it.
TEST_F(MG1Scenes, ARequestFliesInTheBottleFloatsAndTheDoorOpensTheSameOnEveryRun) {
  DDrawSetDesktopFormat(DDrawFormat::X8R8G8B8);
  ASSERT_EQ(Display().Init(TestWindow(), true), 0) << Display().mErrorString;
  const std::vector<Frame> first = Run(false);
  const std::vector<Frame> second = Run(true);
  // Asserted, not just expected, because the lines below index three frames.
  ASSERT_EQ(first.size(), 3u);
  ASSERT_EQ(second.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(first[i].sum, second[i].sum) << i;
  EXPECT_NE(first[0].sum, first[1].sum);
  Write(second[0], "request-flying-in.png");
  Write(second[1], "floating-bottle.png");
  Write(second[2], "door.png");
}

}  // namespace
}  // namespace mg1_scenes
