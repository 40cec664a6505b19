/*
 * Runs one screen of play, a bar level or one of two mini-games, by passing updates and mouse
 * input to the manager that mMode selects. Update counts the fades and hands over to the
 * application when a fade-out ends; UpdateF moves what depends on elapsed time, such as the dim
 * and the hint button. Draw first asks RequestOverlay whether the veil will paint the scene
 * instead. The buttons and the overlay join and leave the widget manager together with the board,
 * which owns them.
 */
#include "game/board/Board.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/graphics/Graphics.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/bar/LevelManager.h"
#include "game/effects/EffectManager.h"
#include "game/minigames/MG1Manager.h"
#include "game/minigames/MG2Manager.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/MusicTrackFiles.h"
#include "game/services/ResourceId.h"
#include "game/services/StatisticsLog.h"
#include "platform/win32/VirtualKeys.h"

namespace {
// The parameters the board reads (the sample sources give each a meaning).
constexpr int kFadeLength = 66;         // int: fade-in and fade-out length in updates
constexpr int kFadeOutStep = 118;       // float: what the fade-out countdown falls by per update
constexpr int kMG1ButtonRest = 50;      // point: the hint button's place
constexpr int kMG1ButtonStartX = 53;    // int: where the hint button slides in from (and out to)
constexpr int kMG1ButtonColors = 892;   // int array: the hint button's two colours
constexpr int kMenuButtonPlace = 960;   // point: the menu button's top-left
constexpr int kStartButtonPlace = 961;  // point: the start button's top-left
constexpr int kMenuLabel = 961;         // string: the menu button's label
constexpr int kStartLabel = 962;        // string: the start button's label
constexpr int kHintLabel = 963;         // string: the hint button's label
constexpr int kSlideSpeed = 960;        // float: hint button slide, pixels per hundredth of a second
constexpr int kDimDepth = 961;          // float: how far the game dims under a dialog or the pause, 0 to 1
constexpr int kDimSpeed = 962;          // float: dim change per hundredth of a second
constexpr int kGrey = 122;              // the used hint's grey

// A negative length becomes 0, which means no fade at all.
int FadeLength() { return std::max(0, GetParams().GetInt(kFadeLength)); }

// A parameter float held to [lo, hi] (not-a-number as lo).
float Held(float value, float lo, float hi) { return value >= lo ? std::min(value, hi) : lo; }

// Reads four successive elements as red, green, blue and alpha; missing ones count as 0, a missing
// alpha as 255. The hint button's two colours start at elements 0 and 4.
Vireo::Color ArrayColor(int array, int first) {
  const GameParams& p = GetParams();
  return MakeColor(p.GetArrayElement<int>(array, first, 0), p.GetArrayElement<int>(array, first + 1, 0),
                   p.GetArrayElement<int>(array, first + 2, 0), p.GetArrayElement<int>(array, first + 3, 255));
}
}  // namespace

Board::Board(GameAppFace* app) : mApp(app) { Reset(); }

Board::~Board() { DeleteButtons(); }

// For a bar level a is the level and b the episode; the mini-games are given only b. An unknown
// mode returns false and leaves the current mode as it was.
bool Board::StartLevel(int mode, int a, int b) {
  mSureAnswer = -1;
  switch (mode) {
    case MODE_BAR: GetLevelManager().StartLevel(a, b); break;
    case MODE_MG1: GetMG1Manager().Start(mApp, b); break;
    case MODE_MG2: GetMG2Manager().Start(mApp, b); break;
    default: return false;
  }
  mMode = mode;
  mStartedA = a;
  mStartedB = b;
  // If the buttons are not made yet, AddedToManager applies the same rule from mMode.
  if (mStartButton) mStartButton->SetVisible(mode == MODE_BAR);
  GetStatisticsLog().LogLevelStart();
  return true;
}

// Puts fades, pause, dim and the hint button back to their starting state; the mode and the
// managers are left alone.
void Board::Reset() {
  mFading = false;
  // Starting at the full length makes the fade-out begin without a veil, since RequestOverlay
  // divides the countdown by that length.
  mFadeCountdown = static_cast<float>(FadeLength());
  mPendingMode = 0;
  mPaused = false;
  mFadeInCount = 0;
  mDim = 0.0f;
  mMG1ButtonX = static_cast<float>(GetParams().GetInt(kMG1ButtonStartX));
  if (mMG1Button) {
    mMG1Button->SetVisible(false);
    mMG1Button->SetDisabled(true);
    mMG1Button->Move(HoldToInt(mMG1ButtonX), GetParams().GetPoint(kMG1ButtonRest).y);
  }
}

