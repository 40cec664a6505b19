// A frame of the title and loading screen drawn on the software Direct3D
// device as the game draws it in 3D (an update, a fractional update that renders the glass's liquid
// again, the draw of the background, the glass, the liquid and the progress
// line) against the same frame's draw calls replayed through SDL2's
// software renderer (same pictures, colours and blend modes), interleaved in
// one run. The pictures are the sample's, palettised as the game loads them.
// The table gives SDL's time over ours.

#include <memory>

#include "bench/game/support/GameFrameScene.h"
#include "bench/game/support/TitlePictures.h"
#include "game/screens/TitleScreen.h"

namespace {

struct Scene : Vireo::Bench::GameFrameScene {
  Vireo::Bench::TitlePictures pictures;
  std::unique_ptr<TitleScreen> title;

  Scene() {
    if (!Started() || !pictures.SetUp(&app)) return;
    title = std::make_unique<TitleScreen>(&app);
    title->Setup();
    title->mCounter = 100;  // the fade-in is over: no veil
    title->mShownPercent = 60;
    Frame(screen);
    Capture("TitleFrame3D", [this](Vireo::Image* target) { Frame(target); });
  }

  // One frame: the updates and the draw.
  void Frame(Vireo::Image* target) {
    title->Update();
    title->UpdateF(1.67f);
    Draw3D(target, [this](Vireo::Graphics* g) { title->Draw(g); });
  }
};

}  // namespace

int main(int argc, char** argv) {
  Scene scene;
  return Vireo::Bench::RunScene(argc, argv, scene);
}
