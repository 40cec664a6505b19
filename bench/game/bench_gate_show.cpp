// Mini-game 2's gate in 3D mode, drawn on the software Direct3D device: a
// frame of the solved show (turning stars, the burst along the gate's
// outline, the glow and the whirl in the arch, the frame's rim, the fading
// pieces) and a frame of a drag (every piece at rest, one dragged with its
// shadows), the sample's parameters under the scene's own, against the same
// frames' draw calls replayed through SDL2's software renderer, interleaved
// in one run (the table gives SDL's time over ours). Each timed frame draws
// the captured moment: the show moves on with every update, so a frame of a
// later moment is another frame. The updates alone, to set against the
// frame (the show starts again before the next frame is timed); and the outline scan of the door
// against one plain pass over its pixels.

#include <benchmark/benchmark.h>

#include <cstdint>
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
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/GameApp.h"
#include "game/effects/EffectDrawRandom.h"
#include "game/effects/EffectManager.h"
#include "game/minigames/CMG2Puzzle.h"
#include "game/minigames/CMG2Slice.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ParamTestHook.h"
#include "game/services/ResourceId.h"
#include "platform/win32/CRuntimeRandom.h"

namespace {

using Vireo::Bench::DrawCallRecorder;
using Vireo::Bench::DrawCallReplay;

constexpr int kPieces = 35;  // seven rows of five, as picture 4 of the sample

Vireo::MemoryImage* Picture(GameApp* app, int w, int h, bool arch, int rows = 1) {
  auto* image = new Vireo::MemoryImage(app);
  image->Create(w, h);
  std::uint32_t* bits = image->GetBits();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = x - w / 2.0, dy = y - w / 2.0;
      const bool in = !arch || y >= w / 2 || dx * dx + dy * dy <= w * w / 4.0;
      bits[static_cast<std::size_t>(y) * w + x] = (in ? 0xFF000000u : 0u) |
                                                  static_cast<std::uint32_t>((x * 3) & 255) << 16 |
                                                  static_cast<std::uint32_t>((y * 5) & 255) << 8 | 0x60;
    }
  image->SetCelGrid(rows, 1);
  image->BitsChanged();
  return image;
}

struct Scene {
  GameApp app;
  std::vector<std::unique_ptr<Vireo::MemoryImage>> pictures;
  Vireo::Bench::Software3DScreen device;
  Vireo::Image* screen = nullptr;
  std::unique_ptr<CMG2Puzzle> solved, dragging;
  std::unique_ptr<DrawCallRecorder> solvedCalls, dragCalls;
  std::unique_ptr<DrawCallReplay> solvedReplay, dragReplay;
  bool showMoved = false;  // updates were timed since the show started

  Vireo::MemoryImage* Keep(Vireo::MemoryImage* image) {
    pictures.emplace_back(image);
    return image;
  }

