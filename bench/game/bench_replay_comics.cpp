// A frame of story 0 of the comics screen drawn on the software Direct3D
// device as the game draws it in 3D (an update, a fractional update that moves the night sky, its
// windows, lamps, foreground and figures, and the draw of the page, the
// letterbox and a caption) against the same frame's draw calls replayed
// through SDL2's software renderer (same pictures, colours and blend modes),
// interleaved in one run. The table gives SDL's time over ours; the updates
// alone are timed as well, to show their share of the frame.

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/game/support/GameFrameScene.h"
#include "framework/graphics/SysFont.h"
#include "game/screens/ComicsScreen.h"
#include "game/services/ResourceId.h"

namespace {

using Shape = Vireo::Bench::GameFrameScene::Shape;

// Story 0's pictures at the sample's sizes: opaque, or shaped as the
// sample's placeholders are.
struct StoryPicture {
  Vireo::Image** variable;
  int width, height;
  Shape shape;
};
const StoryPicture kPictures[] = {
    {&IMAGE_COMICS_BG_01, 1024, 564, Shape::Opaque},          {&IMAGE_COMICS_01_WINDOW_01, 40, 50, Shape::Opaque},
    {&IMAGE_COMICS_01_WINDOW_02, 40, 50, Shape::Opaque},      {&IMAGE_COMICS_01_WINDOW_03, 40, 50, Shape::Opaque},
    {&IMAGE_COMICS_01_WINDOW_04, 40, 50, Shape::Opaque},      {&IMAGE_COMICS_01_WINDOW_05, 40, 50, Shape::Opaque},
    {&IMAGE_COMICS_01_WINDOW_06, 40, 50, Shape::Opaque},      {&IMAGE_COMICS_01_LAMP_01, 28, 70, Shape::Opaque},
    {&IMAGE_COMICS_01_LAMP_02, 28, 70, Shape::Opaque},        {&IMAGE_COMICS_01_UP_01, 1024, 150, Shape::Ellipse},
    {&IMAGE_COMICS_01_UP_02, 1024, 150, Shape::Ellipse},      {&IMAGE_COMICS_01_MIDDLE_01, 96, 470, Shape::Ellipse},
    {&IMAGE_COMICS_01_MIDDLE_02, 96, 470, Shape::Ellipse},    {&IMAGE_COMICS_01_DOWN_01, 1024, 200, Shape::Ellipse},
    {&IMAGE_COMICS_01_DOWN_02, 1024, 200, Shape::Ellipse},    {&IMAGE_COMICS_01_BAG, 70, 60, Shape::Ellipse},
    {&IMAGE_COMICS_01_CH_01, 60, 90, Shape::Ellipse},         {&IMAGE_COMICS_01_CH_02, 60, 90, Shape::Ellipse},
    {&IMAGE_COMICS_01_CH_03, 60, 90, Shape::Ellipse},         {&IMAGE_COMICS_01_GIRL, 150, 110, Shape::Ellipse},
    {&IMAGE_COMICS_01_GIRL_SHADOW, 150, 110, Shape::Ellipse},
};

struct Scene : Vireo::Bench::GameFrameScene {
  std::unique_ptr<Vireo::Font> font;
  std::unique_ptr<ComicsScreen> comics;

  Scene() {
    if (!Started()) return;
    app.mStoryFolder = "no-voices/";
    if (!LoadSampleMeta()) return;
    for (const StoryPicture& p : kPictures) Picture({p.width, p.height, p.shape}, p.variable);
    font.reset(new Vireo::SysFont(&app, "Arial", 14, 0, false, false, false));
    FONT_TEXT = font.get();
    comics = std::make_unique<ComicsScreen>(&app);
    comics->SetStory(0);
    comics->mLitWindows.assign(12, true);  // every window lit: the most drawing
    Frame(screen);
    Capture("Story0Frame3D", [this](Vireo::Image* target) { Frame(target); });
    AddSteps("Story0Updates/only", [this] { Updates(); });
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

  // One frame: the updates and the draw.
  void Frame(Vireo::Image* target) {
    Updates();
    Draw3D(target, [this](Vireo::Graphics* g) { comics->Draw(g); });
  }
};

}  // namespace

int main(int argc, char** argv) {
  Scene scene;
  return Vireo::Bench::RunScene(argc, argv, scene);
}
