// A frame of the title and loading screen drawn on the software Direct3D
// device as the game draws it in 3D (an update, a fractional update that renders the glass's liquid
// again, the draw of the background, the glass, the liquid and the progress
// line) against the same frame's draw calls replayed through SDL2's
// software renderer (same pictures, colours and blend modes), interleaved in
// one run. The pictures are the sample's, palettised as the game loads them.
// The table gives SDL's time over ours.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
#include "game/app/GameApp.h"
#include "game/screens/TitleScreen.h"
#include "game/services/GameParams.h"
#include "game/services/ParamTestHook.h"
#include "game/services/ResourceId.h"

namespace {

using Vireo::Bench::DrawCallRecorder;
using Vireo::Bench::DrawCallReplay;

struct Scene {
  GameApp app;
  Vireo::Bench::Software3DScreen device;
  Vireo::Image* screen = nullptr;
  std::unique_ptr<Vireo::MemoryImage> bg, glass, substance, surface;
  std::unique_ptr<Vireo::Font> font;
  std::unique_ptr<TitleScreen> title;
  std::unique_ptr<DrawCallRecorder> recorder;
  std::unique_ptr<DrawCallReplay> replay;
  bool ready = false;

  Scene() {
    app.mOnlyAllowOneCopyToRun = false;
    app.mWidth = 1024;
    app.mHeight = 768;
    if (!device.Start(&app)) return;
    screen = device.Screen();
    ParamTestHook& hook = GetParams().GetTestHook();
    hook.SetInt(66, 100);
    hook.SetInt(69, 680);
    hook.SetPoint(65, {0, 100});
    hook.SetFPoint(21, {512, 390});
    hook.SetFloat(67, 80);
    hook.SetFloat(174, 24);
    hook.SetRect(41, {70, 20, 110, 255});
    hook.SetString(39, L"Loading");
    // The sample's own pictures, palettised as the game loads them.
    bg = Vireo::Bench::LoadSamplePicture(&app, VIREO_SAMPLE_DIR, "images/loading_bg");
    glass = Vireo::Bench::LoadSamplePicture(&app, VIREO_SAMPLE_DIR, "images/loading_glass", 2);
    substance = Vireo::Bench::LoadSamplePicture(&app, VIREO_SAMPLE_DIR, "images/loading_substance");
    surface = Vireo::Bench::LoadSamplePicture(&app, VIREO_SAMPLE_DIR, "images/loading_substanceup");
    if (!bg || !glass || !substance || !surface) return;
    font.reset(new Vireo::SysFont(&app, "Arial", 12, 0, false, false, false));
    IMAGE_LOADING_BG = bg.get();
    IMAGE_LOADING_GLASS = glass.get();
    IMAGE_LOADING_SUBSTANCE = substance.get();
    IMAGE_LOADING_SUBSTANCEUP = surface.get();
    FONT_TEXT = font.get();
    title = std::make_unique<TitleScreen>(&app);
    title->Setup();
    title->mCounter = 100;  // the fade-in is over: no veil
    title->mShownPercent = 60;
    // One frame captured (drawn on the screen as well), then replayed.
    Frame();
    recorder = std::make_unique<DrawCallRecorder>(screen);
    Frame(recorder.get());
    replay = std::make_unique<DrawCallReplay>(recorder->Calls());
    ready = replay->Ready() && replay->Count() > 0;
    // The screen holds the captured frame now: the replay must draw the same.
    if (ready) Vireo::Bench::PrintLikeness("TitleFrame3D", device.Pixels(), replay.get());
  }

  // One frame: the updates and the draw onto the device's screen (or through
  // the recorder to it), finished as the present finishes it.
  void Frame(Vireo::Image* through = nullptr) {
    title->Update();
    title->UpdateF(1.67f);
    {
      Vireo::Graphics g(through ? through : screen);
      g.mIs3D = true;
      title->Draw(&g);
    }
    device.Flush();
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

std::string Figure(const std::string&, const Vireo::Bench::Measure& ours) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f frames/s", 1.0 / ours.seconds);
  return text;
}

}  // namespace

// VIREO_REPLAY_PNG=<prefix>: both frames written as PNG files for a reader
// to compare ("<prefix>ours.png", "<prefix>sdl.png").
void WriteFrames(const char* prefix) {
  Scene& s = TheScene();
  if (!s.ready) return;
  s.Frame();
  const std::vector<std::uint32_t> ours = s.device.Pixels();
  s.replay->Draw();
  ImageLib::Image image;
  if (!image.Allocate(DrawCallReplay::kWidth, DrawCallReplay::kHeight)) return;
  std::copy(s.replay->Pixels(), s.replay->Pixels() + DrawCallReplay::kWidth * DrawCallReplay::kHeight, image.bits);
  ImageLib::WritePNGImage(std::string(prefix) + "sdl.png", &image);
  if (ours.size() != static_cast<std::size_t>(DrawCallReplay::kWidth) * DrawCallReplay::kHeight) return;
  std::copy(ours.begin(), ours.end(), image.bits);
  ImageLib::WritePNGImage(std::string(prefix) + "ours.png", &image);
}

int main(int argc, char** argv) {
  if (const char* prefix = std::getenv("VIREO_REPLAY_PNG")) WriteFrames(prefix);
  benchmark::RegisterBenchmark((std::string("TitleFrame3D/") + Vireo::Bench::RatioReporter::kOurs).c_str(), Ours)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("TitleFrame3D/sdl_replay", SDLReplay)->Unit(benchmark::kMicrosecond);
  Vireo::Bench::RatioReporter reporter(Figure);
  return Vireo::Bench::RunBenchmarks(argc, argv, reporter);
}
