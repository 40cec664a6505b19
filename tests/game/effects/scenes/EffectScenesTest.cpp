// Seeded scenes of every draw mode and layer variant, drawn into the
// display's draw surface at 32 and at 16 bits: the frame checksums at fixed
// updates are the same on every run. Each scene's last frame is presented
// and captured from the window into the test's screenshot folder (under a
// real X server too: the CTest "effect_scenes_xvfb").

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/resources/ImageLib.h"
#include "framework/swtri/DrawTriangleList.h"
#include "game/effects/CEffect.h"
#include "game/effects/CLayerFireworks.h"
#include "game/effects/CLayerFireworks1.h"
#include "game/effects/CLayerMG1Bubble.h"
#include "game/effects/CLayerMoneyClick.h"
#include "game/effects/CLayerSin.h"
#include "game/effects/EffectDrawRandom.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EmitterDesc.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ParamTestHook.h"
#include "platform/win32/CRuntimeRandom.h"
#include "tests/framework/directx/DisplayFixture.h"

namespace effects_test {
namespace {

namespace fs = std::filesystem;
using Vireo::test::DisplayFixture;
using Vireo::test::TestWindow;

// A font that writes each character as a filled cell in the current colour.
class BlockFont : public Vireo::Font {
 public:
  // The ascent matches the 10 pixels that DrawString goes up from the baseline, so the cells fill
  // the height the font reports above it.
  BlockFont() {
    mHeight = 12;
    mAscent = 10;
  }
  // The advance is the one DrawString uses: "+25" measures 30 pixels.
  int StringWidth(const std::wstring& text) override { return 10 * static_cast<int>(text.size()); }
  void DrawString(Vireo::Graphics* g, int x, int y, const std::wstring& text, const Vireo::Color& color,
                  const Vireo::Rect&) override {
    g->SetColor(color);
    for (std::size_t i = 0; i < text.size(); ++i) g->FillRect(x + 10 * static_cast<int>(i), y - 10, 8, 10);
  }
  Vireo::Font* Duplicate() override { return new BlockFont(*this); }
};

// A soft round dot of the given size, rows cells high.
Vireo::MemoryImage* MakeDot(int size, int rows) {
  // The caller owns the returned image; the fixture puts it straight into a unique_ptr.
  auto* image = new Vireo::MemoryImage();
  image->Create(size, size * rows);
  for (int r = 0; r < rows; ++r)
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Adding 0.5 measures from pixel centres. With size 24, columns 11 and 12 give -0.5 and
        // 0.5, so the dot is symmetric.
        const double dx = x - size / 2.0 + 0.5, dy = y - size / 2.0 + 0.5;
        // d is 1 at the rim, and the last factor shrinks the dot from cell to cell: in cell 3 it
        // is 1.9, so a radius of 12 becomes about 6.3. Each cel thus looks different, and a change
        // of cel changes the frame.
        const double d = std::sqrt(dx * dx + dy * dy) / (size / 2.0) * (1 + 0.3 * r);
        // Fades with the square of the distance: half way out, alpha is 255 * 0.75 = 191. Beyond
        // the rim it is set to 0, as the formula would go negative there and spoil the shifted
        // value.
        const int a = d >= 1 ? 0 : static_cast<int>(255 * (1 - d * d));
        image->GetBits()[(r * size + y) * size + x] = (static_cast<std::uint32_t>(a) << 24) | 0xFFFFFF;
      }
  // Rows come first, then columns. A size of 24 with 4 rows is a picture of 24 x 96 with square
  // cels.
  image->SetCelGrid(rows, 1);
  image->BitsChanged();
  return image;
}

// A named way to build one effect. The name also becomes part of the screenshot's file name, so
// two scenes must not share one.
struct Scene {
  const char* name;
  // Called anew for each run, so it must return a fresh effect each time. The images and the font
  // belong to the fixture and are only borrowed.
  std::function<CEffect*(Vireo::Image* dot, Vireo::Image* cells, Vireo::Font* font)> build;
};

// The descriptors refer to these arrays by pointer, so they live at namespace scope and outlast
// every descriptor made from them.
const Vireo::Color kWarm[2] = {Vireo::Color(180, 60, 20), Vireo::Color(255, 220, 120)};
// Goes with mColorMode 2 and not with the default mode: these are not red, green and blue values,
// as the 359 already shows.
const Vireo::Color kHues[2] = {Vireo::Color(0, 60, 100), Vireo::Color(359, 100, 100)};
const Vireo::FPoint kDrift[2] = {{0.5, 0.5}, {2.5, 2.5}};

// The common starting point of all scenes: each takes this descriptor and overrides a few fields,
// so a change here alters every scene's frames.
EmitterDesc Burst(Vireo::Image* dot, int mode) {
  EmitterDesc d;
  d.mImage = dot;
  // The same point that Run passes to AddEffect, the middle of the 1024 x 768 frame.
  d.mPositionX = 512, d.mPositionY = 384;
  d.mMaxParticles = 300;
  d.mEmitRate = 5;
  d.mAngleMin = 0, d.mAngleMax = 360;
  d.mSpeedMin = 0.01, d.mSpeedMax = 0.05;
  d.mDriftRange = kDrift;
  d.mSpinMin = -0.05, d.mSpinMax = 0.05;
  d.mSpreadX = d.mSpreadY = 20;
  d.mColorRange = kWarm;
  d.mLifeMin = 20, d.mLifeMax = 60;
  d.mFadeInMin = 5, d.mFadeInMax = 10;
  d.mFadeOutMin = 20, d.mFadeOutMax = 40;
  d.mDrawMode = mode;
  // Modes 1, 3 and 5 are drawn additively, the even ones, the text's 6 among them, are not.
  d.mAdditive = mode % 2 == 1;
  d.mScaleMin = 0.5, d.mScaleMax = 2;
  return d;
}

CEffect* Plain(int mode, Vireo::Image* dot) {
  auto* e = new CEffect(GetEffectManager().NextId());
  // No layer object is passed, unlike in the scenes that bring their own layer class.
  e->AddLayer(Burst(dot, mode));
  e->SetLooping();
  return e;
}

std::vector<Scene> Scenes() {
  std::vector<Scene> scenes;
  for (int mode = 0; mode <= 5; ++mode) {
    // A scene keeps only the pointer to its name, which is fine for string literals. The list
    // needs an entry for each mode of the loop.
    static const char* names[] = {"mode0", "mode1", "mode2", "mode3", "mode4", "mode5"};
    // The mode is captured by value, as the function is called long after the loop variable is
    // gone.
    scenes.push_back(
        {names[mode], [mode](Vireo::Image* dot, Vireo::Image*, Vireo::Font*) { return Plain(mode, dot); }});
  }
  scenes.push_back({"mode6_text", [](Vireo::Image* dot, Vireo::Image*, Vireo::Font* font) {
                      auto* e = new CEffect(GetEffectManager().NextId());
                      EmitterDesc d = Burst(dot, 6);
                      // Far fewer particles than the 300 of Burst, each one now a whole text
                      // rather than a dot.
                      d.mMaxParticles = 30;
                      d.mText = L"+25";
                      d.mFont = font;
                      e->AddLayer(d);
                      e->SetLooping();
                      return e;
                    }});
  scenes.push_back({"sin", [](Vireo::Image* dot, Vireo::Image*, Vireo::Font*) {
                      auto* e = new CEffect(GetEffectManager().NextId());
                      EmitterDesc d = Burst(dot, 4);
                      // Takes away the drift range that Burst set, so the sideways movement in
                      // this scene is left to the wave settings below.
                      d.mDriftRange = nullptr;
                      d.mColorMode = 2;
                      d.mColorRange = kHues;
                      d.mWaveFreqX = 0.05, d.mWaveAmpX = 1, d.mWaveFreqY = 0.05, d.mWaveAmpY = 1;
                      auto* layer = new CLayerSin(Vireo::FRect(0.2, 4, 3, 0), Vireo::FRect(0.2, 4, 3, 0));
                      layer->mCircular = true;
                      e->AddLayer(d, layer);
                      e->SetLooping();
                      return e;
                    }});
  scenes.push_back({"money_click", [](Vireo::Image* dot, Vireo::Image*, Vireo::Font*) {
                      auto* e = new CEffect(GetEffectManager().NextId());
                      // This layer reads parameter array 499, so the scene depends on the
                      // fixture's SetUp having laid it down.
                      e->AddLayer(Burst(dot, 4), new CLayerMoneyClick());
                      e->SetLooping();
                      return e;
                    }});
  for (bool trails : {false, true}) {
    scenes.push_back({trails ? "fireworks1" : "fireworks", [trails](Vireo::Image* dot, Vireo::Image*, Vireo::Font*) {
                        auto* e = new CEffect(GetEffectManager().NextId());
                        EmitterDesc d = Burst(dot, 4);
                        d.mDriftRange = nullptr;
                        d.mEmitRate = 100;
                        d.mMaxParticles = 200;
                        // Equal ends turn the random range into one fixed value, the same for all
                        // particles.
                        d.mGravityMin = d.mGravityMax = 0.002;
                        d.mColorMode = 2;
                        d.mColorRange = kHues;
                        CLayerFireworks* layer = trails ? new CLayerFireworks1() : new CLayerFireworks();
                        // The keys and the entries in the next line belong together, three of
                        // each; the same goes for the drift times and scales after them. A key
                        // added to one list needs its partner in the other.
                        layer->mSpeedKeys = {0, 50, 100};
                        layer->mSpeedByIndex = {{1, 1}, {4, 4}, {2, 2}};
                        layer->mDriftTimes = {0, 0.5f, 1};
                        layer->mDriftScales = {100, 60, 10};
                        if (trails) {
                          // The cast is valid because trails being true is exactly the case in
                          // which a CLayerFireworks1 was created above.
                          auto* f1 = static_cast<CLayerFireworks1*>(layer);
                          f1->SetTrailInterval(3);
                          f1->mTrailScaleStartX = f1->mTrailScaleStartY = 0.8;
                          f1->mTrailScaleEndX = f1->mTrailScaleEndY = 0.2;
                          f1->mGravityStart = 0.3f;
                          f1->mTrailFallStart = 0.2f;
                        }
                        e->AddLayer(d, layer);
                        e->SetLooping();
                        return e;
                      }});
  }
  scenes.push_back({"bubbles", [](Vireo::Image*, Vireo::Image* cells, Vireo::Font*) {
                      auto* e = new CEffect(GetEffectManager().NextId());
                      // Uses the picture with four cels instead of the single dot, so that the
                      // frame pause set below has cels to step through.
                      EmitterDesc d = Burst(cells, 4);
                      d.mScaleMin = 0.5, d.mScaleMax = 1.5;
                      d.mFramePauseMin = 0.2, d.mFramePauseMax = 0.5;
                      d.mMaxParticles = 60;
                      // The layer is given the effect it belongs to, so the effect has to exist
                      // before the layer is built.
                      e->AddLayer(d, new CLayerMG1Bubble(e, 0.004f, 2, 0));
                      e->SetLooping();
                      return e;
                    }});
  return scenes;
}

class EffectScenes : public DisplayFixture {
 protected:
  // The transformed draws go through the software triangle rasteriser, as
  // the application installs it at start-up.
  void SetUp() override {
    DisplayFixture::SetUp();
    Vireo::InitTriangleRasterTable();
    GetParams().GetTestHook().SetArray(499, std::vector<float>{0.2f, 0.6f, 1.0f});  // the money click's flicker
  }
  void TearDown() override {
    // The parameters are shared by the whole program, so array 499 is taken back here and does not
    // reach the tests that follow.
    GetParams().GetTestHook().Reset();
    DisplayFixture::TearDown();
  }