void Board::Close() {
  if (mWidgetManager) mWidgetManager->RemoveWidget(this);  // takes the buttons and the overlay off too
  // From here on only the shared managers are used and no member of this board.
  if (mApp) mApp->SafeDeleteWidget(this);
  GetLevelManager().ClearLevel();
  GetMG1Manager().Clear();
  GetMG2Manager().Clear();
}

void Board::DisableAllButtons() {
  for (Vireo::ButtonWidget* b : {mMenuButton, mStartButton, mMG1Button})
    if (b) b->SetDisabled(true);
}

bool Board::DialogOpen() const { return mApp && mApp->GetDialogCount() > 0; }

bool Board::Pause() {
  // A pause cannot begin under an open dialog, but one already set stays set and is reported.
  if (!DialogOpen()) mPaused = true;
  return mPaused;
}

void Board::ShowMG1Button() {
  if (!mMG1Button) return;
  const GameParams& p = GetParams();
  // In mini-game number 1 the button appears at its resting place; otherwise it begins at the
  // start position and SlideMG1Button brings it in.
  mMG1ButtonX =
      static_cast<float>(GetMG1Manager().mNumber == 1 ? p.GetPoint(kMG1ButtonRest).x : p.GetInt(kMG1ButtonStartX));
  mMG1Button->Move(HoldToInt(mMG1ButtonX), p.GetPoint(kMG1ButtonRest).y);
  mMG1Button->SetVisible(true);
  mMG1Button->SetDisabled(false);
  MG1Manager& mg1 = GetMG1Manager();
  mg1.mBlinking = false;
  mg1.mIdleTime = 0.0f;
}

void Board::EnableMG1Button() {
  // A hidden button stays off, and neither the blink nor the sound starts.
  if (!mMG1Button || !mMG1Button->mVisible) return;
  mMG1Button->SetDisabled(false);
  // Restores the two label colours that ButtonDepress turned grey when the hint was used.
  mMG1Button->SetColor(0, ArrayColor(kMG1ButtonColors, 0));
  mMG1Button->SetColor(1, ArrayColor(kMG1ButtonColors, 4));
  mMG1Button->mUpImage = IMAGE_MAIN_BTN_NORMAL_SHORT;
  GetMG1Manager().StartHintBlink();
  GetAudioManager().PlaySound(SOUND_MG1_HINT_ENABLE, false);
}

void Board::DisableMG1Button() {
  if (mMG1Button) mMG1Button->SetDisabled(true);
}

void Board::HideStartButton() {
  if (mStartButton) mStartButton->SetVisible(false);
}

// An exact comparison works because SlideMG1Button stops precisely on the target.
bool Board::IsMG1ButtonAtRest() const { return mMG1Button && mMG1Button->mX == GetParams().GetPoint(kMG1ButtonRest).x; }

// The normal picture sets the button's size, 0 by 0 if it is not loaded. The caller keeps the
// pointer, and DeleteButtons frees it.
Vireo::ButtonWidget* Board::MakeButton(int id, const std::wstring& label, int x, int y) {
  auto* button = new Vireo::ButtonWidget(id, this);
  button->mLabel = label;
  button->mUpImage = IMAGE_MAIN_BTN_NORMAL_SHORT;
  button->mOverImage = IMAGE_MAIN_BTN_OVER_SHORT;
  button->mDownImage = IMAGE_MAIN_BTN_DOWN_SHORT;
  if (FONT_BUTTON) button->SetFont(FONT_BUTTON);
  const int w = IMAGE_MAIN_BTN_NORMAL_SHORT ? IMAGE_MAIN_BTN_NORMAL_SHORT->GetWidth() : 0;
  const int h = IMAGE_MAIN_BTN_NORMAL_SHORT ? IMAGE_MAIN_BTN_NORMAL_SHORT->GetHeight() : 0;
  button->Resize(x, y, w, h);
  return button;
}

