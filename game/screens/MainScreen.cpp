/*
 * Runs the main menu from the moment its widgets join a manager until a chosen action replaces it.
 * A choice sets mAction; Update then counts mFade down and, once it drops below zero, opens a
 * dialog or closes the screen and shows the next one. Separately, UpdateF drives MenuFade, a small
 * state machine that turns mMenuAlpha into the look of the controls through SetAlpha. Draw paints
 * the background, welcome line and decoration and queues the light streak that DrawOverlay adds.
 * AddedToManager builds the controls, so it comes before anything that presses or fades them.
 */
#include "game/screens/MainScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "framework/directx/DDImage.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/LazyTransform.h"
#include "framework/widgets/ButtonWidgetFlex.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/dialogs/DemoDialog.h"
#include "game/dialogs/InfoDialog.h"
#include "game/dialogs/NameDialog.h"
#include "game/dialogs/UserDialog.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectType.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"
#include "platform/win32/Shell.h"
#include "platform/win32/Window.h"

namespace {

// Parameters are looked up by value type as well as number, so one number may serve two constants:
// 63 is both a float and a point, 66 both an int and a point.
constexpr int kLinkLabel = 5;          // string
constexpr int kCompletedMessage = 17;  // string
constexpr int kWelcome = 40;           // string, followed by the player's name
constexpr int kPlayStreakClip = 18;    // rect added to the Play button's rectangle
constexpr int kProfilesPlace = 22;     // fpoint
constexpr int kLinkPlace = 41;         // point
constexpr int kWelcomeColour = 42;     // rect read as a colour
constexpr int kWelcomeShift = 52;      // int
constexpr int kFadeInSpeed = 63;       // float
constexpr int kFadeOutSpeed = 64;      // float
constexpr int kWelcomeBox = 63;        // point
constexpr int kVeilLength = 66;        // int, updates
constexpr int kLabelOffset = 66;       // point
constexpr int kProfilesSize = 72;      // point
constexpr int kButtonPlaces = 83;      // point array: x from the centre, y of the middle
constexpr int kButtonLabels = 686;     // wstring array
constexpr int kButtonColours = 895;    // rect array: label colour, highlighted label colour
constexpr int kLinkColours = 896;      // rect array
// Taken off mFade once per Update, whatever time has passed; the menu's alpha moves by dt in
// MenuFade instead.
constexpr float kFadeStep = 0.02f;
// Serves both as the wrapping width of the welcome text and as the width past which the text
// counts as wrapped, so the two uses must stay equal.
constexpr int kWelcomeWidth = 235;
constexpr int kStreakPeriod = 350;
// Bounds one fade step so that adding it to an alpha cannot overflow an int.
constexpr int kLargestStep = 100000;
// Places from the parameters are held to a range in which sums stay ints.
constexpr std::int64_t kFarthest = 100000;

const GameParams& P() { return GetParams(); }

// A plain int argument converts equally well to either overload and would be ambiguous, hence the
// std::int64_t{} at the call sites. It also makes the sums there 64-bit, so they are clamped
// before they could overflow.
int Place(std::int64_t v) { return static_cast<int>(std::clamp(v, -kFarthest, kFarthest)); }
// NaN and infinity give 0. The clamp to 1e9 precedes the cast because converting a double outside
// the target's range is undefined. So 2.7 gives 2 and 5e12 gives 100000.
int Place(double v) { return std::isfinite(v) ? Place(static_cast<std::int64_t>(std::clamp(v, -1e9, 1e9))) : 0; }
int ClampByte(int v) { return std::clamp(v, 0, 255); }
int Width(Vireo::Image* image) { return image ? image->GetWidth() : 0; }
int Height(Vireo::Image* image) { return image ? image->GetHeight() : 0; }

// A rect array's element read as (red, green, blue, alpha).
Vireo::Color ColourOf(int array, int i, int alpha = -1) {
  const Vireo::Rect c = P().GetArrayElement<Vireo::Rect>(array, i);
  // The rect's height supplies the alpha unless the caller passes one. An override of 0 counts as
  // a real alpha, fully transparent; only a negative value falls back to the rect.
  return Vireo::Color(ClampByte(c.x), ClampByte(c.y), ClampByte(c.width), ClampByte(alpha >= 0 ? alpha : c.height));
}

// The copy made anew at the normal button's size with the source drawn into
// it in white at alpha a; null when there is nothing to copy.
Vireo::Image* FadedCopy(Vireo::DDImage* copy, Vireo::Image* source, int a) {
  // The Play picture is copied at this size too, so whatever part of a source lies beyond it is
  // cut off.
  const int w = Width(IMAGE_MAIN_BTN_NORMAL), h = Height(IMAGE_MAIN_BTN_NORMAL);
  if (!copy || !source || w <= 0 || h <= 0) return nullptr;
  copy->Create(w, h);
  std::unique_ptr<Vireo::Graphics> g(copy->GetGraphics());
  g->SetColorizeImages(true);
  g->SetColor(Vireo::Color(255, 255, 255, ClampByte(a)));
  g->DrawImage(source, 0, 0);
  // This is the caller's own pointer, still owned by the screen's unique_ptr; a button that shows
  // it does not own it.
  return copy;
}

}  // namespace

