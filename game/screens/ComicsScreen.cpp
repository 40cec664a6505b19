#include "game/screens/ComicsScreen.h"

#include "game/app/GameApp.h"
#include "game/app/ResourceId.h"

ComicsScreen::ComicsScreen(GameApp* app) : StandInScreen(app, L"Comics", &IMAGE_COMICS_BG_01) {
  AddExit(kExitDone, L"End of the comic");
}

void ComicsScreen::SetStory(int story) { mStory = story; }

void ComicsScreen::Close() { TakeOff(); }

void ComicsScreen::Pause() { mPaused = true; }

void ComicsScreen::Exit(int) { mApp->CloseComicsScreen(); }
