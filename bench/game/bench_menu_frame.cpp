// A frame of the main menu in credits mode with its star effect, drawn on
// the software Direct3D device as the game draws it in 3D (the background,
// the welcome line, the scene, the rising credits, the garland, the flame,
// the stars, the buttons and the Play streak of one captured moment) against
// the same frame's draw calls replayed through SDL2's software renderer (same
// pictures, colours and blend modes), interleaved in one run; and the frame's
// update steps alone (an update and a fractional update of the menu, its
// scene and the effects), which should stay within a tenth of the frame. The
// pictures (palettised as the game loads them) and parameters are the sample
// installation's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/common/RatioReporter.h"
#include "bench/support/DrawCallReplay.h"
#include "bench/support/ReplayBenchmarks.h"
#include "bench/support/SamplePicture.h"
#include "bench/support/Software3DScreen.h"
#include "framework/directx/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SysFont.h"
#include "framework/resources/ImageLib.h"
#include "framework/swtri/DrawTriangleList.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/effects/EffectDrawRandom.h"
#include "game/effects/EffectManager.h"
#include "game/screens/MainScreen.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"
#include "platform/win32/CRuntimeRandom.h"
#include "tools/metawriter/MetaSource.h"

namespace {

namespace fs = std::filesystem;
using Vireo::Bench::DrawCallRecorder;
using Vireo::Bench::DrawCallReplay;

// The sample's picture of an image resource: "images/" and its name without
// "IMAGE_", in small letters (the cat's eyes are two cels, one above the
// other), palettised as the game loads it.
std::unique_ptr<Vireo::MemoryImage> SamplePicture(GameApp* app, const std::string& name) {
  std::string file = name.substr(6);
  for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return Vireo::Bench::LoadSamplePicture(app, VIREO_SAMPLE_DIR, "images/" + file,
                                         name == "IMAGE_MAIN_CAT_EYES" ? 2 : 1);
}

struct Scene {
  GameApp app;
  Vireo::Bench::Software3DScreen device;
  Vireo::Image* screen = nullptr;
  std::map<int, std::unique_ptr<Vireo::MemoryImage>> pictures;
  std::unique_ptr<Vireo::Font> font;
  MainScreen* menu = nullptr;
  std::unique_ptr<DrawCallRecorder> recorder;
  std::unique_ptr<DrawCallReplay> replay;
  bool ready = false;
  bool moved = false;  // updates were timed since the captured moment
  static constexpr std::uint32_t kFrameSeed = 2;

