#include "game/app/GameApp.h"

#include <vector>

#include "game/app/GameParams.h"
#include "game/app/IniFile.h"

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
}

GameApp::~GameApp() {
  delete mIniFile;
  mIniFile = nullptr;
  GetParams().Clear();
}

void GameApp::ReadFromRegistry() {
  VireoAppBase::ReadFromRegistry();
  if (!RegistryReadInteger("CRC32", &mProfilesChecksum)) {
    mProfilesChecksum = kNoProfilesChecksum;
    mFirstRun = true;
  }
  if (!RegistryReadBoolean("SystemCursor", &mSystemCursor)) mSystemCursor = false;
}

void GameApp::WriteRegistryValues() {
  RegistryWriteInteger("CRC32", mProfilesChecksum);
  RegistryWriteBoolean("SystemCursor", mSystemCursor);
}

void GameApp::ReadSettings(IniFile& settings) {
  std::vector<std::string> sections;
  settings.GetSectionNames(sections);
  for (const std::string& section : sections) {
    if (mVoicesFolder.empty()) mVoicesFolder = settings.GetString(section, "Voices", "");
    if (mStoryFolder.empty()) mStoryFolder = settings.GetString(section, "Storyline", "");
    if (mParamFileName.empty()) mParamFileName = settings.GetString(section, "Met", "");
  }
}