bool MainScreen::sFirstDraw = true;

MainScreen::MainScreen(GameAppFace* app) : mApp(app) {}

MainScreen::~MainScreen() { DeleteControls(); }

// Entries that Close has handed to the application are already null, so they are not deleted
// twice. The logo button goes here while mLogoNormal and mLogoOver still exist, since it holds
// plain pointers to their images.
void MainScreen::DeleteControls() {
  for (auto*& button : mButtons) {
    delete button;
    button = nullptr;
  }
  delete mProfileLink;
  mProfileLink = nullptr;
  delete mLogoButton;
  mLogoButton = nullptr;
}

// The fraction is dropped and not carried over: speed 0.5 with dt 3 gives 1.5 and steps by 1,
// while dt 1 steps by 0. The negated comparisons also catch NaN, which fails every ordinary one.
int MainScreen::FadeStep(float speed, float dt) {
  if (!(speed > 0.0f)) return 1;
  const double step = std::trunc(static_cast<double>(speed) * static_cast<double>(dt));
  if (!(step >= 0.0)) return 0;  // a negative or undefined dt
  return step >= kLargestStep ? kLargestStep : static_cast<int>(step);
}

void MainScreen::Setup(bool fadeIn) {
  mFadeIn = fadeIn;
  GetProfileManager().LoadProfiles(mApp);
  mDecoration.Setup();
}

// Ids 1 to 4 map to slots 0 to 3. The result may be null even for a valid id, before the controls
// are built or after Close has emptied the slots.
Vireo::Widget* MainScreen::Control(int id) const {
  if (id >= PLAY_BUTTON && id <= QUIT_BUTTON) return mButtons[id - 1];
  if (id == PROFILE_LINK) return mProfileLink;
  if (id == LOGO) return mLogoButton;
  return nullptr;
}

// Rebuilds the controls on each call, so pointers obtained earlier through Control become stale.
// The two picture copies are made first because SetAlpha draws into them from the first MenuFade
// call on.
void MainScreen::AddedToManager(Vireo::WidgetManager* manager) {
  mFadedButtonImage = std::make_unique<Vireo::DDImage>();
  mFadedPlayImage = std::make_unique<Vireo::DDImage>();
  mMenuAlpha = 0;
  mLinkShift = 0;
  mMenuState = MENU_FADING_IN;
  Widget::AddedToManager(manager);
  DeleteControls();
  MakeButtons(manager);
  MakeLinkAndLogo(manager);
  manager->AddWidget(&mOverlay);
  // mNoStars is spent by one use: when set, it suppresses the effect this time and is cleared for
  // the next.
  if (!mNoStars)
    GetEffectManager().AddEffect(EFFECT_MENU_STARS, manager->mLastMouseX, manager->mLastMouseY);
  else
    mNoStars = false;
}

