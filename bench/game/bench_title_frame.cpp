// One frame of the title and loading screen (an update, a fractional update
// that renders the glass's liquid again, and the draw of the background, the
// glass, the liquid and the progress line) against drawing the title's
// background picture alone, in the same run, onto the same 1024 x 768
// screen. The pictures are the sample's, palettised as the game loads them. Goal: at most 2 times the background's time
// (a ratio of 0.5 or more in the table).

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/common/BenchMain.h"
#include "bench/common/RatioReporter.h"
#include "bench/game/support/GameFrameScene.h"
#include "bench/game/support/TitlePictures.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/GameApp.h"
#include "game/screens/TitleScreen.h"
#include "game/services/ResourceId.h"

namespace {

struct Scene {
  GameApp app;
  Vireo::MemoryImage screen{&app};
  Vireo::Bench::TitlePictures pictures;
  std::unique_ptr<TitleScreen> title;
  bool ready = false;

  Scene() {
    screen.Create(1024, 768);
    ready = pictures.SetUp(&app);
    if (!ready) return;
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
    Vireo::Graphics g(&s.screen);
    s.title->Draw(&g);
  }
}
BENCHMARK(BM_TitleFrame)->Name("TitleFrame/vireo")->Unit(benchmark::kMicrosecond);

void BM_Background(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ready) return state.SkipWithError("the sample's pictures did not load");
  for (auto _ : state) {
    Vireo::Graphics g(&s.screen);
    g.DrawImage(IMAGE_LOADING_BG, 0, 0);
  }
}
BENCHMARK(BM_Background)->Name("TitleFrame/background")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Vireo::Bench::RatioReporter reporter(Vireo::Bench::FramesPerSecond);
  return Vireo::Bench::RunBenchmarks(argc, argv, reporter);
}
