#pragma once
// What the game's folders below the application object ask of it: the
// screen verbs, the board, the story and parameter file names, the cursor
// flag, the profiles checksums and the menu and restart dialogs. GameApp
// implements it; the framework's own services stay on Vireo::VireoAppBase,
// which it extends, so lower code names neither GameApp nor its screens.

#include <string>

#include "framework/app/VireoAppBase.h"

namespace Vireo {
class ButtonWidget;
}

class Board;

class GameAppFace : public Vireo::VireoAppBase {
 public:
  // Put in the checksum when the registry holds none: the profile loader then
  // skips the comparison.
  static constexpr int kNoProfilesChecksum = static_cast<int>(0xFFFFFFFFu);

  Board* mBoard = nullptr;  // the play widget, null while no level runs
  std::string mStoryFolder;
  std::string mParamFileName;
  bool mSystemCursor = false;
  int mProfilesChecksum = 0;
  // The checksum of the profiles' other copy (the previous save, kept as
  // the .bak), in a value of our own ("CRC32Backup") beside "CRC32", so a
  // damaged current file falls back to the previous save. Installations
  // from before it have none: the .bak is then checked against "CRC32".
  int mBackupChecksum = 0;
  bool mHasBackupChecksum = false;

  // Screen switching.
  virtual void ShowTitleScreen() = 0;
  virtual void ShowMainScreen() = 0;
  virtual void ShowScreen(int action) = 0;
  virtual void CloseComicsScreen() = 0;
  virtual void CloseMapScreen(int action, bool now) = 0;
  virtual void CloseCreditsScreen() = 0;
  // The profile screen has gone: the main menu again, the profiles saved.
  virtual void CloseUserScreen() = 0;
  virtual void CloseBoard(int mode, bool now) = 0;
  virtual void ReturnToMainScreen() = 0;
  virtual void FocusBoard() = 0;
  // The board's hint button of mini-game 1 (null while there is none), and
  // what mini-game 1 asks of it; nothing while no board stands.
  virtual Vireo::ButtonWidget* GetMG1Button() const = 0;
  virtual void ShowMG1Button() = 0;
  virtual void DisableMG1Button() = 0;
  virtual void EnableMG1Button() = 0;
  virtual bool IsMG1ButtonAtRest() const = 0;

  // The in-game menu over the board, and the question that offers a lost
  // level again (each opened once: a second call while it is open does
  // nothing for the restart question).
  virtual void OpenMenuDialog() = 0;
  virtual void OpenRestartDialog() = 0;

  // Writes "CRC32" and "SystemCursor"; true when "CRC32" was stored.
  virtual bool WriteRegistryValues() = 0;
  // Writes "CRC32Backup"; true when stored.
  virtual bool WriteBackupChecksum() = 0;

  std::string GetParamFileName() const { return mParamFileName; }
  std::string GetStoryFolder() const { return mStoryFolder; }
  void SetSystemCursor(bool on) { mSystemCursor = on; }
  bool IsSystemCursor() const { return mSystemCursor; }
};

// The running application as the game's, or null when the framework's
// application is another (a test's own frame).
GameAppFace* GetGameApp();
