// A frame of story 0 of the comics screen drawn on the software Direct3D
// device as the game draws it in 3D (an update, a fractional update that moves the night sky, its
// windows, lamps, foreground and figures, and the draw of the page, the
// letterbox and a caption) against the same frame's draw calls replayed
// through SDL2's software renderer (same pictures, colours and blend modes),
// interleaved in one run. The table gives SDL's time over ours; the updates
// alone are timed as well, to show their share of the frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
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
#include "game/app/GameApp.h"
#include "game/screens/ComicsScreen.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"

namespace {

using Vireo::Bench::DrawCallRecorder;
using Vireo::Bench::DrawCallReplay;

// A picture of the sample's size: opaque, or an ellipse on a transparent
// ground as the sample's shaped placeholders are.
Vireo::MemoryImage* Picture(GameApp* app, int w, int h, bool shaped) {
  auto* image = new Vireo::MemoryImage(app);
  image->Create(w, h);
  std::uint32_t* bits = image->GetBits();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = (x + 0.5) / w * 2 - 1, dy = (y + 0.5) / h * 2 - 1;
      const std::uint32_t a = !shaped || dx * dx + dy * dy <= 1 ? 255 : 0;
      bits[static_cast<std::size_t>(y) * w + x] = a << 24 | static_cast<std::uint32_t>((x * 3) & 255) << 16 |
                                                  static_cast<std::uint32_t>((y * 5) & 255) << 8 | 0x90;
    }
  image->BitsChanged();
  return image;
}

struct Scene {
  GameApp app;
  Vireo::Bench::Software3DScreen device;
  Vireo::Image* screen = nullptr;
  std::vector<std::unique_ptr<Vireo::MemoryImage>> pictures;
  std::unique_ptr<Vireo::Font> font;
  std::unique_ptr<ComicsScreen> comics;
  std::unique_ptr<DrawCallRecorder> recorder;
  std::unique_ptr<DrawCallReplay> replay;
  bool ready = false;

  void Give(Vireo::Image*& variable, int w, int h, bool shaped) {
    pictures.emplace_back(Picture(&app, w, h, shaped));
    variable = pictures.back().get();
  }