  Scene() {
    if (!Vireo::Bench::StartGameScreen(app, device)) return;
    screen = device.Screen();
    // The sample's parameters (the effects' sheets among them) under the
    // gate's own below.
    std::string error;
    Vireo::Bench::LoadSampleParams(VIREO_SAMPLE_SOURCES, &error);
    ParamTestHook& h = GetParams().GetTestHook();
    std::vector<Vireo::Point> places, starts;
    for (int i = 0; i < kPieces; ++i) {
      places.emplace_back(362 + (i % 5) * 60, 174 + (i / 5) * 60);
      starts.emplace_back(i % 2 ? 16 + (i / 2 % 4) * 76 : 692 + (i / 2 % 4) * 76, 16 + (i / 8) * 84);
    }
    h.SetArray(335, std::vector<std::int32_t>{kPieces, kPieces, kPieces, kPieces});
    h.SetArray(328, places);
    h.SetArray(333, starts);
    h.SetArray(344, std::vector<std::int32_t>{1, 12, 25});
    h.SetPoint(86, {512, 384});
    h.SetPoint(89, {347, 159});
    h.SetFPoint(40, {347, 159});
    h.SetFPoint(41, {330, 450});
    h.SetRect(20, {362, 174, 662, 594});
    h.SetFPoint(398, {512, 330});
    h.SetFPoint(399, {5, 0});
    h.SetFPoint(400, {0.5, 6});
    h.SetFloat(282, 0.05f);
    h.SetFloat(283, 2.0f);
    h.SetFloat(281, 2.0f);
    h.SetInt(227, 200);
    h.SetFloat(277, 720);
    h.SetFloat(278, 2);
    h.SetFloat(279, 0.3f);
    h.SetInt(228, 40);
    h.SetFloat(280, 2);
    h.SetArray(569, std::vector<double>{0.2, 0.2, 0.4, 0.4});
    h.SetArray(570, std::vector<double>{0.6, 0.6, 1, 1});
    h.SetFloat(134, 1.5f);
    h.SetFloat(135, 3);
    h.SetFloat(136, 0.01f);
    h.SetInt(121, 180);
    h.SetInt(126, 200);
    h.SetFloat(139, 60);
    h.SetFloat(271, 0.6f);
    h.SetInt(122, 3);
    h.SetInt(123, 4);
    h.Apply();
    for (int i = 0; i < kPieces; ++i) {
      const std::string name = "IMAGE_GATES04_PART_" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1);
      *static_cast<Vireo::Image**>(GetResourceRefById(GetIdByStringId(name.c_str()))) =
          Keep(Picture(&app, 60, 64, false));
    }
    IMAGE_MG2_THE_DOOR_04 = Keep(Picture(&app, 300, 420, true));
    IMAGE_MG2_DARK_DOOR = Keep(Picture(&app, 330, 450, true));
    IMAGE_MG2_THE_DOOR_MASK = Keep(Picture(&app, 330, 450, true));
    IMAGE_MG2_STAR = Keep(Picture(&app, 32, 128, false, 4));
    IMAGE_EFFECT_FACE = Keep(Picture(&app, 64, 64, false));
    IMAGE_EFFECT_STAR_BOTTLE = Keep(Picture(&app, 64, 64, false));
    IMAGE_EFFECT_STAR_BOTTLE_1 = Keep(Picture(&app, 64, 64, false));
    IMAGE_EFFECT_EFFECT_PUFF = Keep(Picture(&app, 64, 64, false));
    IMAGE_EFFECT_STAR_SQUARE = Keep(Picture(&app, 64, 64, false));  // the burst's and the trails' stars