void MainScreen::MakeButtons(Vireo::WidgetManager* manager) {
  const GameParams& p = P();
  const int w = Width(IMAGE_MAIN_BTN_NORMAL), h = Height(IMAGE_MAIN_BTN_NORMAL);
  const Vireo::Point labelOffset = p.GetPoint(kLabelOffset);
  for (int i = 0; i < 4; ++i) {
    auto* button = new Vireo::ButtonWidgetFlex(i + 1, this);
    button->SetFont(FONT_MAIN);
    button->mLabel = p.GetArrayElement<std::wstring>(kButtonLabels, i);
    const bool play = i == 0;
    button->mUpImage = play ? IMAGE_MAIN_PLAY_BTN_NORMAL : IMAGE_MAIN_BTN_NORMAL;
    button->mOverImage = play ? IMAGE_MAIN_PLAY_BTN_OVER : IMAGE_MAIN_BTN_OVER;
    button->mDownImage = play ? IMAGE_MAIN_PLAY_BTN_DOWN : IMAGE_MAIN_BTN_DOWN;
    button->ShowHandCursor(true);
    button->SetColor(0, ColourOf(kButtonColours, 0));
    button->SetColor(1, ColourOf(kButtonColours, 1));
    const Vireo::Point at = p.GetArrayElement<Vireo::Point>(kButtonPlaces, i);
    // All four buttons, Play included, take the normal picture's size. With w 200, h 60 and a
    // place of (10, 300), the corner is (412 + 10, 300 - 30) = (422, 270).
    button->Resize(Place(std::int64_t{(1024 - w) / 2} + at.x), Place(std::int64_t{at.y} - h / 2), w, h);
    button->mLabelOffsetX = Place(std::int64_t{labelOffset.x});
    button->mLabelOffsetY = Place(std::int64_t{labelOffset.y});
    mButtons[i] = button;
    manager->AddWidget(button);
  }
}

void MainScreen::MakeLinkAndLogo(Vireo::WidgetManager* manager) {
  const GameParams& p = P();
  mProfileLink = new Vireo::HyperlinkWidget(PROFILE_LINK, this);
  mProfileLink->SetFont(FONT_TEXT);
  mProfileLink->mLabel = p.GetString(kLinkLabel);
  mProfileLink->mLinkColor = Vireo::Color(255, 255, 0);
  mProfileLink->mOverColor = Vireo::Color(255, 255, 255, 255);
  mProfileLink->SetColor(0, ColourOf(kLinkColours, 0));
  mProfileLink->SetColor(1, ColourOf(kLinkColours, 1));
  const Vireo::Point& link = p.GetPoint(kLinkPlace);
  // AddedToManager has just set mLinkShift to 0, so this is the unshifted place; DrawWelcome moves
  // the link when the text turns out too wide.
  mProfileLink->Resize(Place(std::int64_t{link.x}), Place(std::int64_t{link.y} + mLinkShift), 250, 30);
  mProfileLink->ShowHandCursor(true);
  mProfileLink->SetVisible(true);
  mProfileLink->SetDisabled(false);
  manager->AddWidget(mProfileLink);

  mLogoButton = new Vireo::ButtonWidgetFlex(LOGO, this);
  mLogoNormal.reset(mApp ? mApp->GetImage("fsdata\\logo_na", true) : nullptr);
  mLogoOver.reset(mApp ? mApp->GetImage("fsdata\\logo_a", true) : nullptr);
  // With either picture missing, the button still exists but is hidden and disabled, so removal
  // and deletion need no special case.
  if (!mLogoNormal || !mLogoOver) {
    mLogoButton->SetVisible(false);
    mLogoButton->SetDisabled(true);
  } else {
    mLogoButton->mUpImage = mLogoNormal.get();
    mLogoButton->mOverImage = mLogoOver.get();
    mLogoButton->mDownImage = mLogoOver.get();
    const int w = mLogoNormal->GetWidth(), h = mLogoNormal->GetHeight();
    // Sits 9 from the left and 6 above the bottom of a 768-high screen: a picture 50 high gets y =
    // 712.
    mLogoButton->Resize(9, 768 - h - 6, w, h);
  }
  mLogoButton->ShowHandCursor(true);
  manager->AddWidget(mLogoButton);
}

