// The episode map's busiest frame drawn on the software Direct3D device:
// the caption leaving, a star flying with its trail, the 80 ring clouds and
// the swirl over a photo, with the sample's pictures and parameters; its
// updates and draw against the same frame's draw calls replayed through
// SDL2's software renderer (same pictures, colours and blend modes),
// interleaved in one run. The updates alone are measured too, to give their
// share of the frame. The table gives SDL's time over ours.

#include <benchmark/benchmark.h>

#include <cctype>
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
#include "bench/support/Software3DScreen.h"
#include "framework/directx/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SysFont.h"
#include "framework/resources/ImageLib.h"
#include "framework/swtri/DrawTriangleList.h"
#include "game/app/GameApp.h"
#include "game/bar/LevelManager.h"
#include "game/effects/EffectManager.h"
#include "game/recipes/EffectFactory.h"
#include "game/screens/MapScreen.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"
#include "tools/metawriter/MetaSource.h"

namespace {

namespace fs = std::filesystem;
using Vireo::Bench::DrawCallRecorder;
using Vireo::Bench::DrawCallReplay;

struct Scene {
  GameApp app;
  Vireo::Bench::Software3DScreen device;
  Vireo::Image* screen = nullptr;
  std::map<int, std::unique_ptr<Vireo::MemoryImage>> pictures;
  std::unique_ptr<Vireo::Font> font;
  MapScreen* map = nullptr;
  std::unique_ptr<DrawCallRecorder> recorder;
  std::unique_ptr<DrawCallReplay> replay;
  bool ready = false;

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
      const bool wanted = name.rfind("IMAGE_EFFECT_", 0) == 0 || name.rfind("IMAGE_MAP_", 0) == 0 ||
                          name.rfind("IMAGE_PHOTO_EP_", 0) == 0 || name == "IMAGE_STAR" || name == "IMAGE_BOTLE";
      if (!wanted) continue;
      std::string file = name.substr(6);
      for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::unique_ptr<ImageLib::Image> loaded(
          ImageLib::LoadImageFile((fs::path(VIREO_SAMPLE_DIR) / "images" / (file + ".png")).string()));
      if (!loaded) continue;
      auto image = std::make_unique<Vireo::MemoryImage>(&app);
      image->Create(loaded->width, loaded->height);
      std::copy(loaded->bits, loaded->bits + loaded->width * loaded->height, image->GetBits());
      image->BitsChanged();
      *static_cast<Vireo::Image**>(GetResourceRefById(id)) = image.get();
      pictures[id] = std::move(image);
    }
    if (IMAGE_MAP_FLAME) IMAGE_MAP_FLAME->SetCelGrid(4, 1);
    font.reset(new Vireo::SysFont(&app, "Arial", 22, 0, false, false, false));
    FONT_WIN = FONT_WIN_BOLD = FONT_HEADER = FONT_BUTTON = font.get();
    GetEffectManager().SetFactory(&CreateEffectFromRecipe);
    GetLevelManager().goalResult = 1;
    // Level 1 of episode 2 just reached: the swirl over photo 2, star 6 to fly.
    map = new MapScreen(&app);
    map->Setup(1, 2, MapScreen::kAfterLevel);
    map->Resize(0, 0, 1024, 768);
    for (int u = 0; u < 2000 && map->mStarFlightState != MapScreen::kFlying; ++u) Step();
    for (int u = 0; u < 30; ++u) Step();  // the star half-way, its trail grown
    Busiest();
    Frame();
    recorder = std::make_unique<DrawCallRecorder>(screen);
    Frame(recorder.get());
    replay = std::make_unique<DrawCallReplay>(recorder->Calls());
    ready = map->mStarFlightState == MapScreen::kFlying && replay->Ready() && replay->Count() > 0;
    // The screen holds the captured frame now: the replay must draw the same.
    if (ready) Vireo::Bench::PrintLikeness("MapFrame3D", device.Pixels(), replay.get());
  }
  ~Scene() {
    delete map;
    GetEffectManager().RemoveAll();
  }

  // The caption leaving over the flight (in the game it has just gone): its
  // letters put back into their flight away, and the flight held mid-way.
  void Busiest() {
    for (CaptionLetter& l : map->mLetters) {
      if (l.state == CaptionLetter::kHidden) {
        l.state = CaptionLetter::kLeaving;
        l.alpha = 200.0f;
        l.time = 10.0f;
        l.x = l.homeX;
        l.y = l.homeY;
      }
    }
    if (map->mFlightProgress >= 240.0f) {
      map->mFlightProgress = 90.0f;
      map->mFlightTravelled = 0.0f;
    }
    map->mShadeValue = 60.0f;
  }
  void Step() {
    map->Update();
    map->UpdateF(1.67f);
  }
  void Frame(Vireo::Image* through = nullptr) {
    Step();
    Busiest();
    {
      Vireo::Graphics g(through ? through : screen);
      g.mIs3D = true;
      map->Draw(&g);
    }
    device.Flush();  // as the present finishes the frame
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void Ours(benchmark::State& state) {
  Scene& s = TheScene();
  if (!Vireo::Bench::SceneReady(state, s.ready)) return;
  for (auto _ : state) s.Frame();
}

void SDLReplay(benchmark::State& state) {
  Scene& s = TheScene();
  Vireo::Bench::TimeReplay(state, s.ready, s.replay.get());
}

// The updates of the frame alone (the effects, swirl, clouds, caption and
// flight), for their share of the frame.
void Updates(benchmark::State& state) {
  Scene& s = TheScene();
  if (!Vireo::Bench::SceneReady(state, s.ready)) return;
  for (auto _ : state) {
    s.Step();
    s.Busiest();
  }
}

std::string Figure(const std::string&, const Vireo::Bench::Measure& ours) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f frames/s", 1.0 / ours.seconds);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark((std::string("MapFrame3D/") + Vireo::Bench::RatioReporter::kOurs).c_str(), Ours)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("MapFrame3D/sdl_replay", SDLReplay)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("MapFrameUpdates/only", Updates)->Unit(benchmark::kMicrosecond);
  Vireo::Bench::RatioReporter reporter(Figure);
  return Vireo::Bench::RunBenchmarks(argc, argv, reporter);
}
