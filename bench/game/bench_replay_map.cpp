// The episode map's busiest frame drawn on the software Direct3D device:
// the caption leaving, a star flying with its trail, the 80 ring clouds and
// the swirl over a photo, with the sample's pictures and parameters; its
// updates and draw against the same frame's draw calls replayed through
// SDL2's software renderer (same pictures, colours and blend modes),
// interleaved in one run. The updates alone are measured too, to give their
// share of the frame. The table gives SDL's time over ours.

#include <memory>
#include <string>

#include "bench/game/support/GameFrameScene.h"
#include "framework/graphics/SysFont.h"
#include "game/bar/LevelManager.h"
#include "game/effects/EffectManager.h"
#include "game/recipes/EffectFactory.h"
#include "game/screens/MapScreen.h"
#include "game/services/ResourceId.h"

namespace {

bool StartsWith(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }

struct Scene : Vireo::Bench::GameFrameScene {
  std::unique_ptr<Vireo::Font> font;
  std::unique_ptr<MapScreen> map;

  Scene() {
    if (!Started() || !LoadSampleParams()) return;
    // Left in 32 bits, as this frame has always been measured.
    LoadSamplePictures(
        [](const std::string& name) {
          return StartsWith(name, "IMAGE_EFFECT_") || StartsWith(name, "IMAGE_MAP_") ||
                 StartsWith(name, "IMAGE_PHOTO_EP_") || name == "IMAGE_STAR" || name == "IMAGE_BOTLE";
        },
        false);
    if (IMAGE_MAP_FLAME) IMAGE_MAP_FLAME->SetCelGrid(4, 1);
    font.reset(new Vireo::SysFont(&app, "Arial", 22, 0, false, false, false));
    FONT_WIN = FONT_WIN_BOLD = FONT_HEADER = FONT_BUTTON = font.get();
    GetEffectManager().SetFactory(&CreateEffectFromRecipe);
    GetLevelManager().goalResult = 1;
    // Level 1 of episode 2 just reached: the swirl over photo 2, star 6 to fly.
    map = std::make_unique<MapScreen>(&app);
    map->Setup(1, 2, MapScreen::kAfterLevel);
    map->Resize(0, 0, 1024, 768);
    for (int u = 0; u < 2000 && map->mStarFlightState != MapScreen::kFlying; ++u) Step();
    for (int u = 0; u < 30; ++u) Step();  // the star half-way, its trail grown
    Busiest();
    Frame(screen);
    if (map->mStarFlightState != MapScreen::kFlying) return;
    Capture("MapFrame3D", [this](Vireo::Image* target) { Frame(target); });
    // The updates of the frame alone (the effects, swirl, clouds, caption
    // and flight), for their share of the frame.
    AddSteps("MapFrameUpdates/only", [this] {
      Step();
      Busiest();
    });
  }
  ~Scene() override {
    map.reset();
    GetEffectManager().RemoveAll();
  }

  // The caption leaving over the flight (in the game it has just gone): its
  // letters put back into their flight away, and the flight held mid-way.
  void Busiest() {
    for (CaptionLetter& l : map->mLetters) {
      if (l.state == CaptionLetter::kHidden) {
        l.state = CaptionLetter::kLeaving;
        l.alpha = 200.0f;
        l.time = 10.0f;
        l.x = l.homeX;
        l.y = l.homeY;
      }
    }
    if (map->mFlightProgress >= 240.0f) {
      map->mFlightProgress = 90.0f;
      map->mFlightTravelled = 0.0f;
    }
    map->mShadeValue = 60.0f;
  }
  void Step() {
    map->Update();
    map->UpdateF(1.67f);
  }
  void Frame(Vireo::Image* target) {
    Step();
    Busiest();
    Draw3D(target, [this](Vireo::Graphics* g) { map->Draw(g); });
  }
};

}  // namespace

int main(int argc, char** argv) {
  Scene scene;
  return Vireo::Bench::RunScene(argc, argv, scene);
}