void Board::AddedToManager(Vireo::WidgetManager* manager) {
  Widget::AddedToManager(manager);
  const GameParams& p = GetParams();
  // The buttons are made once; a board added again reuses them, which is why adding them to the
  // manager stands outside this block.
  if (!mMenuButton) {
    const Vireo::Point& m = p.GetPoint(kMenuButtonPlace);
    mMenuButton = MakeButton(MENU_BUTTON_ID, p.GetString(kMenuLabel), m.x, m.y);
    const Vireo::Point& s = p.GetPoint(kStartButtonPlace);
    mStartButton = MakeButton(START_BUTTON_ID, p.GetString(kStartLabel), s.x, s.y);
    mStartButton->SetVisible(mMode == MODE_BAR);
    mMG1Button =
        MakeButton(MG1_BUTTON_ID, p.GetString(kHintLabel), HoldToInt(mMG1ButtonX), p.GetPoint(kMG1ButtonRest).y);
    mMG1Button->SetVisible(false);
    mMG1Button->SetDisabled(true);
    mMG1Button->SetColor(0, ArrayColor(kMG1ButtonColors, 0));
    mMG1Button->SetColor(1, ArrayColor(kMG1ButtonColors, 4));
  }
  manager->AddWidget(mMenuButton);
  manager->AddWidget(mStartButton);
  manager->AddWidget(mMG1Button);
  // The overlay lies above the board and its buttons.
  manager->AddWidget(&mOverlay);
}

void Board::RemovedFromManager(Vireo::WidgetManager* manager) {
  Widget::RemovedFromManager(manager);
  // Each widget is checked first, as it may be unmade or already taken off.
  for (Vireo::Widget* w : {static_cast<Vireo::Widget*>(mMenuButton), static_cast<Vireo::Widget*>(mStartButton),
                           static_cast<Vireo::Widget*>(mMG1Button), static_cast<Vireo::Widget*>(&mOverlay)})
    if (w && manager->HasWidget(w)) manager->RemoveWidget(w);
}

void Board::DeleteButtons() {
  // The buttons leave the manager before they are deleted, so it keeps no pointer to freed
  // widgets.
  if (mWidgetManager)
    for (Vireo::Widget* w : {static_cast<Vireo::Widget*>(mMenuButton), static_cast<Vireo::Widget*>(mStartButton),
                             static_cast<Vireo::Widget*>(mMG1Button)})
      if (w && mWidgetManager->HasWidget(w)) mWidgetManager->RemoveWidget(w);
  delete mMenuButton;
  delete mStartButton;
  delete mMG1Button;
  mMenuButton = mStartButton = mMG1Button = nullptr;
  // The overlay is a member, so it is only taken off and never deleted here.
  if (mOverlay.mWidgetManager) mOverlay.mWidgetManager->RemoveWidget(&mOverlay);
}

void Board::Update() {
  Widget::Update();
  MarkDirty();
  // Sound keeps updating under a dialog and stops only for the pause.
  if (!mPaused) GetAudioManager().Update();
  // The fade-out countdown comes first; when it ends the application builds
  // the next screen. A step that is not positive would never end it.
  if (mFading) {
    const float step = GetParams().GetFloat(kFadeOutStep);
    // With a fade length of 60 and a step of 2 the countdown ends after 30 updates; an unusable
    // step counts as 1.
    mFadeCountdown -= step > 0.0f && std::isfinite(step) ? step : 1.0f;
    if (mFadeCountdown <= 0.0f) {
      // Cleared before the call so that the close is requested once, and the return afterwards
      // keeps the rest of the update from running on a screen being replaced.
      mFading = false;
      if (mApp) mApp->CloseBoard(mPendingMode, true);
      return;
    }
  }
  // Stands before the halt check, so the fade-in count goes on during a pause or a dialog.
  if (mFadeInCount < FadeLength()) ++mFadeInCount;
  if (mPaused || DialogOpen()) return;
  switch (mMode) {
    case MODE_BAR: GetLevelManager().Update(); break;
    case MODE_MG1: GetMG1Manager().Update(); break;
    case MODE_MG2: GetMG2Manager().Update(); break;
    default: break;
  }
  // Hovering the hint button stops its blink and gives it its own picture.
  MG1Manager& mg1 = GetMG1Manager();
  if (mMG1Button && mMG1Button->mIsOver && mg1.mBlinking) {
    mg1.mBlinking = false;
    mMG1Button->mUpImage = IMAGE_MAIN_BTN_NORMAL_SHORT;
  }
}