    StartShow();
    dragging = Gate();
    dragging->mSlices[0]->SetState(CMG2Slice::STATE_DRAGGED);
    Step(*dragging);
    solvedCalls = std::make_unique<DrawCallRecorder>(screen);
    Draw(*solved, solvedCalls.get());
    solvedReplay = std::make_unique<DrawCallReplay>(solvedCalls->Calls());
    // The screen holds each captured frame in turn: the replays must draw the same.
    Vireo::Bench::PrintLikeness("SolvedShow3D", device.Pixels(), solvedReplay.get());
    dragCalls = std::make_unique<DrawCallRecorder>(screen);
    Draw(*dragging, dragCalls.get());
    dragReplay = std::make_unique<DrawCallReplay>(dragCalls->Calls());
    Vireo::Bench::PrintLikeness("Drag3D", device.Pixels(), dragReplay.get());
  }

  // The solved gate into its show (glow grown, whirl up), its burst the
  // only live effects, from the same seeds each time: the captured moment.
  void StartShow() {
    crt::srand(1);
    GameRandomState() = 1;
    SeedEffectDrawRandom(1);
    GetEffectManager().RemoveAll();
    solved = Gate();
    for (const auto& s : solved->mSlices) {
      const Vireo::Point t = solved->GetTargetOf(s->mPiece);
      s->SetPosition(static_cast<float>(t.x), static_cast<float>(t.y));
      s->Drop();
    }
    for (int i = 0; i < 100 && !solved->IsSolved(); ++i) Step(*solved);
    for (int i = 0; i < 151; ++i) Step(*solved);
  }

  std::unique_ptr<CMG2Puzzle> Gate() {
    auto gate = std::make_unique<CMG2Puzzle>();
    gate->Setup(4);
    for (const auto& s : gate->mSlices) s->Show();
    gate->mFade = 255;
    return gate;
  }
  // The live effects (one manager for both gates) are the solved gate's
  // burst: the drag's frames neither move nor draw them.
  bool OwnsEffects(const CMG2Puzzle& gate) const { return &gate != dragging.get(); }
  void Step(CMG2Puzzle& gate) {
    gate.Update();
    gate.UpdateF(1.67f);
    if (OwnsEffects(gate)) GetEffectManager().UpdateF(1.67f);
  }
  void Draw(CMG2Puzzle& gate, Vireo::Image* through = nullptr) {
    Vireo::Bench::DrawFrame3D(through ? through : screen, device, [&](Vireo::Graphics* g) {
      gate.Draw(g);
      if (OwnsEffects(gate)) {
        GetEffectManager().DrawLayer(g, 14, -1);
        GetEffectManager().DrawLayer(g, 0, -1);
      }
    });
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void SolvedOurs(benchmark::State& state) {
  Scene& s = TheScene();
  if (!Vireo::Bench::SceneReady(state, s.screen != nullptr)) return;
  if (s.showMoved) s.StartShow();  // untimed: the frame is the captured moment's again
  s.showMoved = false;
  for (auto _ : state) s.Draw(*s.solved);
}
void SolvedReplay(benchmark::State& state) {
  Scene& s = TheScene();
  if (!Vireo::Bench::SceneReady(state, s.screen != nullptr)) return;
  for (auto _ : state) s.solvedReplay->Draw();
  state.counters["calls"] = s.solvedReplay->Count();
}
void SolvedUpdates(benchmark::State& state) {
  Scene& s = TheScene();
  if (!Vireo::Bench::SceneReady(state, s.screen != nullptr)) return;
  for (auto _ : state) s.Step(*s.solved);
  s.showMoved = true;
}
void DragOurs(benchmark::State& state) {
  Scene& s = TheScene();
  if (!Vireo::Bench::SceneReady(state, s.screen != nullptr)) return;
  for (auto _ : state) s.Draw(*s.dragging);
}
void DragReplay(benchmark::State& state) {
  Scene& s = TheScene();
  if (!Vireo::Bench::SceneReady(state, s.screen != nullptr)) return;
  for (auto _ : state) s.dragReplay->Draw();
  state.counters["calls"] = s.dragReplay->Count();
}
void DragUpdates(benchmark::State& state) {
  Scene& s = TheScene();
  if (!Vireo::Bench::SceneReady(state, s.screen != nullptr)) return;
  for (auto _ : state) s.Step(*s.dragging);
}
void OutlineOurs(benchmark::State& state) {
  Scene& s = TheScene();
  auto* door = static_cast<Vireo::MemoryImage*>(IMAGE_MG2_THE_DOOR_04);
  std::vector<Vireo::FPoint> outline, halo;
  for (auto _ : state) {
    CMG2Puzzle::BuildOutline(4, door, outline, halo, -1, true);
    benchmark::DoNotOptimize(outline.data());
  }
  (void)s;
}
// One plain pass: each pixel's alpha read and compared once.
void OutlinePlainPass(benchmark::State& state) {
  TheScene();
  auto* door = static_cast<Vireo::MemoryImage*>(IMAGE_MG2_THE_DOOR_04);
  const std::uint32_t* bits = door->GetBits();
  const int n = door->GetWidth() * door->GetHeight();
  for (auto _ : state) {
    int opaque = 0;
    for (int i = 0; i < n; ++i) opaque += (bits[i] >> 24) == 0xFFu;
    benchmark::DoNotOptimize(opaque);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string ours = Vireo::Bench::RatioReporter::kOurs;
  benchmark::RegisterBenchmark(("SolvedShow3D/" + ours).c_str(), SolvedOurs)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("SolvedShow3D/sdl_replay", SolvedReplay)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("SolvedShowUpdates/updates", SolvedUpdates)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("Drag3D/" + ours).c_str(), DragOurs)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Drag3D/sdl_replay", DragReplay)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("DragUpdates/updates", DragUpdates)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("DoorOutline/" + ours).c_str(), OutlineOurs)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("DoorOutline/plain_pass", OutlinePlainPass)->Unit(benchmark::kMicrosecond);
  Vireo::Bench::RatioReporter reporter;
  return Vireo::Bench::RunBenchmarks(argc, argv, reporter);
}
