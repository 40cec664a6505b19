#pragma once
// The game's application object: the framework's application frame with the
// game's screens, its settings from "settings.ini" and its two registry
// values ("CRC32", the checksum of the profiles file, and "SystemCursor").
// The constructor sets what the game asks of the framework (the 1024 x 768
// window, the names and registry key, 3D tried at start, smooth updates,
// wide text input, the loading thread left to the title screen).

#include <cstdint>
#include <string>

#include "framework/app/VireoAppBase.h"

class Board;
class CMyCursorWidget;
class ComicsScreen;
class CreditsScreen;
class IniFile;
class MainScreen;
class MapScreen;
class SplashScreen;
class TitleScreen;

class GameApp : public Vireo::VireoAppBase {
 public:
  // Put in the checksum when the registry holds none: the profile loader then
  // skips the comparison.
  static constexpr int kNoProfilesChecksum = static_cast<int>(0xFFFFFFFFu);

  // One per screen, each null while that screen does not exist.
  TitleScreen* mTitleScreen = nullptr;
  SplashScreen* mSplashScreen = nullptr;
  MainScreen* mMainScreen = nullptr;
  MapScreen* mMapScreen = nullptr;
  ComicsScreen* mComicsScreen = nullptr;
  CreditsScreen* mCreditsScreen = nullptr;
  Board* mBoard = nullptr;
  CMyCursorWidget* mCursorWidget = nullptr;
  int mSelectedLevel = 0;
  int mSelectedEpisode = 0;
  bool mFirstRun = false;  // the registry held no profiles checksum at start
  bool mSystemCursor = false;
  std::string mVoicesFolder;
  std::string mStoryFolder;
  std::string mParamFileName;
  IniFile* mIniFile = nullptr;
  int mProfilesChecksum = 0;

  GameApp();
  ~GameApp() override;

  std::string GetParamFileName() const { return mParamFileName; }
  std::string GetVoicesFolder() const { return mVoicesFolder; }
  std::string GetStoryFolder() const { return mStoryFolder; }
  void SetSystemCursor(bool on) { mSystemCursor = on; }
  bool IsSystemCursor() const { return mSystemCursor; }

  void ReadFromRegistry() override;
  void WriteRegistryValues();

  // The settings scan of the start-up: walks the sections in file order and
  // takes "Voices", "Storyline" and "Met" from the first section that gives
  // each a non-empty value.
  void ReadSettings(IniFile& settings);
};
