// Mini-game 1's busiest frame drawn on the software Direct3D device (the
// kitchen with every object the sample places, the flames, the bubbles and
// two found objects flying with their trails) against the same frame's draw
// calls replayed through SDL2's software renderer (same pictures, colours and
// blend modes), interleaved in one run; the table gives SDL's time over
// ours. A third case times the frame's update steps alone (an update and a
// fractional update of the manager and the effects), to be held to a tenth
// of the frame.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/common/RatioReporter.h"
#include "bench/support/DrawCallReplay.h"
#include "bench/support/GameFrameScene.h"
#include "bench/support/ReplayBenchmarks.h"
#include "bench/support/Software3DScreen.h"
#include "framework/directx/DDImage.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/swtri/DrawTriangleList.h"
#include "game/app/GameApp.h"
#include "game/effects/EffectDrawRandom.h"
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

namespace {

using Vireo::Bench::DrawCallRecorder;
using Vireo::Bench::DrawCallReplay;

class FixedFont : public Vireo::Font {
 public:
  FixedFont() {
    mAscent = 12;
    mHeight = 16;
  }
  int StringWidth(const std::wstring& text) override { return 9 * static_cast<int>(text.size()); }
  void DrawString(Vireo::Graphics*, int, int, const std::wstring&, const Vireo::Color&, const Vireo::Rect&) override {}
  Vireo::Font* Duplicate() override { return new FixedFont(*this); }
};

struct Scene {
  GameApp app;  // owns the display: its pictures take textures on the device
  Vireo::Bench::Software3DScreen device;
  Vireo::Image* screen = nullptr;
  std::vector<std::unique_ptr<Vireo::MemoryImage>> pictures;
  FixedFont font;
  std::unique_ptr<DrawCallRecorder> recorder;
  std::unique_ptr<DrawCallReplay> replay;
  bool ready = false;

  void Paint(int id, const std::string& kind, const std::string& flags, int width, int height, int rows, int cols) {
    if (kind != "IMAGE" || width <= 0 || height <= 0) return;
    const bool shaped = flags != "PLAIN";
    const int w = width / cols, h = height / rows;
    auto image = std::make_unique<Vireo::MemoryImage>(&app);
    image->Create(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const double dx = (x % w + 0.5) / w - 0.5, dy = (y % h + 0.5) / h - 0.5;
        const bool inside = !shaped || dx * dx + dy * dy < 0.25;
        image->GetBits()[y * width + x] =
            inside ? 0xFF000000u | static_cast<std::uint32_t>((x * 3) & 255) << 16 | ((y * 5) & 255) << 8 | 0x90 : 0u;
      }
    image->SetCelGrid(rows, cols);
    image->BitsChanged();
    *static_cast<Vireo::Image**>(GetResourceRefById(id)) = image.get();
    pictures.push_back(std::move(image));
  }

  Scene() {
    if (!Vireo::Bench::StartGameScreen(app, device)) return;
    screen = device.Screen();
    ParamTestHook& hook = GetParams().GetTestHook();
    hook.SetArray(307, std::vector<std::int32_t>(7, 95));  // every slot the lists allow
    std::string error;
    if (!Vireo::Bench::LoadSampleParams(VIREO_SAMPLE_SOURCES, &error)) return;
#define RESOURCE(name, kind, group, file, width, height, rows, cols, flags) \
  Paint(name##_ID, #kind, #flags, width, height, rows, cols);
#include "game/services/ResourceTable.inc"
    FONT_TEXT = FONT_HO = &font;
    GetEffectManager().SetFactory(&CreateEffectFromRecipe);
    Begin();
    recorder = std::make_unique<DrawCallRecorder>(screen);
    Draw(recorder.get());
    replay = std::make_unique<DrawCallReplay>(recorder->Calls());
    ready = replay->Ready() && replay->Count() > 0;
    // The screen holds the captured frame now: the replay must draw the same.
    if (ready) Vireo::Bench::PrintLikeness("MG1Frame3D", device.Pixels(), replay.get());
  }

  // The search under way with two finds in flight and their trails.
  void Begin() {
    crt::srand(1);
    GameRandomState() = 1;
    SeedEffectDrawRandom(1);
    GetEffectManager().RemoveAll();
    MG1Manager& m = GetMG1Manager();
    m.Clear();
    m.Start(nullptr, 3);
    for (int i = 0; i < 20000 && m.mState != 1; ++i) {
      Step();
      if (i % 40 == 0) m.MouseDown(0, 0, 1);
    }
    int flying = 0;
    for (int s = 0; s < m.SlotCount() && flying < 2; ++s) {
      CMG1Ingredient* o = m.SlotObject(s);
      if (!o || !o->mIsTarget || o->mFound) continue;
      o->mRequested = true;
      o->OnMouseDown();
      ++flying;
    }
    for (int i = 0; i < 15; ++i) Step();
  }

  void Step() {
    MG1Manager& m = GetMG1Manager();
    m.Update();
    m.UpdateF(1.67f);
    GetEffectManager().UpdateF(1.67f);
  }

  void Draw(Vireo::Image* through = nullptr) {
    Vireo::Bench::DrawFrame3D(through ? through : screen, device, [](Vireo::Graphics* g) { GetMG1Manager().Draw(g); });
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void Ours(benchmark::State& state) {
  Scene& s = TheScene();
  if (!Vireo::Bench::SceneReady(state, s.ready)) return;
  for (auto _ : state) s.Draw();
}

void SDLReplay(benchmark::State& state) {
  Scene& s = TheScene();
  Vireo::Bench::TimeReplay(state, s.ready, s.replay.get());
}

// The update steps of the frame; the scene starts again (untimed) before the
// flights land, so every timed step is one of the busy frame.
void Updates(benchmark::State& state) {
  Scene& s = TheScene();
  if (!Vireo::Bench::SceneReady(state, s.ready)) return;
  int steps = 0;
  for (auto _ : state) {
    s.Step();
    if (++steps == 30) {
      state.PauseTiming();
      s.Begin();
      steps = 0;
      state.ResumeTiming();
    }
  }
}

std::string Figure(const std::string&, const Vireo::Bench::Measure& ours) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f frames/s", 1.0 / ours.seconds);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark((std::string("MG1Frame3D/") + Vireo::Bench::RatioReporter::kOurs).c_str(), Ours)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("MG1Frame3D/sdl_replay", SDLReplay)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("MG1Updates/steps", Updates)->Unit(benchmark::kMicrosecond);
  Vireo::Bench::RatioReporter reporter(Figure);
  return Vireo::Bench::RunBenchmarks(argc, argv, reporter);
}