  Scene() {
    app.mOnlyAllowOneCopyToRun = false;
    app.mWidth = 1024;
    app.mHeight = 768;
    if (!device.Start(&app)) return;
    screen = device.Screen();
    std::ifstream in(fs::path(VIREO_SAMPLE_SOURCES) / "meta.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    MetaSource::Table table;
    std::string error;
    if (!MetaSource::Parse(text, &table, &error)) return;
    const std::vector<std::uint8_t> bytes = MetaSource::Write(table);
    if (!GetParams().LoadFromBytes(bytes.data(), bytes.size(), &error)) return;
    for (int id = 0; id < RESOURCE_ID_MAX; ++id) {
      const ResourceInfo* info = GetResourceInfo(id);
      if (!info || info->kind != ResourceKind::Image) continue;
      const std::string name = info->name;
      if (name.rfind("IMAGE_MAIN_", 0) != 0 && name.rfind("IMAGE_LIGHT_", 0) != 0 &&
          name.rfind("IMAGE_EFFECT_", 0) != 0 && name != "IMAGE_MAP_FLAME_OVER")
        continue;
      std::unique_ptr<Vireo::MemoryImage> picture = SamplePicture(&app, name);
      if (!picture) continue;
      *static_cast<Vireo::Image**>(GetResourceRefById(id)) = picture.get();
      pictures[id] = std::move(picture);
    }
    font.reset(new Vireo::SysFont(&app, "Arial", 12, 0, false, false, false));
    FONT_TEXT = FONT_MAIN = font.get();

    PlayerProfile player;
    player.name = L"Player";
    GetProfileManager().profiles = {player};
    GetProfileManager().currentIndex = 0;
    Rewind();
    recorder = std::make_unique<DrawCallRecorder>(screen);
    Draw(recorder.get());
    replay = std::make_unique<DrawCallReplay>(recorder->Calls());
    ready = replay->Ready() && replay->Count() > 0 && GetEffectManager().GetCount() > 0;
    // The screen holds the captured frame now: the replay must draw the same.
    if (ready) Vireo::Bench::PrintLikeness("MenuCreditsFrame3D", device.Pixels(), replay.get());
  }

  // The menu made anew and run into the middle of the credits (the menu
  // shown, the characters gone, the stars all out), from the same seeds each
  // time: the captured moment.
  void Rewind() {
    if (menu) {
      app.mWidgetManager->RemoveWidget(menu);
      delete menu;
    }
    GameRandomState() = 1;
    crt::srand(1);
    SeedEffectDrawRandom(1);
    GetEffectManager().RemoveAll();
    menu = new MainScreen(&app);
    menu->mDecoration.Setup();
    menu->Resize(0, 0, 1024, 768);
    app.mWidgetManager->AddWidget(menu);  // the stars, at the last mouse position
    app.mWidgetManager->mLastMouseX = 512;
    app.mWidgetManager->mLastMouseY = 300;
    for (int i = 0; i < 8; ++i) GetEffectManager().AddEffect(29, 120 + 100 * i, 200 + 40 * (i % 3));
    MainScreen::sFirstDraw = false;
    menu->mDecoration.EnterCreditsMode();
    for (int i = 0; i < 401; ++i) Updates();
    moved = false;
  }

  void Updates() {
    menu->Update();
    menu->UpdateF(1.67f);
  }

  // The menu, its controls and its overlay drawn onto the device's screen
  // (or through the recorder to it), finished as the present finishes it.
  void Draw(Vireo::Image* through = nullptr) {
    SeedEffectDrawRandom(kFrameSeed);  // as the application seeds each frame: every draw the same
    Vireo::Graphics g(through ? through : screen);
    g.mIs3D = true;
    menu->Draw(&g);
    for (int id = MainScreen::PLAY_BUTTON; id <= MainScreen::LOGO; ++id) {
      Vireo::Widget* w = menu->Control(id);
      if (!w || !w->mVisible) continue;
      Vireo::Graphics child(g);
      child.Translate(w->mX, w->mY);
      w->Draw(&child);
    }
    menu->DrawOverlay(&g);
    device.Flush();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// The captured frame drawn again, as the replay draws it: with no updates
// between, both sides time the same picture.
void Ours(benchmark::State& state) {
  Scene& s = TheScene();
  if (!Vireo::Bench::SceneReady(state, s.ready)) return;
  if (s.moved) s.Rewind();  // untimed
  for (auto _ : state) s.Draw();
}

void SDLReplay(benchmark::State& state) {
  Scene& s = TheScene();
  Vireo::Bench::TimeReplay(state, s.ready, s.replay.get());
}

// The update steps of a frame alone (no reference: set against the frame).
void UpdatesOnly(benchmark::State& state) {
  Scene& s = TheScene();
  if (!Vireo::Bench::SceneReady(state, s.ready)) return;
  s.moved = true;
  for (auto _ : state) s.Updates();
}

std::string Figure(const std::string&, const Vireo::Bench::Measure& ours) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f frames/s", 1.0 / ours.seconds);
  return text;
}

// VIREO_REPLAY_PNG=<prefix>: both frames written as PNG files for a reader
// to compare ("<prefix>ours.png", "<prefix>sdl.png").
void WriteFrames(const char* prefix) {
  Scene& s = TheScene();
  if (!s.ready) return;
  if (s.moved) s.Rewind();
  s.Draw();
  ImageLib::Image image;
  if (!image.Allocate(DrawCallReplay::kWidth, DrawCallReplay::kHeight)) return;
  const std::vector<std::uint32_t> ours = s.device.Pixels();
  if (ours.size() != static_cast<std::size_t>(DrawCallReplay::kWidth) * DrawCallReplay::kHeight) return;
  std::copy(ours.begin(), ours.end(), image.bits);
  ImageLib::WritePNGImage(std::string(prefix) + "ours.png", &image);
  s.replay->Draw();
  std::copy(s.replay->Pixels(), s.replay->Pixels() + DrawCallReplay::kWidth * DrawCallReplay::kHeight, image.bits);
  ImageLib::WritePNGImage(std::string(prefix) + "sdl.png", &image);
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* prefix = std::getenv("VIREO_REPLAY_PNG")) WriteFrames(prefix);
  benchmark::RegisterBenchmark((std::string("MenuCreditsFrame3D/") + Vireo::Bench::RatioReporter::kOurs).c_str(), Ours)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("MenuCreditsFrame3D/sdl_replay", SDLReplay)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark((std::string("MenuUpdateSteps/") + Vireo::Bench::RatioReporter::kOurs).c_str(),
                               UpdatesOnly)
      ->Unit(benchmark::kMicrosecond);
  Vireo::Bench::RatioReporter reporter(Figure);
  return Vireo::Bench::RunBenchmarks(argc, argv, reporter);
}
