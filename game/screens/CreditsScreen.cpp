#include "game/screens/CreditsScreen.h"

#include "game/app/GameApp.h"
#include "game/app/ResourceId.h"

CreditsScreen::CreditsScreen(GameApp* app, bool flag) : StandInScreen(app, L"Credits", &IMAGE_MAIN_BG), mFlag(flag) {
  AddExit(kExitBack, L"Back to the menu");
}

void CreditsScreen::Exit(int) {
  TakeOff();
  mApp->CloseCreditsScreen();
}
