// The changes between the game's screens after start-up: a finished screen
// calls one of these, and the application builds the next screen from the
// action or mode and from the current profile, and chooses the music.

#include "framework/audio/MusicInterface.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/bar/LevelManager.h"
#include "game/board/Board.h"
#include "game/dialogs/MenuDialog.h"
#include "game/dialogs/RestartDialog.h"
#include "game/screens/ComicsScreen.h"
#include "game/screens/CreditsScreen.h"
#include "game/screens/MainScreen.h"
#include "game/screens/MapScreen.h"
#include "game/screens/UserScreen.h"
#include "game/services/AudioManager.h"
#include "game/services/GameParams.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"
#include "game/services/StatisticsLog.h"

namespace {

constexpr double kFadeSpeed = 0.03;
constexpr int kMenuTrack = 0;
constexpr int kStoryTrack = 1;
constexpr int kBreweryTrack = 7;

}  // namespace

namespace {

// Sizes a new screen to the window, adds it and gives it the focus.
void Present(GameApp* app, Vireo::Widget* screen) {
  screen->Resize(0, 0, 1024, 768);
  app->mWidgetManager->AddWidget(screen);
  app->mWidgetManager->SetFocus(screen);
}

void StopMusic(GameApp* app) {
  if (app->mMusicInterface) app->mMusicInterface->StopAllMusic();
}

void FadeOutMusic() { GetAudioManager().FadeOutMusic(); }

void PlayTrack(int track) { GetAudioManager().PlayMusic(track, kFadeSpeed); }

MainScreen* ShowMenu(GameApp* app, bool fadeIn) {
  app->mMainScreen = new MainScreen(app);
  app->mMainScreen->Setup(fadeIn);
  Present(app, app->mMainScreen);
  return app->mMainScreen;
}

void ShowMap(GameApp* app, int entryMode) {
  const PlayerProfile& profile = GetProfileManager().GetCurrentProfile();
  const int level = profile.level, episode = profile.episode;
  app->mMapScreen = new MapScreen(app);
  app->mMapScreen->Setup(level, episode, entryMode);
  Present(app, app->mMapScreen);
}

void ShowComics(GameApp* app, int story) {
  app->mComicsScreen = new ComicsScreen(app);
  app->mComicsScreen->SetStory(story);
  Present(app, app->mComicsScreen);
}

// What a and b carry depends on mode: callers pass level and episode for mode 0, 1 and the episode
// less one for mode 2, and either the episode twice or 1 and parameter 109 for mode 1.
void StartBoard(GameApp* app, int mode, int a, int b) {
  app->mBoard = new Board(app);
  app->mBoard->StartLevel(mode, a, b);
  Present(app, app->mBoard);
}

void ShowIntroComic(GameApp* app) {
  ShowComics(app, 0);
  FadeOutMusic();
  PlayTrack(kStoryTrack);
}

}  // namespace

// The menu's pointer is dropped here without removing or deleting the widget. An action without a
// case presents nothing.
void GameApp::ShowScreen(int action) {
  mMainScreen = nullptr;
  switch (action) {
    case 2: {
      mMapScreen = new MapScreen(this);
      GetProfileManager().LoadProfiles(this);
      const PlayerProfile& profile = GetProfileManager().GetCurrentProfile();
      mMapScreen->Setup(profile.level, profile.episode, 0);
      Present(this, mMapScreen);
      GetAudioManager().PlaySound(SOUND_UI_MAPENTRY, false);
      break;
    }
    case 1:
      mUserScreen = new UserScreen(this);
      mUserScreen->Setup();
      Present(this, mUserScreen);
      break;
    case 3:
      mCreditsScreen = new CreditsScreen(this, true);
      Present(this, mCreditsScreen);
      break;
    case 6: ShowIntroComic(this); break;
    default: break;
  }
}

// The profile's gameFinished decides what follows, not the story shown: false starts the board at
// level 1, episode 1, true goes back to the menu with its track.
void GameApp::CloseComicsScreen() {
  if (mComicsScreen) mComicsScreen->Close();
  mComicsScreen = nullptr;
  if (!GetProfileManager().GetCurrentProfile().gameFinished) {
    StartBoard(this, 0, 1, 1);
    StopMusic(this);
  } else {
    ShowMenu(this, true);
    StopMusic(this);
    PlayTrack(kMenuTrack);
  }
}

