#include "game/screens/MainScreen.h"

#include "game/app/GameApp.h"
#include "game/app/ProfileManager.h"
#include "game/app/ResourceId.h"
#include "game/effects/EffectManager.h"
#include "game/screens/DemoDialog.h"

MainScreen::MainScreen(GameApp* app) : StandInScreen(app, L"Main menu", &IMAGE_MAIN_BG) {
  AddExit(kExitMap, L"Play (episode map)");
  AddExit(kExitCredits, L"Credits");
  AddExit(kExitStory, L"Story");
  AddExit(kExitOptions, L"Options");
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
  Close();
  mApp->ShowScreen(id);
}
