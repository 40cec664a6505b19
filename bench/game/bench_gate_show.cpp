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
#include <memory>
#include <string>
#include <vector>

#include "bench/game/support/GameFrameScene.h"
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

using Shape = Vireo::Bench::GameFrameScene::Shape;

constexpr int kPieces = 35;  // seven rows of five, as picture 4 of the sample

// The gate's layout, its show's timing and look, over the sample's.
const std::pair<int, std::int32_t> kInts[] = {{227, 200}, {228, 40}, {121, 180}, {126, 200}, {122, 3}, {123, 4}};
const std::pair<int, float> kFloats[] = {{282, 0.05f}, {283, 2.0f}, {281, 2.0f}, {277, 720},   {278, 2},  {279, 0.3f},
                                         {280, 2},     {134, 1.5f}, {135, 3},    {136, 0.01f}, {139, 60}, {271, 0.6f}};
const std::pair<int, Vireo::FPoint> kFPoints[] = {
    {40, {347, 159}}, {41, {330, 450}}, {398, {512, 330}}, {399, {5, 0}}, {400, {0.5, 6}}};

// The door, its dark copy and mask, the stars, and the effects' sprites.
const std::pair<Vireo::Image**, Vireo::Bench::GameFrameScene::PictureSpec> kPictures[] = {
    {&IMAGE_MG2_THE_DOOR_04, {300, 420, Shape::Arch}},
    {&IMAGE_MG2_DARK_DOOR, {330, 450, Shape::Arch}},
    {&IMAGE_MG2_THE_DOOR_MASK, {330, 450, Shape::Arch}},
    {&IMAGE_MG2_STAR, {32, 128, Shape::Opaque, 4}},
    {&IMAGE_EFFECT_FACE, {64, 64}},
    {&IMAGE_EFFECT_STAR_BOTTLE, {64, 64}},
    {&IMAGE_EFFECT_STAR_BOTTLE_1, {64, 64}},
    {&IMAGE_EFFECT_EFFECT_PUFF, {64, 64}},
    {&IMAGE_EFFECT_STAR_SQUARE, {64, 64}},  // the burst's and the trails' stars
};
constexpr std::uint32_t kBlue = 0x60;

struct Scene : Vireo::Bench::GameFrameScene {
  std::unique_ptr<CMG2Puzzle> solved, dragging;

  Scene() {
    if (!Started()) return;
    LoadSampleParams();  // the effects' sheets among them; the gate's own over them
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
    h.SetArray(569, std::vector<double>{0.2, 0.2, 0.4, 0.4});
    h.SetArray(570, std::vector<double>{0.6, 0.6, 1, 1});
    h.SetPoint(86, {512, 384});
    h.SetPoint(89, {347, 159});
    h.SetRect(20, {362, 174, 662, 594});
    for (const auto& [id, value] : kInts) h.SetInt(id, value);
    for (const auto& [id, value] : kFloats) h.SetFloat(id, value);
    for (const auto& [id, value] : kFPoints) h.SetFPoint(id, value);
    h.Apply();
    for (int i = 0; i < kPieces; ++i) {
      const std::string name = "IMAGE_GATES04_PART_" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1);
      Picture({60, 64, Shape::Opaque, 1, 1, kBlue},
              static_cast<Vireo::Image**>(GetResourceRefById(GetIdByStringId(name.c_str()))));
    }
    for (auto [variable, spec] : kPictures) {
      spec.blue = kBlue;
      Picture(spec, variable);
    }

    StartShow();
    dragging = Gate();
    dragging->mSlices[0]->SetState(CMG2Slice::STATE_DRAGGED);
    Step(*dragging);
    Capture(
        "SolvedShow3D", [this](Vireo::Image* target) { Draw(*solved, target); }, [this] { StartShow(); });
    Capture("Drag3D", [this](Vireo::Image* target) { Draw(*dragging, target); });
    AddSteps("SolvedShowUpdates/updates", [this] { Step(*solved); });
    AddSteps("DragUpdates/updates", [this] { Step(*dragging); });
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
  void Draw(CMG2Puzzle& gate, Vireo::Image* target) {
    Draw3D(target, [&](Vireo::Graphics* g) {
      gate.Draw(g);
      if (OwnsEffects(gate)) {
        GetEffectManager().DrawLayer(g, 14, -1);
        GetEffectManager().DrawLayer(g, 0, -1);
      }
    });
  }
};

Vireo::MemoryImage* Door() { return static_cast<Vireo::MemoryImage*>(IMAGE_MG2_THE_DOOR_04); }

void OutlineOurs(benchmark::State& state) {
  if (!Door()) return state.SkipWithError("no door");
  std::vector<Vireo::FPoint> outline, halo;
  for (auto _ : state) {
    CMG2Puzzle::BuildOutline(4, Door(), outline, halo, -1, true);
    benchmark::DoNotOptimize(outline.data());
  }
}
// One plain pass: each pixel's alpha read and compared once.
void OutlinePlainPass(benchmark::State& state) {
  if (!Door()) return state.SkipWithError("no door");
  const std::uint32_t* bits = Door()->GetBits();
  const int n = Door()->GetWidth() * Door()->GetHeight();
  for (auto _ : state) {
    int opaque = 0;
    for (int i = 0; i < n; ++i) opaque += (bits[i] >> 24) == 0xFFu;
    benchmark::DoNotOptimize(opaque);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Scene scene;
  benchmark::RegisterBenchmark((std::string("DoorOutline/") + Vireo::Bench::RatioReporter::kOurs).c_str(), OutlineOurs)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("DoorOutline/plain_pass", OutlinePlainPass)->Unit(benchmark::kMicrosecond);
  return Vireo::Bench::RunScene(argc, argv, scene);
}
