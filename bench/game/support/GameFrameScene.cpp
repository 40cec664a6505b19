/*
 * Starts the game's app on the software Direct3D device, fills the game's parameters and global
 * image variables from the sample, and turns captured frames and update steps into benchmarks. A
 * derived scene's constructor loads what it needs, then calls Capture, which draws a frame once
 * through a recorder and builds the SDL replay from the calls, and AddSteps for updates timed
 * alone. RunScene comes last, since its cases hold references into the lists those two fill. The
 * cases share one scene: a step case marks the frames as moved, and a frame case with a rewind
 * then restores its moment before timing.
 */
#include "bench/game/support/GameFrameScene.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

#include "bench/common/BenchMain.h"
#include "bench/common/RatioReporter.h"
#include "bench/support/ReplayBenchmarks.h"
#include "bench/support/SamplePicture.h"
#include "framework/resources/ImageLib.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"
#include "tools/metawriter/MetaSource.h"

namespace Vireo::Bench {

namespace {

// ok tells whether the file opened; an empty file is still ok. Binary mode keeps Windows from
// translating line ends inside the META bytes.
std::string ReadFile(const std::filesystem::path& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

bool Fail(const std::string& error) {
  std::fprintf(stderr, "the sample's parameters: %s\n", error.c_str());
  return false;
}

void WritePng(const std::string& path, const std::uint32_t* pixels) {
  ImageLib::Image image;
  if (!image.Allocate(DrawCallReplay::kWidth, DrawCallReplay::kHeight)) return;
  std::copy(pixels, pixels + DrawCallReplay::kWidth * DrawCallReplay::kHeight, image.bits);
  ImageLib::WritePNGImage(path, &image);
}

// Each frame as the timed case draws it, ours and the replay's.
void WriteFrames(const std::string& prefix, GameFrameScene& scene) {
  for (CapturedFrame& f : scene.frames) {
    if (!f.ready) continue;
    f.draw(scene.screen);
    const std::vector<std::uint32_t> ours = scene.device.Pixels();
    if (ours.size() == static_cast<std::size_t>(DrawCallReplay::kWidth) * DrawCallReplay::kHeight)
      WritePng(prefix + f.name + "-ours.png", ours.data());
    f.replay->Draw();
    WritePng(prefix + f.name + "-sdl.png", f.replay->Pixels());
  }
}

}  // namespace

// A frame of 0.004 seconds reads "250 frames/s".
std::string FramesPerSecond(const std::string&, const Measure& ours) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f frames/s", 1.0 / ours.seconds);
  return text;
}

GameFrameScene::GameFrameScene() {
  app.mOnlyAllowOneCopyToRun = false;
  app.mWidth = kWidth;
  app.mHeight = kHeight;
  if (device.Start(&app)) screen = device.Screen();
}

GameFrameScene::~GameFrameScene() = default;

// The text source is parsed and written out to bytes in memory, so it enters through the same
// LoadFromBytes as the finished META file does.
bool GameFrameScene::LoadSampleParams() {
  bool ok = false;
  const std::string text = ReadFile(kSampleSources / "meta.txt", &ok);
  if (!ok) return Fail("cannot read " + (kSampleSources / "meta.txt").string());
  MetaSource::Table table;
  std::string error;
  if (!MetaSource::Parse(text, &table, &error)) return Fail(error);
  const std::vector<std::uint8_t> bytes = MetaSource::Write(table);
  return GetParams().LoadFromBytes(bytes.data(), bytes.size(), &error) || Fail(error);
}

bool GameFrameScene::LoadSampleMeta() {
  bool ok = false;
  const std::string bytes = ReadFile(kSampleDir / "properties" / "META", &ok);
  std::string error;
  if (!ok) return Fail("cannot read " + (kSampleDir / "properties" / "META").string());
  return GetParams().LoadFromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &error) ||
         Fail(error);
}

// The scene owns the picture, and variable, which may be null, gets a plain pointer that is good
// while the scene lives. The list holds pointers, so its growth moves no picture.
MemoryImage* GameFrameScene::Keep(std::unique_ptr<MemoryImage> picture, Image** variable) {
  mPictures.push_back(std::move(picture));
  if (variable) *variable = mPictures.back().get();
  return mPictures.back().get();
}

MemoryImage* GameFrameScene::Picture(const PictureSpec& spec, Image** variable) {
  auto image = std::make_unique<MemoryImage>(&app);
  const int w = spec.width, h = spec.height, cw = w / spec.cols, ch = h / spec.rows;
  image->Create(w, h);
  std::uint32_t* bits = image->GetBits();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = (x % cw + 0.5) / cw * 2 - 1, dy = (y % ch + 0.5) / ch * 2 - 1;
      const double ax = x % cw - cw / 2.0, ay = y % ch - cw / 2.0;  // the arch's half disc, on the cel's width
      bool inside = true;
      if (spec.shape == Shape::Ellipse) inside = dx * dx + dy * dy <= 1;
      // For a cel 40 wide, rows from 20 down are full; above them a pixel must lie within 20 of
      // the point (20, 20), so row 0 keeps only x = 20.
      if (spec.shape == Shape::Arch) inside = y % ch >= cw / 2 || ax * ax + ay * ay <= cw * cw / 4.0;
      const std::uint32_t colour =
          static_cast<std::uint32_t>((x * 3) & 255) << 16 | static_cast<std::uint32_t>((y * 5) & 255) << 8 | spec.blue;
      // Pixels outside the shape have alpha 0 but keep their colour underneath, unless blackGround
      // asks for 0 in all four channels.
      bits[static_cast<std::size_t>(y) * w + x] = inside ? 0xFF000000u | colour : spec.blackGround ? 0u : colour;
    }
  image->SetCelGrid(spec.rows, spec.cols);
  image->BitsChanged();
  return Keep(std::move(image), variable);
}

