// The game's start-up: the ordered initialisation, the loading thread with
// its completion, and the two start-up screen changes (splash to title,
// title to main menu).

#include <vector>

#include "framework/audio/MusicInterface.h"
#include "framework/base/PathHelpers.h"
#include "framework/graphics/Font.h"
#include "framework/resources/ResourceManager.h"
#include "framework/swtri/DrawTriangleList.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/CMyCursorWidget.h"
#include "game/app/GameApp.h"
#include "game/dialogs/NameDialog.h"
#include "game/effects/EffectDrawRandom.h"
#include "game/screens/MainScreen.h"
#include "game/screens/SplashScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/services/AudioManager.h"
#include "game/services/GameParams.h"
#include "game/services/IniFile.h"
#include "game/services/MusicTrackFiles.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceBinding.h"
#include "game/services/ResourceId.h"
#include "game/services/StatisticsLog.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/InputState.h"
#include "platform/win32/Window.h"

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kArrowCursor = 0;
constexpr int kNoWindowsCursor = 11;

}  // namespace

// Later steps use what earlier ones made: the settings are read before the parameters load, and
// the parameters load before the window title and first-run volume are taken from them. A missing
// settings file or an empty parameter file name sets exit code 1 and shuts down. A failed Init or
// TitleScreen group instead sets mLoadingFailed and shows the error. In each case the remaining
// steps are skipped.
void GameApp::Init() {
  mIsWindowed = false;
  mFirstRun = false;
  VireoAppBase::Init();
  if (mShutdown) {
    mExitCode = 1;
    return;
  }
  // What draws pick at random comes from their own generator, seeded like the
  // runtime's, so a replay draws the same frames without moving the logic's.
  SeedEffectDrawRandom(mRandSeed);
  LoadResourceManifest();

  char codePage[260] = {};
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, codePage, sizeof(codePage));
  crt::setlocale(LC_ALL, codePage);

  if (!FileExists("settings.ini")) {
    Popup(std::string("Some files were not found. Please reinstall the game"));
    mExitCode = 1;
    Shutdown();
    return;
  }
  mIniFile = new IniFile(Vireo::GetCurrentDir() + "\\settings.ini");
  ReadSettings(*mIniFile);
  if (mParamFileName.empty()) {
    Popup(std::string("Some files were corrupted. Please reinstall the game"));
    mExitCode = 1;
    Shutdown();
    return;
  }
  GetStatisticsLog().Open();

  if (!mResourceManager->LoadResources("Init") || !ExtractInitResources(mResourceManager)) {
    mLoadingFailed = true;
    ShowResourceError(true);
    return;
  }
  SetCursorImage(0, nullptr);
  SetCursorImage(11, nullptr);

  // The splash pictures are optional: both results are ignored and missing images are tolerated
  // for this group alone. The flag must go back to false before the TitleScreen group, whose
  // failure ends start-up.
  mResourceManager->SetAllowMissingProgramImages(true);
  mResourceManager->LoadResources("SplashScreen");
  ExtractSplashScreenResources(mResourceManager);
  mResourceManager->SetAllowMissingProgramImages(false);

  if (!mResourceManager->LoadResources("TitleScreen") || !ExtractTitleScreenResources(mResourceManager)) {
    mLoadingFailed = true;
    ShowResourceError(true);
    return;
  }

  mSplashScreen = new SplashScreen(this);
  mSplashScreen->Resize(0, 0, kScreenWidth, kScreenHeight);
  mSplashScreen->SetResourceManager(mResourceManager);
  mWidgetManager->AddWidget(mSplashScreen);

  ReadFromRegistry();

  EnableCustomCursors(false);
  SetCursor(mSystemCursor ? kArrowCursor : kNoWindowsCursor);
  // Naming the base class bypasses this class's override, which would also hide the Windows cursor
  // and set the clipping; the clipping is settled at the end of Init.
  VireoAppBase::ApplyCursor();

  GetParams().Load();
  Set3DAcceleration(Is3DAccelerationSupported(), true);
  Vireo::InitTriangleRasterTable();

  mTitle = GetParams().GetString(21);
  SetWindowTextW(mHWnd, mTitle.c_str());
  // mFirstRun was cleared at the top of Init, so the default volume applies only when a step in
  // between has set it; otherwise the volume already in force stays.
  if (mFirstRun) SetMusicVolume(static_cast<double>(GetParams().GetFloat(65)));

  mCursorWidget = new CMyCursorWidget();
  mCursorWidget->SetImage(IMAGE_CUSTOM_POINTER);
  mWidgetManager->AddWidget(mCursorWidget);

  if (mReducedDisplay && !mIsWindowed) {
    SetCursorPos(400, 300);
    ClipCursorToWindow();
  } else {
    ClipCursor(nullptr);
  }
}

