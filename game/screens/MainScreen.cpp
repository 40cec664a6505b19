#include "game/screens/MainScreen.h"

#include "game/app/GameApp.h"
#include "game/app/GameParams.h"
#include "game/app/ProfileManager.h"
#include "game/app/ResourceId.h"
#include "game/effects/EffectManager.h"
#include "game/screens/DemoDialog.h"
#include "game/screens/UserDialog.h"

namespace {
// A parameter's coordinate, truncated; held to a range an int keeps (a
// damaged file's huge or undefined value is no place on the screen).
int ScreenCoordinate(double v) { return v >= -100000.0 && v <= 100000.0 ? static_cast<int>(v) : 0; }
}  // namespace

MainScreen::MainScreen(GameApp* app) : StandInScreen(app, L"Main menu", &IMAGE_MAIN_BG) {
  AddExit(kExitMap, L"Play (episode map)");
  AddExit(kExitCredits, L"Credits");
  AddExit(kExitStory, L"Story");
  AddExit(kExitOptions, L"Options");
  AddExit(kExitProfiles, L"Profiles");
}

void MainScreen::Setup(bool fadeIn) {
  mFadeIn = fadeIn;
  GetProfileManager().LoadProfiles(mApp);
}

void MainScreen::Close() {
  TakeOff();
  GetEffectManager().RemoveAll();
}

void MainScreen::Exit(int id) {
  if (id == kExitOptions) {
    if (mApp->GetDialogCount() == 0) GameDialog::Open(new DemoDialog(L"", L""), IMAGE_DIALOG_BOX);
    return;
  }
  if (id == kExitProfiles) {
    // The profile list over the menu, at fpoint 22 with the size of point 72.
    const Vireo::FPoint& place = GetParams().GetFPoint(kProfilesPlace);
    const Vireo::Point& size = GetParams().GetPoint(kProfilesSize);
    auto* dialog = new UserDialog(L"", L"");
    dialog->Resize(ScreenCoordinate(place.x), ScreenCoordinate(place.y), size.x, size.y);
    mApp->AddDialog(UserDialog::kDialogId, dialog);
    return;
  }
  Close();
  mApp->ShowScreen(id);
}