void Board::UpdateF(float dt) {
  Widget::UpdateF(dt);
  // One elapsed time that is not a number would stay in the dim and the button position for good.
  if (!std::isfinite(dt)) return;
  switch (mMode) {
    case MODE_BAR: GetLevelManager().UpdateF(dt); break;
    case MODE_MG1: GetMG1Manager().UpdateF(dt); break;
    case MODE_MG2: GetMG2Manager().UpdateF(dt); break;
    default: break;
  }
  // The effects and the managers above receive the time even while the game is halted; the music
  // volume and the statistics below do not.
  GetEffectManager().UpdateF(dt);
  const bool halted = mPaused || DialogOpen();
  if (!halted) {
    // The elapsed time is in hundredths of a second, so a dt of 2 is passed on as 0.02 seconds.
    GetAudioManager().UpdateMusicVolume(dt * 0.01f);
    GetStatisticsLog().AddTime(dt * 0.01f);
  }
  // The dim deepens while the game is halted and lifts after.
  const GameParams& p = GetParams();
  const float depth = Held(p.GetFloat(kDimDepth), 0.0f, 1.0f);
  const float speed = Held(p.GetFloat(kDimSpeed), 0.0f, 1.0f);
  // At depth 0.5 and speed 0.05, a dt of 2 changes the dim by 0.1, so it is full after about five
  // calls and lifts at the same rate.
  mDim = halted ? std::min(depth, mDim + speed * dt) : std::max(0.0f, mDim - speed * dt);
  // With a speed of 0 the dim would never move, so it jumps straight to its end value.
  if (halted && speed == 0.0f) mDim = depth;
  if (!halted && speed == 0.0f) mDim = 0.0f;
  SlideMG1Button(dt);
  MarkDirty();
}

void Board::SlideMG1Button(float dt) {
  if (!mMG1Button || !mMG1Button->mVisible) return;
  const GameParams& p = GetParams();
  const int state = GetMG1Manager().mState;
  // In and to its place; out of the screen again once the search is over and
  // the button is off.
  const bool out = mMode == MODE_MG1 && mMG1Button->mDisabled && (state == 4 || state == 5 || state == 6);
  // Only the horizontal place slides; the height is that of the resting point throughout.
  const float target = static_cast<float>(out ? p.GetInt(kMG1ButtonStartX) : p.GetPoint(kMG1ButtonRest).x);
  const float step = Held(p.GetFloat(kSlideSpeed), 0.0f, 10000.0f) * dt;
  // The step is cut off at the target: from 95 towards 100 a step of 8 ends at 100, not 103. A
  // step of 0 or less jumps there at once.
  if (mMG1ButtonX < target)
    mMG1ButtonX = step > 0.0f ? std::min(target, mMG1ButtonX + step) : target;
  else if (mMG1ButtonX > target)
    mMG1ButtonX = step > 0.0f ? std::max(target, mMG1ButtonX - step) : target;
  mMG1Button->Move(HoldToInt(mMG1ButtonX), p.GetPoint(kMG1ButtonRest).y);
}

// Opens the veil for this frame and returns true when the overlay repaints the scene itself, in
// which case Draw must not. A dim still lifting after a pause counts too and takes precedence over
// both fades.
bool Board::RequestOverlay() {
  const int length = FadeLength();
  if (mPaused || DialogOpen() || mDim > 0.0f) {
    mOverlay.mPauseText = mPaused;
    mOverlay.mRedrawGame = true;
    // The overlay counts the other way round: a dim of 0.5 becomes a fade of 0.5, drawn as alpha
    // 127.
    mOverlay.Open(1.0f - mDim);
    return true;
  }
  // A running fade-out wins over an unfinished fade-in, and the length check avoids a division by
  // 0. Ten updates into a fade-in of 40 the fade is 0.25.
  if (mFading && length > 0)
    mOverlay.Open(std::clamp(mFadeCountdown / static_cast<float>(length), 0.0f, 1.0f));
  else if (mFadeInCount < length)
    mOverlay.Open(static_cast<float>(mFadeInCount) / static_cast<float>(length));
  return false;
}

void Board::Draw(Vireo::Graphics* g) {
  if (RequestOverlay()) return;
  GetLevelManager().Draw(g);
  GetMG1Manager().Draw(g);
  // A finished mini-game 1 fades out with its last scene under the veil.
  if (mFading && mMode == MODE_MG1) GetMG1Manager().DrawEnded(g);
  GetMG2Manager().Draw(g);
  EffectManager& effects = GetEffectManager();
  effects.DrawLayer(g, 14, -1);
  effects.DrawLayer(g, 0, -1);
}