  static std::uint64_t Checksum(const std::vector<std::uint32_t>& pixels) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t p : pixels) h = (h ^ p) * 1099511628211ull;
    return h;
  }

  // The checksums of the scene's frames at updates 20, 60 and 150 (or
  // before, once the effect is gone).
  std::vector<std::uint64_t> Run(const Scene& scene, bool capture, const std::string& shotName) {
    GameRandomState() = 1;
    crt::srand(1);
    SeedEffectDrawRandom(1);
    EffectManager& m = GetEffectManager();
    m.RemoveAll();
    // The function captures by reference, scene included, so it must not be called once Run has
    // returned; that is why the factory is set back to null at the end.
    m.SetFactory([&](int, double, double, const EffectArgs&) { return scene.build(mDot.get(), mCells.get(), &mFont); });
    // The factory ignores the type, so every scene runs under the same one. Only layer 0 is drawn
    // below; an effect that ended up elsewhere would leave bare background, and the check that the
    // first two frames differ would fail.
    EXPECT_NE(m.AddEffect(39, 512, 384), -1);
    Vireo::DDImage* screen = Display().GetScreenImage();
    std::vector<std::uint64_t> sums;
    for (int update = 1; update <= 150; ++update) {
      m.UpdateF(1.0f);
      if (update != 20 && update != 60 && update != 150) continue;
      Vireo::Graphics g(screen);
      g.mIs3D = true;
      g.SetColor(Vireo::Color(16, 16, 32));
      g.FillRect(0, 0, 1024, 768);
      m.DrawLayer(&g, 0, -1);
      sums.push_back(Checksum(SurfacePixels(Display().mDrawSurface)));
    }
    // The draw surface still holds the frame of update 150. All checksums are taken by now, so
    // presenting cannot change them.
    if (capture) Capture(shotName);
    m.RemoveAll();
    m.SetFactory(nullptr);
    return sums;
  }

  void Capture(const std::string& name) {
    // A failed assertion leaves only this helper; Run still goes on to clear the manager and the
    // factory.
    ASSERT_TRUE(Display().Redraw(nullptr)) << Display().mErrorString;
    std::vector<std::uint32_t> shot;
    int w = 0, h = 0;
    // A window that cannot be read back means no screenshot, not a failed test.
    if (!DDrawCaptureWindow(TestWindow(), &shot, &w, &h) || w <= 0) return;
    const char* out = std::getenv("VIREO_TEST_OUTPUT");
    const fs::path folder = fs::path(out ? out : fs::temp_directory_path().string()) / "effect-scenes";
    fs::create_directories(folder);
    ImageLib::Image image;
    ASSERT_TRUE(image.Allocate(w, h));
    std::copy(shot.begin(), shot.end(), image.bits);
    EXPECT_TRUE(ImageLib::WritePNGImage((folder / (name + ".png")).string(), &image));
  }

  // Declared with the fixture, so both pictures outlive every effect that Run builds from them.
  std::unique_ptr<Vireo::MemoryImage> mDot{MakeDot(24, 1)};
  std::unique_ptr<Vireo::MemoryImage> mCells{MakeDot(24, 4)};
  BlockFont mFont;
};

