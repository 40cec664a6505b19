/*
 * Publishes the title's layout through the parameter test hook, then its pictures and font as raw
 * pointers. The TitlePictures object keeps ownership, so it must outlive every draw that uses
 * those variables.
 */
#include "bench/game/support/TitlePictures.h"

#include "bench/game/support/GameFrameScene.h"
#include "bench/support/SamplePicture.h"
#include "framework/graphics/SysFont.h"
#include "game/app/GameApp.h"
#include "game/services/GameParams.h"
#include "game/services/ParamTestHook.h"
#include "game/services/ResourceId.h"

namespace Vireo::Bench {

bool TitlePictures::SetUp(GameApp* app) {
  ParamTestHook& hook = GetParams().GetTestHook();
  hook.SetInt(66, 100);
  hook.SetInt(69, 680);
  hook.SetPoint(65, {0, 100});
  hook.SetFPoint(21, {512, 390});
  hook.SetFloat(67, 80);
  hook.SetFloat(174, 24);
  hook.SetRect(41, {70, 20, 110, 255});
  hook.SetString(39, L"Loading");
  bg = LoadSamplePicture(app, kSampleDir, "images/loading_bg");
  glass = LoadSamplePicture(app, kSampleDir, "images/loading_glass", 2);
  substance = LoadSamplePicture(app, kSampleDir, "images/loading_substance");
  surface = LoadSamplePicture(app, kSampleDir, "images/loading_substanceup");
  // Checked before any variable is assigned, so a failed load leaves the picture and font
  // variables as they were, though the parameters above have already changed.
  if (!bg || !glass || !substance || !surface) return false;
  font.reset(new SysFont(app, "Arial", 12, 0, false, false, false));
  IMAGE_LOADING_BG = bg.get();
  IMAGE_LOADING_GLASS = glass.get();
  IMAGE_LOADING_SUBSTANCE = substance.get();
  IMAGE_LOADING_SUBSTANCEUP = surface.get();
  FONT_TEXT = font.get();
  return true;
}

}  // namespace Vireo::Bench