void Board::DrawButtons(Vireo::Graphics* g) {
  for (Vireo::ButtonWidget* b : {mMenuButton, mStartButton, mMG1Button}) {
    if (!b || !b->mVisible) continue;
    // Each button draws from its own corner; saving and restoring the state keeps one button's
    // shift from adding to the next.
    g->PushState();
    g->Translate(b->mX, b->mY);
    b->Draw(g);
    g->PopState();
  }
}

void Board::OpenMenu() {
  // No menu opens over another dialog or once the screen is fading out, when the next screen is
  // already settled.
  if (!mApp || DialogOpen() || mFading) return;
  mApp->OpenMenuDialog();
}

void Board::KeyDown(int key) {
  if (key == VK_ESCAPE) {
    OpenMenu();
    return;
  }
  // Letter keys feed only the typed code and end here, whether or not they match, so they never
  // reach the win and lose keys below.
  if (key >= 'A' && key <= 'Z') {
    const char letter = static_cast<char>(key - 'A' + 'a');
    // The number of letters matched so far is also the index of the next one expected. A wrong
    // letter starts over, but counts as a new beginning if it is the first letter: for a code abc,
    // typing a, b, a leaves a.
    const std::size_t at = gBoardTypedCode.size();
    if (at < std::strlen(kDeveloperCode) && kDeveloperCode[at] == letter)
      gBoardTypedCode += letter;
    else
      gBoardTypedCode = kDeveloperCode[0] == letter ? std::string(1, letter) : std::string();
    if (gBoardTypedCode == kDeveloperCode) {
      // Emptied so that the code can be typed again to switch the mode back.
      gBoardTypedCode.clear();
      LevelManager& level = GetLevelManager();
      level.developerMode = !level.developerMode;
    }
    return;
  }
  LevelManager& level = GetLevelManager();
  // The developer keys work in a bar level alone and not during a fade-out, so a level cannot be
  // won or lost again while it closes.
  if (!level.developerMode || mMode != MODE_BAR || mFading) return;
  if (key == kWinKey) level.DeveloperWin(mApp);
  if (key == kLoseKey) level.DeveloperLose(mApp);
}

void Board::MouseMove(int x, int y) {
  switch (mMode) {
    case MODE_BAR: GetLevelManager().MouseMove(x, y); break;
    case MODE_MG1: GetMG1Manager().MouseMove(x, y); break;
    case MODE_MG2: GetMG2Manager().MouseMove(x, y); break;
    default: break;
  }
}

// The managers take drags as moves.
void Board::MouseDrag(int x, int y) { MouseMove(x, y); }

void Board::MouseDown(int x, int y, int clickCount) {
  if (mPaused) {
    mPaused = false;  // the click only resumes
    // Returning here keeps the resuming click from also acting on the scene.
    return;
  }
  switch (mMode) {
    case MODE_BAR: GetLevelManager().MouseDown(x, y, clickCount); break;
    case MODE_MG1: GetMG1Manager().MouseDown(x, y, clickCount); break;
    case MODE_MG2: GetMG2Manager().MouseDown(x, y, clickCount); break;
    default: break;
  }
}

void Board::MouseUp(int x, int y, int clickCount) {
  Widget::MouseUp(x, y, clickCount);
  switch (mMode) {
    case MODE_BAR: GetLevelManager().MouseUp(x, y); break;
    case MODE_MG1: GetMG1Manager().MouseUp(x, y); break;
    case MODE_MG2: GetMG2Manager().MouseUp(x, y); break;
    default: break;
  }
}

void Board::ButtonDepress(int id) {
  switch (id) {
    case MENU_BUTTON_ID: OpenMenu(); break;
    case START_BUTTON_ID: HideStartButton(); break;
    case MG1_BUTTON_ID: {
      // Read before UseHint, which runs even while the button is still sliding; the button turns
      // grey only if the hint was used and the button was at rest.
      const bool atRest = IsMG1ButtonAtRest();
      if (GetMG1Manager().UseHint() && atRest && mMG1Button) {
        mMG1Button->SetDisabled(true);
        mMG1Button->SetColor(0, MakeColor(kGrey, kGrey, kGrey, 255));
        mMG1Button->SetColor(1, MakeColor(kGrey, kGrey, kGrey, 255));
      }
      break;
    }
    default: break;
  }
}