void MainScreen::RemovedFromManager(Vireo::WidgetManager* manager) {
  Widget::RemovedFromManager(manager);
  for (auto* button : mButtons)
    if (button) manager->RemoveWidget(button);
  manager->RemoveWidget(&mOverlay);
  if (mProfileLink) manager->RemoveWidget(mProfileLink);
  if (mLogoButton) manager->RemoveWidget(mLogoButton);
}

// Each button is taken off the manager before it is queued, and its slot is cleared so that the
// destructor leaves it alone. The link and logo are not queued here; the destructor deletes them.
void MainScreen::Close() {
  for (auto*& button : mButtons) {
    if (!button) continue;
    if (mWidgetManager) mWidgetManager->RemoveWidget(button);
    if (mApp) mApp->SafeDeleteWidget(button);
    button = nullptr;
  }
  if (mWidgetManager) {
    mWidgetManager->RemoveWidget(&mOverlay);
    mWidgetManager->RemoveWidget(this);
  }
  if (mApp) mApp->SafeDeleteWidget(this);
  // Reads the action being carried out, which is why Update resets mAction only after its switch.
  if (mAction != ACTION_CREDITS) GetEffectManager().RemoveAll();
}

// Cases that break share the click sound at the end. Play returns early because it picks its own
// sound, and an unknown id is silent. Credits only toggles the decoration's mode: it sets no
// action, so no fade begins.
void MainScreen::ButtonDepress(int id) {
  switch (id) {
    case PLAY_BUTTON: Play(); return;
    case OPTIONS_BUTTON:
      if (mDecoration.mCreditsMode) mDecoration.LeaveCreditsMode();
      mAction = ACTION_OPTIONS;
      break;
    case CREDITS_BUTTON:
      if (mDecoration.mCreditsMode)
        mDecoration.LeaveCreditsMode();
      else
        mDecoration.EnterCreditsMode();
      break;
    case QUIT_BUTTON:
      if (mApp) mApp->Shutdown();
      break;
    case PROFILE_LINK:
      if (mDecoration.mCreditsMode) mDecoration.LeaveCreditsMode();
      // The controls stay disabled until MenuFade reaches its shown state again, after the profile
      // dialog has gone.
      SetControlsEnabled(false);
      mMenuState = MENU_FADING_OUT;
      mAction = ACTION_PROFILES;
      break;
    case LOGO: OpenLogoLink(); break;
    default: return;
  }
  GetAudioManager().PlaySound(SOUND_UI_CLICK, false);
}

// Ends in one of three ways: the name dialog when there is no profile, a notice when the profile
// has finished the game, or a fade towards the map or, if the intro is unseen, the story. The
// empty check must come first, as GetCurrentProfile needs a profile to return.
void MainScreen::Play() {
  ProfileManager& profiles = GetProfileManager();
  // Without a profile (the first start's name dialog replaced by the quit
  // question and that answered No, or a profiles file that was refused)
  // there is no player to play as: the name dialog asks for one first.
  if (profiles.profiles.empty()) {
    // The lookup keeps repeated presses from stacking a second name dialog.
    if (mApp && !mApp->GetDialog(NameDialog::kDialogId)) NameDialog::OpenNew();
    GetAudioManager().PlaySound(SOUND_UI_CLICK, false);
    return;
  }
  const PlayerProfile& profile = profiles.GetCurrentProfile();
  // The game-completed flag (set with the ending-seen flag when the ending
  // story is over) refuses a new game.
  if (profile.finishedNotice) {
    GetAudioManager().PlaySound(SOUND_UI_CANT_USE, false);
    GameDialog::Open(new InfoDialog(L"", P().GetString(kCompletedMessage)), IMAGE_DIALOG_BOX_RESTART);
    return;
  }
  mFadingOut = true;
  mAction = profile.introSeen ? ACTION_MAP : ACTION_STORY;
  GetAudioManager().PlaySound(SOUND_UI_CLICK, false);
}