  Scene() {
    app.mOnlyAllowOneCopyToRun = false;
    app.mWidth = 1024;
    app.mHeight = 768;
    if (!device.Start(&app)) return;
    screen = device.Screen();
    app.mStoryFolder = "no-voices/";
    std::ifstream meta(std::string(VIREO_SAMPLE_DIR) + "/properties/META", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(meta)), std::istreambuf_iterator<char>());
    if (!GetParams().LoadFromBytes(bytes.data(), bytes.size())) return;
    // The sample's sizes of story 0's pictures.
    Give(IMAGE_COMICS_BG_01, 1024, 564, false);
    for (Vireo::Image** w : {&IMAGE_COMICS_01_WINDOW_01, &IMAGE_COMICS_01_WINDOW_02, &IMAGE_COMICS_01_WINDOW_03,
                             &IMAGE_COMICS_01_WINDOW_04, &IMAGE_COMICS_01_WINDOW_05, &IMAGE_COMICS_01_WINDOW_06})
      Give(*w, 40, 50, false);
    Give(IMAGE_COMICS_01_LAMP_01, 28, 70, false);
    Give(IMAGE_COMICS_01_LAMP_02, 28, 70, false);
    Give(IMAGE_COMICS_01_UP_01, 1024, 150, true);
    Give(IMAGE_COMICS_01_UP_02, 1024, 150, true);
    Give(IMAGE_COMICS_01_MIDDLE_01, 96, 470, true);
    Give(IMAGE_COMICS_01_MIDDLE_02, 96, 470, true);
    Give(IMAGE_COMICS_01_DOWN_01, 1024, 200, true);
    Give(IMAGE_COMICS_01_DOWN_02, 1024, 200, true);
    Give(IMAGE_COMICS_01_BAG, 70, 60, true);
    for (Vireo::Image** c : {&IMAGE_COMICS_01_CH_01, &IMAGE_COMICS_01_CH_02, &IMAGE_COMICS_01_CH_03})
      Give(*c, 60, 90, true);
    Give(IMAGE_COMICS_01_GIRL, 150, 110, true);
    Give(IMAGE_COMICS_01_GIRL_SHADOW, 150, 110, true);
    font.reset(new Vireo::SysFont(&app, "Arial", 14, 0, false, false, false));
    FONT_TEXT = font.get();
    comics = std::make_unique<ComicsScreen>(&app);
    comics->SetStory(0);
    comics->mLitWindows.assign(12, true);  // every window lit: the most drawing
    // One frame captured (drawn on the screen as well), then replayed.
    Frame();
    recorder = std::make_unique<DrawCallRecorder>(screen);
    Frame(recorder.get());
    replay = std::make_unique<DrawCallReplay>(recorder->Calls());
    ready = replay->Ready() && replay->Count() > 0;
    // The screen holds the captured frame now: the replay must draw the same.
    if (ready) Vireo::Bench::PrintLikeness("Story0Frame3D", device.Pixels(), replay.get());
  }

  // The page as the first frame found it: every timed frame starts from it,
  // so that each is the captured frame (the page's offsets drift frame by
  // frame while the caption's clock is held, and would carry the sky off
  // the page: ours would then draw less than the replay).
  struct Page {
    std::vector<ComicLayer> layers;
    float background = 0, foreground = 0, travel = 0, nextLightToggle = 0, captionElapsed = 0;
    int crossfade = 0;
    std::vector<bool> lit;
  };
  Page start;
  bool started = false;

  void KeepOrRestorePage() {
    ComicsScreen& c = *comics;
    if (!started) {
      start = Page{c.mLayers,          c.mBackgroundOffset, c.mForegroundOffset, c.mTravel,
                   c.mNextLightToggle, c.mCaptionElapsed,   c.mCrossfade,        c.mLitWindows};
      started = true;
      return;
    }
    c.mLayers = start.layers;
    c.mBackgroundOffset = start.background;
    c.mForegroundOffset = start.foreground;
    c.mTravel = start.travel;
    c.mNextLightToggle = start.nextLightToggle;
    c.mCaptionElapsed = start.captionElapsed;
    c.mCrossfade = start.crossfade;
    c.mLitWindows = start.lit;
  }

  // The updates of a frame, the story held on its first caption, fully
  // shown, after the fade-in (the screen's own state moves it on otherwise),
  // from the same page each time.
  void Updates() {
    KeepOrRestorePage();
    comics->mState = ComicsScreen::kRunning;
    comics->mFade = 0;
    comics->mNextCaption = comics->mCurrentCaption = 0;
    comics->mCaptionFadingIn = true;
    comics->mCaptionAlpha = 255;
    comics->mCaptionElapsed = std::min(comics->mCaptionElapsed, 100.0f);
    comics->Update();
    comics->UpdateF(1.67f);
  }

  // One frame: the updates and the draw onto the device's screen (or through
  // the recorder to it), finished as the present finishes it.
  void Frame(Vireo::Image* through = nullptr) {
    Updates();
    {
      Vireo::Graphics g(through ? through : screen);
      g.mIs3D = true;
      comics->Draw(&g);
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

// The updates alone, to set against the whole frame.
void UpdatesOnly(benchmark::State& state) {
  Scene& s = TheScene();
  if (!Vireo::Bench::SceneReady(state, s.ready)) return;
  for (auto _ : state) s.Updates();
}

std::string Figure(const std::string&, const Vireo::Bench::Measure& ours) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f frames/s", 1.0 / ours.seconds);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark((std::string("Story0Frame3D/") + Vireo::Bench::RatioReporter::kOurs).c_str(), Ours)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Story0Frame3D/sdl_replay", SDLReplay)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Story0Updates/only", UpdatesOnly)->Unit(benchmark::kMicrosecond);
  Vireo::Bench::RatioReporter reporter(Figure);
  return Vireo::Bench::RunBenchmarks(argc, argv, reporter);
}
