// A frame of the main menu in credits mode with its star effect, drawn on
// the software Direct3D device as the game draws it in 3D (the background,
// the welcome line, the scene, the rising credits, the garland, the flame,
// the stars, the buttons and the Play streak of one captured moment) against
// the same frame's draw calls replayed through SDL2's software renderer (same
// pictures, colours and blend modes), interleaved in one run; and the frame's
// update steps alone (an update and a fractional update of the menu, its
// scene and the effects), which should stay within a tenth of the frame. The
// pictures (palettised as the game loads them) and parameters are the sample
// installation's.

#include <cstdint>
#include <memory>
#include <string>

#include "bench/game/support/GameFrameScene.h"
#include "framework/graphics/SysFont.h"
#include "framework/widgets/WidgetManager.h"
#include "game/effects/EffectDrawRandom.h"
#include "game/effects/EffectManager.h"
#include "game/screens/MainScreen.h"
#include "game/services/GameHelpers.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"
#include "platform/win32/CRuntimeRandom.h"

namespace {

bool StartsWith(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }

struct Scene : Vireo::Bench::GameFrameScene {
  std::unique_ptr<Vireo::Font> font;
  MainScreen* menu = nullptr;
  static constexpr std::uint32_t kFrameSeed = 2;

  Scene() {
    if (!Started() || !LoadSampleParams()) return;
    // The cat's eyes are two cels, one above the other.
    LoadSamplePictures(
        [](const std::string& name) {
          return StartsWith(name, "IMAGE_MAIN_") || StartsWith(name, "IMAGE_LIGHT_") ||
                 StartsWith(name, "IMAGE_EFFECT_") || name == "IMAGE_MAP_FLAME_OVER";
        },
        true,
        [](const std::string& name) {
          return CelGrid{name == "IMAGE_MAIN_CAT_EYES" ? 2 : 1, 1};
        });
    font.reset(new Vireo::SysFont(&app, "Arial", 12, 0, false, false, false));
    FONT_TEXT = FONT_MAIN = font.get();

    PlayerProfile player;
    player.name = L"Player";
    GetProfileManager().profiles = {player};
    GetProfileManager().currentIndex = 0;
    Rewind();
    if (GetEffectManager().GetCount() == 0) return;
    Capture(
        "MenuCreditsFrame3D", [this](Vireo::Image* target) { Draw(target); }, [this] { Rewind(); });
    AddSteps("MenuUpdateSteps/vireo", [this] { Updates(); });
  }

  // The menu made anew and run into the middle of the credits (the menu
  // shown, the characters gone, the stars all out), from the same seeds each
  // time: the captured moment.
  void Rewind() {
    if (menu) {
      app.mWidgetManager->RemoveWidget(menu);
      delete menu;
    }
    GameRandomState() = 1;
    crt::srand(1);
    SeedEffectDrawRandom(1);
    GetEffectManager().RemoveAll();
    menu = new MainScreen(&app);
    menu->mDecoration.Setup();
    menu->Resize(0, 0, 1024, 768);
    app.mWidgetManager->AddWidget(menu);  // the stars, at the last mouse position
    app.mWidgetManager->mLastMouseX = 512;
    app.mWidgetManager->mLastMouseY = 300;
    for (int i = 0; i < 8; ++i) GetEffectManager().AddEffect(29, 120 + 100 * i, 200 + 40 * (i % 3));
    MainScreen::sFirstDraw = false;
    menu->mDecoration.EnterCreditsMode();
    for (int i = 0; i < 401; ++i) Updates();
  }

  void Updates() {
    menu->Update();
    menu->UpdateF(1.67f);
  }

  // The menu, its controls and its overlay.
  void Draw(Vireo::Image* target) {
    SeedEffectDrawRandom(kFrameSeed);  // as the application seeds each frame: every draw the same
    Draw3D(target, [this](Vireo::Graphics* g) {
      menu->Draw(g);
      for (int id = MainScreen::PLAY_BUTTON; id <= MainScreen::LOGO; ++id) {
        Vireo::Widget* w = menu->Control(id);
        if (!w || !w->mVisible) continue;
        Vireo::Graphics child(*g);
        child.Translate(w->mX, w->mY);
        w->Draw(&child);
      }
      menu->DrawOverlay(g);
    });
  }
};

}  // namespace

int main(int argc, char** argv) {
  Scene scene;
  return Vireo::Bench::RunScene(argc, argv, scene);
}