void MainScreen::OpenLogoLink() {
  if (!mApp || !mApp->FileExists("website.url")) return;
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof(info);
  // NO_UI keeps Windows from showing an error box on failure, and DDEWAIT makes the call wait for
  // any DDE conversation to finish before it returns.
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_FLAG_DDEWAIT;
  info.lpVerb = "open";
  info.lpFile = "website.url";
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteExA(&info);
}

void MainScreen::SetControlsEnabled(bool enabled) {
  // The logo is not in this list, so it keeps working while the menu is faded out.
  for (Vireo::Widget* w : {Control(1), Control(2), Control(3), Control(4), Control(PROFILE_LINK)}) {
    if (!w) continue;
    w->SetDisabled(!enabled);
    w->mMouseVisible = enabled;
  }
}

void MainScreen::Update() {
  Widget::Update();
  ++mUpdateCounter;
  GetAudioManager().Update();
  if (mAction != ACTION_NONE) {
    mFade -= kFadeStep;
    if (mFade < 0.0f) {
      const int action = mAction;
      switch (action) {
        case ACTION_PROFILES: {
          const Vireo::FPoint& place = P().GetFPoint(kProfilesPlace);
          const Vireo::Point& size = P().GetPoint(kProfilesSize);
          auto* dialog = new UserDialog(L"", L"");
          dialog->Resize(Place(place.x), Place(place.y), Place(std::int64_t{size.x}), Place(std::int64_t{size.y}));
          if (mApp)
            mApp->AddDialog(UserDialog::kDialogId, dialog);
          else
            delete dialog;
          break;
        }
        case 4:
        case ACTION_OPTIONS: GameDialog::Open(new DemoDialog(L"", L""), IMAGE_DIALOG_BOX); break;
        case ACTION_MAP:
        case ACTION_CREDITS:
        case ACTION_STORY:
          // Close only queues this object for deletion, so the members written below are still
          // valid. Nothing here may rely on the buttons any more, as their slots are now null.
          Close();
          if (mApp) mApp->ShowScreen(action);
          mFade = 0.0f;
          break;
        default: break;
      }
      mAction = ACTION_NONE;
    }
  }
  // An open dialog holds both counters at their start. This restores mFade after an action that
  // opened a dialog, and it makes an action chosen beforehand wait out its whole fade once the
  // dialog closes.
  if (mApp && mApp->GetDialogCount() > 0) {
    mUpdateCounter = 0;
    mFade = 1.0f;
  }
  // The veil lifts with the update that passes its length, not with the next
  // frame drawn: what a moment shows must not hang on how many frames the
  // machine's pace let it draw before.
  if (mFadeIn && mUpdateCounter > std::max(1, P().GetInt(kVeilLength))) mFadeIn = false;
  mDecoration.Update();
  MarkDirty();
}

void MainScreen::UpdateF(float dt) {
  mDecoration.AdvanceTime(dt);
  // dt is in hundredths of a second, so a dt of 1 passes 0.01 seconds to the music.
  GetAudioManager().UpdateMusicVolume(dt * 0.01f);
  MenuFade(dt);
  GetEffectManager().UpdateF(dt);
  mDecoration.UpdateF(dt);
}

