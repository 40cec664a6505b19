#include "game/app/GameApp.h"

#include <algorithm>
#include <vector>

#include "framework/resources/ResourceManager.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/CMyCursorWidget.h"
#include "game/bar/LevelManager.h"
#include "game/board/Board.h"
#include "game/minigames/MG1Manager.h"
#include "game/minigames/MG2Manager.h"
#include "game/recipes/EffectFactory.h"
#include "game/screens/ComicsScreen.h"
#include "game/screens/CreditsScreen.h"
#include "game/screens/MainScreen.h"
#include "game/screens/MapScreen.h"
#include "game/screens/SplashScreen.h"
#include "game/screens/TitleScreen.h"
#include "game/screens/UserScreen.h"
#include "game/services/AudioManager.h"
#include "game/services/GameParams.h"
#include "game/services/IniFile.h"
#include "game/services/ProfileManager.h"
#include "game/services/StatisticsLog.h"
#include "platform/win32/InputState.h"

namespace {

// Takes a screen off the widget manager and deletes it.
template <typename T>
void DeleteScreen(Vireo::WidgetManager* manager, T*& screen) {
  if (!screen) return;
  if (manager) manager->RemoveWidget(screen);
  delete screen;
  screen = nullptr;
}

}  // namespace

GameApp::GameApp() {
  mCompanyName = "BrinMoor";
  mFullCompanyName = "BrinMoor";
  mProdName = "Alembra";
  mTitle = L"Alembra";  // string parameter 21 replaces it at start-up
  mRegKey = "Brin Moor\\Games\\Alembra";
  mProductVersion.clear();
  mWidth = 1024;
  mHeight = 768;
  mAuto3D = true;
  mVSyncUpdates = true;  // smooth updates: fractional updates reach the widgets
  mWideTextInput = true;
  mAutoStartLoadingThread = false;  // the title screen starts it
  // The menu's first frame is left blank once per application, and the
  // map caption's re-render rhythm counts from the application's start: a
  // later application in the same process (a test's next run) starts as a
  // new program does, or its frames part from a fresh process's replay.
  MainScreen::sFirstDraw = true;
  MapScreen::RestartCaptionCalls();
  InstallEffectRecipes();
}

GameApp::~GameApp() {
  // The loading thread may still be loading or binding "Game" (and loading
  // music): nothing is taken down under it.
  if (mLoadingThreadStarted) mShutdown = true;
  WaitForLoadingThread();
  // Closed dialogs and screens still queued for deletion go before the
  // resources they draw with.
  DeleteQueuedWidgets();
  GetStatisticsLog().Close();
  if (!GetProfileManager().profiles.empty()) GetProfileManager().SaveProfiles();
  GetLevelManager().ClearLevel();
  GetMG1Manager().Clear();
  GetMG2Manager().Clear();
  if (mBoard) {
    mBoard->Close();
    // Close queued it for deletion; it is deleted here instead, once.
    mSafeDeleteList.remove_if([this](const auto& entry) { return entry.second == mBoard; });
    DeleteScreen(mWidgetManager, mBoard);
  }
  DeleteScreen(mWidgetManager, mSplashScreen);
  DeleteScreen(mWidgetManager, mTitleScreen);
  DeleteScreen(mWidgetManager, mComicsScreen);
  DeleteScreen(mWidgetManager, mCreditsScreen);
  DeleteScreen(mWidgetManager, mUserScreen);
  DeleteScreen(mWidgetManager, mMainScreen);
  DeleteScreen(mWidgetManager, mMapScreen);
  DeleteScreen(mWidgetManager, mCursorWidget);
  delete mIniFile;
  mIniFile = nullptr;
  if (mResourceManager) {
    mResourceManager->DeleteResources("Init");
    mResourceManager->DeleteResources("TitleScreen");
    mResourceManager->DeleteResources("Game");
  }
  GetParams().Clear();
  // The sound front end outlives the application; its playing copies are
  // the sound manager's, which goes with the application, so they are
  // released now rather than left for the next update to read.
  GetAudioManager().StopAllSounds();
  ClipCursor(nullptr);
  // The program-wide managers outlive the application: none keeps it for a
  // later save or a later application to reach.
  if (GetProfileManager().app == this) GetProfileManager().app = nullptr;
  if (GetMG1Manager().mApp == this) GetMG1Manager().mApp = nullptr;
  if (GetMG2Manager().mApp == this) GetMG2Manager().mApp = nullptr;
}

void GameApp::ReadFromRegistry() {
  VireoAppBase::ReadFromRegistry();
  if (!RegistryReadInteger("CRC32", &mProfilesChecksum)) {
    mProfilesChecksum = kNoProfilesChecksum;
    mFirstRun = true;
  }
  if (!RegistryReadBoolean("SystemCursor", &mSystemCursor)) mSystemCursor = false;
  mHasBackupChecksum = RegistryReadInteger("CRC32Backup", &mBackupChecksum);
}

bool GameApp::WriteRegistryValues() {
  // A checksum that was not stored fails the save: the next start would
  // refuse the file it does not name.
  const bool stored = RegistryWriteInteger("CRC32", mProfilesChecksum);
  RegistryWriteBoolean("SystemCursor", mSystemCursor);
  return stored;
}

bool GameApp::WriteBackupChecksum() { return RegistryWriteInteger("CRC32Backup", mBackupChecksum); }

void GameApp::ReadSettings(IniFile& settings) {
  std::vector<std::string> sections;
  settings.GetSectionNames(sections);
  for (const std::string& section : sections) {
    if (mVoicesFolder.empty()) mVoicesFolder = settings.GetString(section, "Voices", "");
    if (mStoryFolder.empty()) mStoryFolder = settings.GetString(section, "Storyline", "");
    if (mParamFileName.empty()) mParamFileName = settings.GetString(section, "Met", "");
  }
}
