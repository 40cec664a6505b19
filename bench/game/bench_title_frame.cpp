// One frame of the title and loading screen (an update, a fractional update
// that renders the glass's liquid again, and the draw of the background, the
// glass, the liquid and the progress line) against drawing the title's
// background picture alone, in the same run, onto the same 1024 x 768
// screen. The pictures are the sample's, palettised as the game loads them. Goal: at most 2 times the background's time
// (a ratio of 0.5 or more in the table).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/common/RatioReporter.h"
#include "bench/support/SamplePicture.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SysFont.h"
#include "game/app/GameApp.h"
#include "game/screens/TitleScreen.h"
#include "game/services/GameParams.h"
#include "game/services/ParamTestHook.h"
#include "game/services/ResourceId.h"

namespace {

struct Scene {
  GameApp app;
  std::unique_ptr<Vireo::MemoryImage> screen, bg, glass, substance, surface;
  std::unique_ptr<Vireo::Font> font;
  std::unique_ptr<TitleScreen> title;
  bool ready = false;

  Scene() {
    ParamTestHook& hook = GetParams().GetTestHook();
    hook.SetInt(66, 100);
    hook.SetInt(69, 680);
    hook.SetPoint(65, {0, 100});
    hook.SetFPoint(21, {512, 390});
    hook.SetFloat(67, 80);
    hook.SetFloat(174, 24);
    hook.SetRect(41, {70, 20, 110, 255});
    hook.SetString(39, L"Loading");
    screen = std::make_unique<Vireo::MemoryImage>(&app);
    screen->Create(1024, 768);
    // The sample's own pictures, palettised as the game loads them.
    bg = Vireo::Bench::LoadSamplePicture(&app, VIREO_SAMPLE_DIR, "images/loading_bg");
    glass = Vireo::Bench::LoadSamplePicture(&app, VIREO_SAMPLE_DIR, "images/loading_glass", 2);
    substance = Vireo::Bench::LoadSamplePicture(&app, VIREO_SAMPLE_DIR, "images/loading_substance");
    surface = Vireo::Bench::LoadSamplePicture(&app, VIREO_SAMPLE_DIR, "images/loading_substanceup");
    ready = bg && glass && substance && surface;
    if (!ready) return;
    font.reset(new Vireo::SysFont(&app, "Arial", 12, 0, false, false, false));
    IMAGE_LOADING_BG = bg.get();
    IMAGE_LOADING_GLASS = glass.get();
    IMAGE_LOADING_SUBSTANCE = substance.get();
    IMAGE_LOADING_SUBSTANCEUP = surface.get();
    FONT_TEXT = font.get();
    title = std::make_unique<TitleScreen>(&app);
    title->Setup();
    title->mCounter = 100;  // the fade-in is over: no veil
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_TitleFrame(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ready) return state.SkipWithError("the sample's pictures did not load");
  for (auto _ : state) {
    s.title->Update();
    s.title->UpdateF(1.67f);
    Vireo::Graphics g(s.screen.get());
    s.title->Draw(&g);
  }
}
BENCHMARK(BM_TitleFrame)->Name("TitleFrame/vireo")->Unit(benchmark::kMicrosecond);

void BM_Background(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ready) return state.SkipWithError("the sample's pictures did not load");
  for (auto _ : state) {
    Vireo::Graphics g(s.screen.get());
    g.DrawImage(IMAGE_LOADING_BG, 0, 0);
  }
}
BENCHMARK(BM_Background)->Name("TitleFrame/background")->Unit(benchmark::kMicrosecond);

std::string Figure(const std::string&, const Vireo::Bench::Measure& ours) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f frames/s", 1.0 / ours.seconds);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Vireo::Bench::RatioReporter reporter(Figure);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
