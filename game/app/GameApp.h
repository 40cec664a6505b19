#pragma once
// The game's application object: the framework's application frame with the
// game's screens, its settings from "settings.ini" and its two registry
// values ("CRC32", the checksum of the profiles file, and "SystemCursor");
// its start-up and shutdown, the changes between its screens, and its
// answers to focus changes, the close request and the window's messages.
// The constructor sets what the game asks of the framework (the 1024 x 768
// window, the names and registry key, 3D tried at start, smooth updates,
// wide text input, the loading thread left to the title screen).

#include <cstdint>
#include <string>

#include "framework/app/VireoAppBase.h"

namespace Vireo {
class Dialog;
}

class Board;
class CMyCursorWidget;
class ComicsScreen;
class CreditsScreen;
class UserScreen;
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
  UserScreen* mUserScreen = nullptr;  // the profile screen of screen action 1
  Board* mBoard = nullptr;
  CMyCursorWidget* mCursorWidget = nullptr;
  int mSelectedLevel = 0;
  int mSelectedEpisode = 0;
  bool mFirstRun = false;  // the registry held no profiles checksum at start
  bool mSystemCursor = false;
  int mFractionsSinceUpdate = 0;  // smooth updates run since the last update
  std::string mVoicesFolder;
  std::string mStoryFolder;
  std::string mParamFileName;
  IniFile* mIniFile = nullptr;
  int mProfilesChecksum = 0;
  // The checksum of the profiles' other copy (the previous save, kept as
  // the .bak), in a value of our own ("CRC32Backup") beside "CRC32", so a
  // damaged current file falls back to the previous save. Installations
  // from before it have none: the .bak is then checked against "CRC32".
  int mBackupChecksum = 0;
  bool mHasBackupChecksum = false;
  bool mLoadingFailed = false;  // a resource group could not be loaded or bound
  int mExitCode = 0;            // what WinMain returns: non-zero after a failed start
  bool mFontsChanged = false;   // the menu's fonts have had their metrics changed

  GameApp();
  // Waits for the loading thread first, then takes the game down in order.
  ~GameApp() override;

  // The ordered start-up (settings, manifest, groups, splash screen,
  // parameter table, window title, drawn cursor).
  void Init() override;
  void LoadingThreadProc() override;
  void LoadingThreadCompleted() override;
  void ShowTitleScreen();
  void ShowMainScreen();

  // Screen switching.
  void ShowScreen(int action);
  void CloseComicsScreen();
  void CloseMapScreen(int action, bool now);
  void CloseCreditsScreen();
  // The profile screen has gone: the main menu again, the profiles saved.
  void CloseUserScreen();
  void CloseBoard(int mode, bool now);
  void ReturnToMainScreen();
  void FocusBoard();
  Vireo::Dialog* NewDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                           const std::wstring& footer, int buttonMode) override;

  // Focus, cursor and window messages.
  void ApplyCursor() override;
  using Vireo::VireoAppBase::SwitchScreenMode;
  void SwitchScreenMode(bool windowed, bool is3D, bool force) override;
  void ClipCursorToWindow();
  void GotFocus() override;
  void LostFocus() override;
  bool HandleCloseMessage() override;
  using Vireo::VireoAppBase::ButtonPress;
  void ButtonPress(int id) override;
  virtual void SwitchScreenModeAndUpdateOptions(bool windowed, bool is3D);
  bool HandleAltF4() override;
  void HandleReloadDataMessage() override;

  std::string GetParamFileName() const { return mParamFileName; }
  std::string GetVoicesFolder() const { return mVoicesFolder; }
  std::string GetStoryFolder() const { return mStoryFolder; }
  void SetSystemCursor(bool on) { mSystemCursor = on; }
  bool IsSystemCursor() const { return mSystemCursor; }

  void ReadFromRegistry() override;
  // Writes "CRC32" and "SystemCursor"; true when "CRC32" was stored.
  bool WriteRegistryValues();
  // Writes "CRC32Backup"; true when stored.
  bool WriteBackupChecksum();

  // Every frame's draw-time picks start from the frame's moment (see
  // FrameDrawSeed), so a replay draws the same frame at the same moment.
  bool DrawFrame() override;
  void UpdateFrames() override;
  void UpdateFramesFraction(float fraction) override;

  // The settings scan of the start-up: walks the sections in file order and
  // takes "Voices", "Storyline" and "Met" from the first section that gives
  // each a non-empty value.
  void ReadSettings(IniFile& settings);
};
