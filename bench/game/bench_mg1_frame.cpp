// Mini-game 1's busiest frame drawn on the software Direct3D device (the
// kitchen with every object the sample places, the flames, the bubbles and
// two found objects flying with their trails) against the same frame's draw
// calls replayed through SDL2's software renderer (same pictures, colours and
// blend modes), interleaved in one run; the table gives SDL's time over
// ours. A third case times the frame's update steps alone (an update and a
// fractional update of the manager and the effects), to be held to a tenth
// of the frame.

#include <cstdint>
#include <string>
#include <vector>

#include "bench/game/support/GameFrameScene.h"
#include "framework/graphics/Font.h"
#include "game/effects/EffectDrawRandom.h"
#include "game/effects/EffectManager.h"
#include "game/minigames/CMG1Ingredient.h"
#include "game/minigames/MG1Manager.h"
#include "game/recipes/EffectFactory.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ParamTestHook.h"
#include "game/services/ResourceId.h"
#include "platform/win32/CRuntimeRandom.h"

namespace {

using Shape = Vireo::Bench::GameFrameScene::Shape;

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

struct Scene : Vireo::Bench::GameFrameScene {
  FixedFont font;

  // Every picture of the resource table at its size and cels, its cels
  // shaped on a transparent black ground unless the table keeps the picture
  // plain.
  void Paint(int id, const std::string& kind, const std::string& flags, int width, int height, int rows, int cols) {
    if (kind != "IMAGE" || width <= 0 || height <= 0) return;
    Picture({width, height, flags != "PLAIN" ? Shape::Ellipse : Shape::Opaque, rows, cols, 0x90, true},
            static_cast<Vireo::Image**>(GetResourceRefById(id)));
  }

  Scene() {
    if (!Started()) return;
    GetParams().GetTestHook().SetArray(307, std::vector<std::int32_t>(7, 95));  // every slot the lists allow
    if (!LoadSampleParams()) return;
#define RESOURCE(name, kind, group, file, width, height, rows, cols, flags) \
  Paint(name##_ID, #kind, #flags, width, height, rows, cols);
#include "game/services/ResourceTable.inc"
    FONT_TEXT = FONT_HO = &font;
    GetEffectManager().SetFactory(&CreateEffectFromRecipe);
    Begin();
    Capture(
        "MG1Frame3D", [this](Vireo::Image* target) { Draw(target); }, [this] { Begin(); });
    // The scene starts again (untimed) before the flights land, so every
    // timed step is one of the busy frame.
    AddSteps(
        "MG1Updates/steps", [this] { Step(); }, 30, [this] { Begin(); });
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

  void Draw(Vireo::Image* target) {
    Draw3D(target, [](Vireo::Graphics* g) { GetMG1Manager().Draw(g); });
  }
};

}  // namespace

int main(int argc, char** argv) {
  Scene scene;
  return Vireo::Bench::RunScene(argc, argv, scene);
}