// Each fading state applies the alpha before changing it, so the first call of a fade-in shows 0.
// The states run in a ring: fading in, shown, fading out, hidden, then fading in again.
void MainScreen::MenuFade(float dt) {
  switch (mMenuState) {
    case MENU_FADING_IN:
      if (mMenuAlpha < 255) {
        SetAlpha(mMenuAlpha);
        mMenuAlpha += FadeStep(P().GetFloat(kFadeInSpeed), dt);
      }
      if (mMenuAlpha >= 255) {
        // Stopping at 254 leaves the shown state one piece of work: its next call sees a value
        // other than 255, sets full alpha and enables the controls. Storing 255 here would skip
        // that and leave them disabled after a profile visit.
        mMenuAlpha = 254;
        SetAlpha(254);
        mMenuState = MENU_SHOWN;
      }
      break;
    case MENU_SHOWN:
      if (mMenuAlpha != 255) {
        mMenuAlpha = 255;
        SetAlpha(255);
        SetControlsEnabled(true);
      }
      break;
    case MENU_FADING_OUT:
      if (mMenuAlpha > 0) {
        SetAlpha(mMenuAlpha);
        mMenuAlpha -= FadeStep(P().GetFloat(kFadeOutSpeed), dt);
      }
      if (mMenuAlpha <= 0) {
        mMenuAlpha = 0;
        SetAlpha(0);
        mMenuState = MENU_HIDDEN;
      }
      break;
    case MENU_HIDDEN:
      mMenuAlpha = 0;
      SetAlpha(0);
      // Both conditions matter. Without the check on mAction, the menu could start to return while
      // the profile choice is still counting down and its dialog is not yet open.
      if ((!mApp || mApp->GetDialogCount() == 0) && mAction == ACTION_NONE) mMenuState = MENU_FADING_IN;
      break;
    default: break;
  }
}

// Fades only the resting look: the hover and pressed pictures and the highlighted label colour are
// left as they are. The three plain buttons share one copy, so it is redrawn once per call, while
// Play has its own.
void MainScreen::SetAlpha(int alpha) {
  const int a = ClampByte(alpha);
  const Vireo::Color label = ColourOf(kButtonColours, 0, a);
  Vireo::Image* faded = FadedCopy(mFadedButtonImage.get(), IMAGE_MAIN_BTN_NORMAL, a);
  for (int i = 1; i < 4; ++i) {
    if (!mButtons[i]) continue;
    mButtons[i]->mUpImage = faded;
    mButtons[i]->SetColor(0, label);
  }
  Vireo::Image* fadedPlay = FadedCopy(mFadedPlayImage.get(), IMAGE_MAIN_PLAY_BTN_NORMAL, a);
  if (mButtons[0]) {
    mButtons[0]->mUpImage = fadedPlay;
    mButtons[0]->SetColor(0, label);
  }
  if (mProfileLink) mProfileLink->mLinkColor = ColourOf(kLinkColours, 0, a);
}

void MainScreen::Draw(Vireo::Graphics* g) {
  g->ClearClipRect();
  if (sFirstDraw) {
    sFirstDraw = false;
    return;
  }
  mMenuAlpha = ClampByte(mMenuAlpha);
  g->DrawImage(IMAGE_MAIN_BG, 0, 0);
  if (!GetProfileManager().profiles.empty()) DrawWelcome(g);

  const int veil = std::max(1, P().GetInt(kVeilLength));
  // Both branches feed Open one scale. The fade-in climbs, for example 10 / 40 = 0.25, up to 1;
  // Play's fade runs from 1 towards 0 and is clamped because mFade ends below zero.
  if (mFadeIn)
    mOverlay.Open(static_cast<float>(mUpdateCounter) / static_cast<float>(veil));
  else if (mFadingOut && mFade < 1.0f)
    mOverlay.Open(std::clamp(mFade, 0.0f, 1.0f));

  mDecoration.Draw(g);
  if (mMenuAlpha != 0 && !mFadingOut) QueueOverlay(2);
}