void GameFrameScene::LoadSamplePictures(const std::function<bool(const std::string&)>& wanted, bool palettise,
                                        const std::function<CelGrid(const std::string&)>& cels) {
  for (int id = 0; id < RESOURCE_ID_MAX; ++id) {
    const ResourceInfo* info = GetResourceInfo(id);
    if (!info || info->kind != ResourceKind::Image || !wanted(info->name)) continue;
    const std::string name = info->name;
    // Cuts off "IMAGE_", so that IMAGE_MAP_FLAME is looked for as images/map_flame. A name shorter
    // than six characters would make substr throw.
    std::string file = name.substr(6);
    for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const CelGrid grid = cels ? cels(name) : CelGrid{};
    std::unique_ptr<MemoryImage> picture =
        LoadSamplePicture(&app, kSampleDir, "images/" + file, grid.rows, grid.cols, palettise);
    // A picture that does not load leaves its variable as it was. The cast relies on the kind
    // check above, which lets only image ids get this far.
    if (picture) Keep(std::move(picture), static_cast<Image**>(GetResourceRefById(id)));
  }
}

void GameFrameScene::Capture(std::string name, std::function<void(Image*)> draw, std::function<void()> rewind) {
  // The entry is added even when the device did not start, so the case is still registered and
  // SceneReady can turn it away.
  CapturedFrame& f = frames.emplace_back();
  f.name = std::move(name);
  f.draw = std::move(draw);
  f.rewind = std::move(rewind);
  if (!Started()) return;
  f.recorder = std::make_unique<DrawCallRecorder>(screen);
  f.draw(f.recorder.get());
  f.replay = std::make_unique<DrawCallReplay>(f.recorder->Calls());
  f.ready = f.replay->Ready() && f.replay->Count() > 0;
  if (f.ready) PrintLikeness(f.name.c_str(), device.Pixels(), f.replay.get());
}

void GameFrameScene::AddSteps(std::string name, std::function<void()> step, int restartEvery,
                              std::function<void()> restart) {
  steps.push_back({std::move(name), std::move(step), restartEvery, std::move(restart)});
}

int RunScene(int argc, char** argv, GameFrameScene& scene) {
  if (const char* prefix = std::getenv("VIREO_REPLAY_PNG")) WriteFrames(prefix, scene);
  for (CapturedFrame& f : scene.frames) {
    // The captured moment drawn again, as the replay draws it.
    benchmark::RegisterBenchmark((f.name + "/" + RatioReporter::kOurs).c_str(), [&scene, &f](benchmark::State& state) {
      if (!SceneReady(state, f.ready)) return;
      // The library may call this case several times to settle its iteration count; clearing moved
      // keeps the rewind to the first call after a step case.
      if (f.moved && f.rewind) f.rewind();  // untimed
      f.moved = false;
      for (auto _ : state) f.draw(scene.screen);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((f.name + "/sdl_replay").c_str(), [&f](benchmark::State& state) {
      TimeReplay(state, f.ready, f.replay.get());
    })->Unit(benchmark::kMicrosecond);
  }
  for (StepCase& s : scene.steps) {
    benchmark::RegisterBenchmark(s.name.c_str(), [&scene, &s](benchmark::State& state) {
      if (!SceneReady(state, !scene.frames.empty() && scene.frames.front().ready)) return;
      for (CapturedFrame& f : scene.frames) f.moved = true;
      int count = 0;
      for (auto _ : state) {
        s.step();
        // With restartEvery at 30, the 30th step is followed by an untimed restart, and the next
        // step begins from the fresh scene.
        if (s.restartEvery > 0 && ++count == s.restartEvery) {
          state.PauseTiming();
          s.restart();
          count = 0;
          state.ResumeTiming();
        }
      }
    })->Unit(benchmark::kMicrosecond);
  }
  // The frames in frames per second, other cases of the program in time.
  RatioReporter reporter([&scene](const std::string& caseName, const Measure& ours) {
    // Step cases such as "MG1Updates/steps" match no frame's name and are shown as a time.
    for (const CapturedFrame& f : scene.frames)
      if (f.name == caseName) return FramesPerSecond(caseName, ours);
    return FormatTime(ours.seconds);
  });
  return RunBenchmarks(argc, argv, reporter);
}

}  // namespace Vireo::Bench