// Does the long loading away from the title screen, adding one to the task count per resource and
// per music track. A shutdown is noticed between items, so at most the item in hand is finished,
// and the game resources are then not extracted.
void GameApp::LoadingThreadProc() {
  mResourceManager->StartLoadResources("Game");
  while (mResourceManager->LoadNextResource()) {
    ++mCompletedLoadingThreadTasks;
    // Closing the game during loading does not wait for the whole group.
    if (mShutdown) return;
  }
  // Track 0 is left out because ShowTitleScreen has already loaded it.
  for (int track = 1; track <= 7; ++track) {
    if (mShutdown) return;
    if (mMusicInterface) mMusicInterface->LoadMusic(track, MusicTrackFiles[track]);
    ++mCompletedLoadingThreadTasks;
  }
  if (mShutdown) return;
  // The resource loop can end without telling success from failure, so the error flag is asked
  // here, before the resource variables are filled. LoadingThreadCompleted later reads
  // mLoadingFailed.
  if (mResourceManager->HadError() || !ExtractGameResources(mResourceManager)) {
    ShowResourceError(false);
    mLoadingFailed = true;
    return;
  }
  mSelectedLevel = 1;
  mSelectedEpisode = 1;
}

// After a failed load the title screen is never told that loading is complete, and the volume
// settings are not loaded; only the base work and the log entry happen.
void GameApp::LoadingThreadCompleted() {
  VireoAppBase::LoadingThreadCompleted();
  GetStatisticsLog().LogResourcesLoaded();
  if (mLoadingFailed) return;
  if (mTitleScreen) {
    mTitleScreen->SetLoadingComplete();
    mTitleScreen->MarkDirty();
  }
  GetAudioManager().LoadVolumeConfig();
}

// Clearing mSplashScreen and setting mTitleScreen also matters to HandleAltF4, which tests these
// pointers to decide whether to ask the quit question.
void GameApp::ShowTitleScreen() {
  mSplashScreen = nullptr;
  GetAudioManager().Init(this, mMusicInterface);
  if (mMusicInterface) mMusicInterface->LoadMusic(0, MusicTrackFiles[0]);
  mTitleScreen = new TitleScreen(this);
  mTitleScreen->Resize(0, 0, kScreenWidth, kScreenHeight);
  mTitleScreen->Setup();
  mWidgetManager->AddWidget(mTitleScreen);
  mNumLoadingThreadTasks = mResourceManager->GetNumResources("Game") + 5;
}

void GameApp::ShowMainScreen() {
  mTitleScreen = nullptr;
  // The fonts are shared globals and the change is relative, so it may run only once: a second
  // pass would take 16 off the line spacing instead of 8.
  if (!mFontsChanged) {
    mFontsChanged = true;
    for (Vireo::Font* font : {FONT_TEXT, FONT_BUTTON, FONT_HEADER}) {
      if (!font) continue;
      font->mLineSpacingOffset -= 8;
      font->mAscent -= 4;
    }
  }
  mMainScreen = new MainScreen(this);
  mMainScreen->Setup(true);
  mResourceManager->DeleteResources("TitleScreen");
  mMainScreen->Resize(0, 0, kScreenWidth, kScreenHeight);
  mWidgetManager->AddWidget(mMainScreen);
  mWidgetManager->SetFocus(mMainScreen);
  if (GetProfileManager().profiles.empty()) {
    auto* dialog = new NameDialog(-1);
    // A missing picture gives a size of 0 rather than a null access. A box 400 wide would be
    // centred at x = (1024 - 400) / 2 = 312.
    const int w = IMAGE_DIALOG_BOX_NAME ? IMAGE_DIALOG_BOX_NAME->GetWidth() : 0;
    const int h = IMAGE_DIALOG_BOX_NAME ? IMAGE_DIALOG_BOX_NAME->GetHeight() : 0;
    dialog->Resize((kScreenWidth - w) / 2, (kScreenHeight - h) / 2, w, h);
    AddDialog(NameDialog::kDialogId, dialog);
  }
  GetAudioManager().PlayMusic(0, 0.001);
}