// Works in two calls. With now false it starts the map's fade and stores the action on the screen;
// with now true it closes the map and builds what the action asks for.
void GameApp::CloseMapScreen(int action, bool now) {
  if (!now) {
    if (mMapScreen) {
      mMapScreen->mFadeCounter = GetParams().GetInt(66);
      mMapScreen->mClosing = true;
      mMapScreen->mPendingAction = action;
    }
    // Actions 1 and 999 bring up the menu or a new map without starting a track, so the music must
    // go on through them.
    if (action != 1 && action != 999) FadeOutMusic();
    return;
  }
  if (mMapScreen) mMapScreen->Close();
  mMapScreen = nullptr;
  ProfileManager& profiles = GetProfileManager();
  switch (action) {
    case 0: {
      // Level and episode are copied before the reload and used after it, while introSeen and the
      // done flags are read from the profile as reloaded.
      const int level = profiles.GetCurrentProfile().level;
      const int episode = profiles.GetCurrentProfile().episode;
      profiles.LoadProfiles(this);
      const PlayerProfile& profile = profiles.GetCurrentProfile();
      mSelectedLevel = level;
      mSelectedEpisode = episode;
      if (level == 1) {
        if (episode == 1 && !profile.introSeen) {
          ShowIntroComic(this);
          // Returns early because the StopMusic below would silence the story track just started.
          return;
        }
        // The range test must come first, as it keeps the index within 0 to 4. Episode 3 with
        // mg2Done[1] unset starts mode 2 with 1 and 2; once set, it starts mode 0.
        if (episode >= 2 && episode <= 6 && !profile.mg2Done[episode - 2])
          StartBoard(this, 2, 1, episode - 1);
        else
          StartBoard(this, 0, level, episode);
      } else if (level == 4) {
        // Here the index is the episode less one: episode 3 looks at mg1Done[2] and, if that is
        // unset, starts mode 1 with 3 and 3.
        if (episode >= 1 && episode <= 5 && !profile.mg1Done[episode - 1])
          StartBoard(this, 1, episode, episode);
        else
          StartBoard(this, 0, 4, episode);
      } else {
        StartBoard(this, 0, level, episode);
      }
      StopMusic(this);
      break;
    }
    case 1: ShowMenu(this, true); break;
    case 2:
      // Goes by the stored selection and no profile flags, so level 1, episode 1 shows the intro
      // even if it was seen.
      if (mSelectedLevel == 1 && mSelectedEpisode == 1) {
        ShowIntroComic(this);
      } else {
        StartBoard(this, 0, mSelectedLevel, mSelectedEpisode);
        StopMusic(this);
      }
      break;
    case 5:
    case 6:
      mBoard = new Board(this);
      Present(this, mBoard);
      FadeOutMusic();
      PlayTrack(kBreweryTrack);
      break;
    case 7:
      StartBoard(this, 1, 1, GetParams().GetInt(109));
      FadeOutMusic();
      PlayTrack(kBreweryTrack);
      break;
    case 999: ShowMap(this, 0); break;
    default: break;
  }
}

void GameApp::CloseUserScreen() {
  mUserScreen = nullptr;
  // Saved before the menu is built: the menu reloads the profiles from
  // their file, which would otherwise take back every deletion and choice
  // made on the page.
  GetProfileManager().SaveProfiles();
  ShowMenu(this, false);
}

void GameApp::CloseCreditsScreen() {
  mCreditsScreen = nullptr;
  // ShowMenu would present the menu before mNoStars could be set, so the steps are written out
  // here.
  mMainScreen = new MainScreen(this);
  mMainScreen->Setup(false);
  mMainScreen->mNoStars = true;
  Present(this, mMainScreen);
}

