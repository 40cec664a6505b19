// The game's answers to the window: the drawn pointer's Windows cursor and
// its clipping, focus changes, the close request and Alt+F4 with the quit
// question, the parameter reload message and the one dialog button it hears.

#include "framework/audio/MusicInterface.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/Checkbox.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/GameApp.h"
#include "game/board/Board.h"
#include "game/dialogs/DemoDialog.h"
#include "game/dialogs/SureDialog.h"
#include "game/effects/EffectDrawRandom.h"
#include "game/effects/EffectManager.h"
#include "game/minigames/MG1Manager.h"
#include "game/screens/ComicsScreen.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/InputState.h"

namespace {
constexpr int kQuitDialog = 3;
constexpr int kInfoDialog = 6;
}  // namespace

// The base sets the normal cursor first, then it is hidden while the pointer is inside and the
// game draws its own. The clipping is set afresh on each call, which is how GotFocus restores what
// LostFocus released.
void GameApp::ApplyCursor() {
  VireoAppBase::ApplyCursor();
  if (!mSystemCursor && mWidgetManager && mWidgetManager->mMouseInside) ::SetCursor(nullptr);
  if (mReducedDisplay && !mIsWindowed)
    ClipCursorToWindow();
  else
    ClipCursor(nullptr);
}

void GameApp::SwitchScreenMode(bool windowed, bool is3D, bool force) {
  VireoAppBase::SwitchScreenMode(windowed, is3D, force);
  VireoAppBase::ApplyCursor();
  DeleteExtraImageBuffers();
  DeleteNativeImageData();
  // The clipping goes by the mode asked for in the argument. The base ApplyCursor called above
  // does not touch it, so it has to be settled here.
  if (mReducedDisplay && !windowed)
    ClipCursorToWindow();
  else
    ClipCursor(nullptr);
}

void GameApp::ClipCursorToWindow() {
  const Vireo::Rect& r = mScreenBounds;
  // RECT takes right and bottom edges, not sizes: x 100 with width 800 gives a right edge of 900.
  RECT clip{r.x, r.y, r.x + r.width, r.y + r.height};
  ClipCursor(&clip);
}

void GameApp::GotFocus() {
  if (mMusicInterface) mMusicInterface->ResumeAllMusic();
  ApplyCursor();
}

// GotFocus resumes the music and the cursor only, so the board and the comics stay paused until
// something else resumes them. The clipping is released because it would otherwise confine the
// pointer for other programs too.
void GameApp::LostFocus() {
  if (mBoard) mBoard->Pause();
  if (mComicsScreen) mComicsScreen->Pause();
  if (mMusicInterface) mMusicInterface->PauseAllMusic();
  ClipCursor(nullptr);
}

bool GameApp::HandleCloseMessage() { return HandleAltF4(); }

// Returns true when the quit question is on screen, including one opened earlier, so repeated
// presses do not stack dialogs. On the splash, title and comics screens nothing is asked and the
// result is false.
bool GameApp::HandleAltF4() {
  if (mTitleScreen || mSplashScreen || mComicsScreen) return false;
  if (GetDialog(kQuitDialog)) return true;
  auto* dialog = new SureDialog(L"", GetParams().GetString(34));
  const int w = IMAGE_DIALOG_BOX_RESTART ? IMAGE_DIALOG_BOX_RESTART->GetWidth() : 0;
  const int h = IMAGE_DIALOG_BOX_RESTART ? IMAGE_DIALOG_BOX_RESTART->GetHeight() : 0;
  dialog->Resize((1024 - w) / 2, (768 - h) / 2, w, h);
  AddDialog(kQuitDialog, dialog);
  if (mBoard) mBoard->Pause();
  return true;
}

void GameApp::HandleReloadDataMessage() {
  // Live effects point into the table's arrays, which the load replaces.
  GetEffectManager().RemoveAll();
  GetParams().Load();
  // Reset comes after the load, so a running mini-game restarts with the new parameters in place.
  if (GetMG1Manager().mActive) GetMG1Manager().Reset();
}

void GameApp::ButtonPress(int id) {
  if (id == kInfoDialog + kDialogYesOffset) KillDialog(kInfoDialog);
}

void GameApp::SwitchScreenModeAndUpdateOptions(bool windowed, bool is3D) {
  VireoAppBase::SwitchScreenMode(windowed, is3D, false);
  // The cast gives null when no such dialog is open, so the checkbox is touched only while it
  // exists.
  auto* options = dynamic_cast<DemoDialog*>(GetDialog(DemoDialog::kDialogId));
  // The options dialog's box says "windowed", so it follows the mode as it is.
  if (options && options->mWindowedCheckbox) options->mWindowedCheckbox->SetChecked(windowed, true);
}

bool GameApp::DrawFrame() {
  // The seed depends on the update count and the fractional steps since, so drawing the same
  // moment twice makes the same random picks. Two fractional steps after a whole update make the
  // last term 2.
  SeedEffectDrawRandom(FrameDrawSeed(mRandSeed, mUpdateCount, mFractionsSinceUpdate));
  return VireoAppBase::DrawFrame();
}

void GameApp::UpdateFrames() {
  VireoAppBase::UpdateFrames();
  mFractionsSinceUpdate = 0;
}

void GameApp::UpdateFramesFraction(float fraction) {
  VireoAppBase::UpdateFramesFraction(fraction);
  ++mFractionsSinceUpdate;
}
