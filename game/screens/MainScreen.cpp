#include "game/screens/MainScreen.h"

#include "game/app/GameApp.h"
#include "game/app/ProfileManager.h"
#include "game/app/ResourceId.h"
#include "game/effects/EffectManager.h"

MainScreen::MainScreen(GameApp* app) : StandInScreen(app, L"Main menu", &IMAGE_MAIN_BG) {
  AddExit(kExitMap, L"Play (episode map)");
  AddExit(kExitCredits, L"Credits");
  AddExit(kExitStory, L"Story");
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
  Close();
  mApp->ShowScreen(id);
}