// As in CloseMapScreen, now false only starts the fade and stores the mode, and now true makes the
// change. Without a board both do nothing.
void GameApp::CloseBoard(int mode, bool now) {
  if (!mBoard) return;
  if (!now) {
    mBoard->mFading = true;
    if (mode == 9) mBoard->mFadeCountdown = static_cast<float>(GetParams().GetInt(66));
    mBoard->mPendingMode = mode;
    mBoard->DisableAllButtons();
    FadeOutMusic();
    return;
  }
  mBoard->Close();
  // Close has queued the board for deletion, so only the pointer is dropped; StartBoard below may
  // fill it again.
  mBoard = nullptr;
  LevelManager& levels = GetLevelManager();
  StatisticsLog& log = GetStatisticsLog();
  const PlayerProfile& profile = GetProfileManager().GetCurrentProfile();
  switch (mode) {
    case 8: {
      // Counts seven levels to an episode, and must be worked out before the next two lines
      // overwrite both values. Episode 5, level 7 gives 4 * 7 + 7 = 35 and leads to the mode 1
      // board; level 6 gives 34 and leads to the map.
      const int n = (levels.episode - 1) * 7 + levels.level;
      levels.episode = profile.episode;
      levels.level = profile.level;
      if (n == 35) {
        StartBoard(this, 1, 1, GetParams().GetInt(109));
        log.LogLevelEnd(false);
        StopMusic(this);
        PlayTrack(kBreweryTrack);
      } else {
        log.LogLevelEnd(false);
        ShowMap(this, 1);
        GetAudioManager().PlaySound(SOUND_UI_MAPENTRY, false);
        StopMusic(this);
        PlayTrack(kMenuTrack);
      }
      break;
    }
    // Progress is saved before ShowMap reads the current profile; the rest is shared with mode 9,
    // apart from the map's entry mode.
    case 10: levels.SaveProgress(mSelectedLevel, mSelectedEpisode); [[fallthrough]];
    case 9:
      ShowMap(this, mode == 10 ? 4 : 3);
      GetAudioManager().PlaySound(SOUND_UI_MAPENTRY, false);
      StopMusic(this);
      PlayTrack(kMenuTrack);
      break;
    case 11:
      ShowComics(this, 2);
      StopMusic(this);
      PlayTrack(kStoryTrack);
      // Leaves without the image clean-up after the switch, which the other modes run, unlisted
      // ones included.
      return;
    default: break;
  }
  DeleteNativeImageData();
  DeleteExtraImageBuffers();
}

// With no board to leave, this shuts the application down instead of showing the menu.
void GameApp::ReturnToMainScreen() {
  if (!mBoard) {
    Shutdown();
    return;
  }
  mBoard->Close();
  mBoard = nullptr;
  ShowMenu(this, true);
  GetStatisticsLog().LogLevelEnd(true);
  StopMusic(this);
  PlayTrack(kMenuTrack);
}

void GameApp::FocusBoard() {
  if (mBoard) mWidgetManager->SetFocus(mBoard);
}

Vireo::Dialog* GameApp::NewDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                                  const std::wstring& footer, int buttonMode) {
  auto* dialog =
      new Vireo::Dialog(IMAGE_DIALOG_BOX, IMAGE_MAIN_BTN_NORMAL_SHORT, id, isModal, header, lines, footer, buttonMode);
  dialog->SetButtonFont(FONT_BUTTON);
  dialog->SetLinesFont(FONT_TEXT);
  dialog->SetHeaderFont(FONT_HEADER);
  dialog->SetColor(0, Vireo::Color(0, 0, 0, 255));
  dialog->SetColor(1, Vireo::Color(0, 0, 0, 255));
  dialog->mSpaceAfterHeader = 30;
  dialog->Resize(100, 100, 300, 250);
  return dialog;
}

void GameApp::OpenMenuDialog() {
  auto* menu = new MenuDialog(L"", L"");
  // Without the box image the menu gets size 0 at 512, 384; a box 400 wide is centred at x (1024 -
  // 400) / 2 = 312.
  const int w = IMAGE_DIALOG_BOX ? IMAGE_DIALOG_BOX->GetWidth() : 0;
  const int h = IMAGE_DIALOG_BOX ? IMAGE_DIALOG_BOX->GetHeight() : 0;
  menu->Resize((1024 - w) / 2, (768 - h) / 2, w, h);
  AddDialog(MenuDialog::kDialogId, menu);
}

void GameApp::OpenRestartDialog() {
  if (!GetDialog(RestartDialog::kDialogId)) GameDialog::Open(new RestartDialog(L"", L""), IMAGE_DIALOG_BOX_RESTART);
}

Vireo::ButtonWidget* GameApp::GetMG1Button() const { return mBoard ? mBoard->mMG1Button : nullptr; }

void GameApp::ShowMG1Button() {
  if (mBoard) mBoard->ShowMG1Button();
}

void GameApp::DisableMG1Button() {
  if (mBoard) mBoard->DisableMG1Button();
}

void GameApp::EnableMG1Button() {
  if (mBoard) mBoard->EnableMG1Button();
}

// False also when there is no board, so false alone does not mean the button is moving.
bool GameApp::IsMG1ButtonAtRest() const { return mBoard && mBoard->IsMG1ButtonAtRest(); }
