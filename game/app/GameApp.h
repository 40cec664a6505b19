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

#include "game/services/GameAppFace.h"

namespace Vireo {
class Dialog;
}

class CMyCursorWidget;
class ComicsScreen;
class CreditsScreen;
class UserScreen;
class IniFile;
class MainScreen;
class MapScreen;
class SplashScreen;
class TitleScreen;

class GameApp : public GameAppFace {
 public:
  // One per screen, each null while that screen does not exist.
  TitleScreen* mTitleScreen = nullptr;
  SplashScreen* mSplashScreen = nullptr;
  MainScreen* mMainScreen = nullptr;
  MapScreen* mMapScreen = nullptr;
  ComicsScreen* mComicsScreen = nullptr;
  CreditsScreen* mCreditsScreen = nullptr;
  UserScreen* mUserScreen = nullptr;  // the profile screen of screen action 1
  CMyCursorWidget* mCursorWidget = nullptr;
  int mSelectedLevel = 0;
  int mSelectedEpisode = 0;
  bool mFirstRun = false;  // the registry held no profiles checksum at start
  int mFractionsSinceUpdate = 0;  // smooth updates run since the last update
  std::string mVoicesFolder;
  IniFile* mIniFile = nullptr;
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
  void ShowTitleScreen() override;
  void ShowMainScreen() override;

  // Screen switching.
  void ShowScreen(int action) override;
  void CloseComicsScreen() override;
  void CloseMapScreen(int action, bool now) override;
  void CloseCreditsScreen() override;
  // The profile screen has gone: the main menu again, the profiles saved.
  void CloseUserScreen() override;
  void CloseBoard(int mode, bool now) override;
  void ReturnToMainScreen() override;
  void FocusBoard() override;
  Vireo::ButtonWidget* GetMG1Button() const override;
  void ShowMG1Button() override;
  void DisableMG1Button() override;
  void EnableMG1Button() override;
  bool IsMG1ButtonAtRest() const override;
  void OpenMenuDialog() override;
  void OpenRestartDialog() override;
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

  std::string GetVoicesFolder() const { return mVoicesFolder; }

  void ReadFromRegistry() override;
  bool WriteRegistryValues() override;
  bool WriteBackupChecksum() override;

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