void MainScreen::DrawWelcome(Vireo::Graphics* g) {
  const GameParams& p = P();
  const Vireo::Rect& colour = p.GetRect(kWelcomeColour);
  g->SetColor(Vireo::Color(ClampByte(colour.x), ClampByte(colour.y), ClampByte(colour.width), mMenuAlpha));
  g->SetFont(FONT_TEXT);
  const std::wstring text = p.GetString(kWelcome) + GetProfileManager().GetCurrentProfile().name;
  const int width = FONT_TEXT ? FONT_TEXT->StringWidth(text) : 0;
  // A text exactly 235 wide still fits and gives no shift. For a wider one, the text rises and the
  // link drops by the same amount: with a shift of 10, a text at y 100 moves to 90 and a link at
  // 130 to 140.
  mLinkShift = width > kWelcomeWidth ? Place(std::int64_t{p.GetInt(kWelcomeShift)}) : 0;
  const Vireo::Point& link = p.GetPoint(kLinkPlace);
  if (mProfileLink)
    mProfileLink->Resize(Place(std::int64_t{link.x}), Place(std::int64_t{link.y} + mLinkShift), 250, 30);
  const Vireo::Point& box = p.GetPoint(kWelcomeBox);
  g->WriteWordWrapped(
      Vireo::Rect(Place(std::int64_t{box.x}), Place(std::int64_t{box.y} - mLinkShift), kWelcomeWidth, 400), text, -1,
      0);
}

MainScreen::Streak MainScreen::StreakAt(int updates, int menuAlpha, int playX, int playY) {
  // The double modulo keeps k within 0 to 349 even for a negative count: -1 gives 349. At k = 100
  // the streak is turned 0.2 radians, stretched 6 times in height and lies 406 right of playX.
  const float k = static_cast<float>(((updates % kStreakPeriod) + kStreakPeriod) % kStreakPeriod);
  return Streak{k / 500.0f,
                k / 34.0f + 0.7f,
                k / 20.0f + 1.0f,
                k * 3.8f + static_cast<float>(playX) + 26.0f,
                static_cast<float>(playY) + 59.0f,
                k / 100.0f + 10.0f,
                ClampByte(ClampByte(menuAlpha) * 70 / 255)};
}

void MainScreen::DrawOverlay(Vireo::Graphics* g) {
  Vireo::Widget* play = Control(PLAY_BUTTON);
  if (!play) return;
  // mUpdateCount is the inherited counter, not this class's mUpdateCounter, which open dialogs
  // hold at 0. The streak therefore does not start over when a dialog closes.
  const Streak streak = StreakAt(mUpdateCount, mMenuAlpha, play->mX, play->mY);
  g->SetColorizeImages(true);
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_ADDITIVE);
  g->SetColor(Vireo::Color(255, 255, 100, streak.alpha));
  const Vireo::Rect& grow = P().GetRect(kPlayStreakClip);
  g->SetClipRect(Place(std::int64_t{play->mX} + grow.x), Place(std::int64_t{play->mY} + grow.y),
                 Place(std::int64_t{play->mWidth} + grow.width), Place(std::int64_t{play->mHeight} + grow.height));
  Vireo::LazyTransform transform;
  transform.RotateRad(streak.rotation);
  transform.Scale(streak.scaleX, streak.scaleY);
  transform.Translate(streak.x, streak.y);
  if (!mApp || mApp->GetDialogCount() == 0) g->DrawImageTransform(IMAGE_EFFECT_PLAYBTN, transform, 0.0f, streak.drawY);
  // The mode, colorizing and clip set above are undone even when a dialog has kept the streak from
  // being drawn, so later drawing through g is not affected.
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
  g->SetColorizeImages(false);
  g->ClearClipRect();
}