TEST_F(EffectScenes, FrameChecksumsAreTheSameOnEveryRunAt32And16Bits) {
  const DDrawFormat formats[] = {DDrawFormat::X8R8G8B8, DDrawFormat::R5G6B5};
  for (DDrawFormat format : formats) {
    const std::string bits = format == DDrawFormat::R5G6B5 ? "16" : "32";
    DDrawSetDesktopFormat(format);
    ASSERT_EQ(Display().Init(TestWindow(), true), 0) << Display().mErrorString;
    for (const Scene& scene : Scenes()) {
      SCOPED_TRACE(bits + " bits, " + scene.name);
      const std::vector<std::uint64_t> first = Run(scene, false, "");
      const std::vector<std::uint64_t> second = Run(scene, true, std::string(scene.name) + "_" + bits);
      // Has to be an ASSERT, as the lines below index entries 0 to 2.
      ASSERT_EQ(first.size(), 3u);
      EXPECT_EQ(first, second);
      // Something was drawn: the frames differ from one another.
      EXPECT_NE(first[0], first[1]);
      // The sums are printed but not compared with stored ones: the test proves that frames
      // repeat, not that they have a particular look.
      std::printf("%s bits %-12s %016llx %016llx %016llx\n", bits.c_str(), scene.name,
                  static_cast<unsigned long long>(first[0]), static_cast<unsigned long long>(first[1]),
                  static_cast<unsigned long long>(first[2]));
    }
    // Drops the display set up for this format, so the next pass initialises a new one with the
    // other pixel format.
    display.reset();
  }
}

}  // namespace
}  // namespace effects_test
