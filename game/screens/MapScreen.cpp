// The episode map's set-up, input and closing.

#include "game/screens/MapScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/base/FormatString.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/ButtonWidgetFlex.h"
#include "framework/widgets/WidgetManager.h"
#include "game/bar/LevelManager.h"
#include "game/bar/Whirlwind.h"
#include "game/board/Board.h"
#include "game/effects/EffectManager.h"
#include "game/objects/CBaseClass.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/MusicTrackFiles.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"

namespace {
// The developer code is the level screen's: one code toggles one flag.
constexpr int kDeveloperCodeLength = sizeof(Board::kDeveloperCode) - 1;

// A named picture of a numbered family ("IMAGE_PHOTO_EP_%.2d").
Vireo::Image* NumberedImage(const char* format, int n) {
  // The precision pads to two digits, so 3 gives a name ending in 03. The result can be null when
  // no picture is bound to the name, and callers have to check.
  const std::string name = Vireo::FormatString(format, n);
  return static_cast<Vireo::Image*>(GetResourceById(GetIdByStringId(name.c_str())));
}

Vireo::Color ColourOf(const Vireo::Rect& r) { return MakeColor(r.x, r.y, r.width, r.height); }

// A new game object showing image with its centre at (x, y).
CBaseClass* NewObject(Vireo::Image* image, float x, float y) {
  // The caller owns the object; the screen keeps it in a plain pointer and deletes it itself.
  auto* object = new CBaseClass();
  object->LoadImages();
  object->SetImage(image);
  object->SetPosition(x, y);
  return object;
}
}  // namespace

Vireo::Image* MapScreen::PhotoImage(int episode) { return NumberedImage("IMAGE_PHOTO_EP_%.2d", episode); }
Vireo::Image* MapScreen::SphereBackgroundImage(int n) { return NumberedImage("IMAGE_MAP_SPHERE_BG%.2d", n); }

MapScreen::MapScreen(GameAppFace* app) : mApp(app) {}

// Buttons are still set here only if Close has not passed them on; deleting a null pointer does
// nothing.
MapScreen::~MapScreen() {
  for (Vireo::ButtonWidgetFlex*& button : mButtons) {
    delete button;
    button = nullptr;
  }
  delete mFlame;
  delete mStarCarrier;
  delete mWhirlwind;
  for (Vireo::MemoryImage*& photo : mGreyPhotos) {
    delete photo;
    photo = nullptr;
  }
  for (CaptionLetter& letter : mLetters) delete letter.image;
  mLetters.clear();
  delete mBackScroll;
}

int MapScreen::ShownEpisode() const { return std::clamp(mEpisode, 1, kEpisodes); }

// Counts levels from 0 with seven to an episode: episode 2, level 3 gives 7 + 2 = 9. It uses the
// stored episode unclamped, so episode 6, level 1 gives 35.
int MapScreen::CurrentIndex() const { return (mEpisode - 1) * 7 + (mLevel - 1); }

// May be called again on the same screen, which is why each owned object is deleted before its
// replacement is made. The entry mode decides which flight, if any, is left pending and whether
// the caption starts.
void MapScreen::Setup(int level, int episode, int mode) {
  const GameParams& params = GetParams();
  GetEffectManager().RemoveAll();
  mLevel = level;
  mEpisode = episode;
  mEntryMode = mode;
  // Every per-episode table covers episodes 1 to 5; a stored 6 (the game
  // after its last level) is looked up as the fifth, as the drawing shows it.
  const int shown = ShownEpisode();

  delete mFlame;
  mFlame =
      NewObject(IMAGE_MAP_FLAME, static_cast<float>(params.GetPoint(44).x), static_cast<float>(params.GetPoint(44).y));
  const int flameRows = IMAGE_MAP_FLAME ? IMAGE_MAP_FLAME->GetNumRows() : 1;
  mFlame->SetAnimation(0, std::max(0, flameRows - 1), 0, params.GetFloat(66), true);
  mFlame->Show();
  mFlame->RestartAnimation();
  // Seeding from the application's seed makes the flicker repeat for the same seed; without an
  // application the seed is 1.
  mFlickerRandom.Seed(mApp ? mApp->mRandSeed : 1u);
  mFlickerPick = 0;

  const Vireo::FPoint& start = params.GetFPoint(10);
  delete mStarCarrier;
  mStarCarrier = NewObject(IMAGE_STAR, static_cast<float>(start.x), static_cast<float>(start.y));
  mStarCarrier->Hide();

  delete mWhirlwind;
  mWhirlwind = new Whirlwind();
  mWhirlwind->LoadImages();
  mWhirlwind->SetImage(IMAGE_EFFECT_FACE);
  // The table starts at 0, so the clamped episode less one is the index; a stored 6 reads entry 4.
  const Vireo::FPoint centre = params.GetArrayElement<Vireo::FPoint>(621, shown - 1);
  mWhirlwind->Init(params.GetFloat(336), params.GetFloat(337), params.GetInt(253), centre.x, centre.y,
                   params.GetFloat(335), params.GetInt(252), params.GetFloat(338), Whirlwind::ReadScaleRange(622),
                   Whirlwind::ReadScaleRange(620));

  std::fill(std::begin(mWhirlShown), std::end(mWhirlShown), false);
  mShadeValue = 0.0f;
  mShadeRate = 0.0f;
  mTwinkleEffectId = -1;
  mFlightTurn = 0.0f;
  mCaptionFinished = false;
  mCaptionArmed = true;
  BuildCaption();

  mStarFlightState = kFlightDone;
  mBottleFlightState = kFlightDone;
  // Passes start minus target, not the reverse: from (500, 300) to (420, 350) it gives (80, -50).
  const auto prepareTowards = [&](int array, int index) {
    const Vireo::Point target = params.GetArrayElement<Vireo::Point>(array, index);
    PrepareFlight(HoldToInt(start.x - target.x), HoldToInt(start.y - target.y));
  };
  if (level == 1 && episode == 1) {
    mFlightIndex = 0;
    prepareTowards(87, 0);
  } else {
    // The index of the level before the current one. Episode 2, level 1 gives 7 + 0 - 1 = 6, the
    // last level of episode 1. The very first level would give -1, which is why it has its own
    // branch.
    mFlightIndex = (episode - 1) * 7 + (level - 1) - 1;
  }

  // This reference is used only before LoadProfiles is called further down, since a reload may
  // replace what it refers to. The flags tested below are therefore those held before the reload.
  const PlayerProfile& profile = GetProfileManager().GetCurrentProfile();
  switch (mode) {
    case kAfterLevel:
      if (GetLevelManager().goalResult != 0) {
        mStarFlightState = kFlightPending;
        StartCaption();
        prepareTowards(87, mFlightIndex);
      }
      break;
    case kAfterMiniGame:
      if (profile.mg1Done[shown - 1] && !profile.gameFinished) {
        mBottleFlightState = kFlightPending;
        // The bottle flies on the same object as the star, with its picture swapped. Its targets
        // come from a table indexed by episode, while the star's table is indexed by level.
        mStarCarrier->SetImage(IMAGE_BOTLE);
        StartCaption();
        prepareTowards(84, shown - 1);
      }
      break;
    case kAfterRestoredMiniGame: StartCaption(); break;
    default: break;
  }

  const Vireo::FPoint& scale = params.GetFPoint(197);
  mFlightScaleX = scale.x;
  mFlightScaleY = scale.y;
  mFlightTurn = 0.0f;
  // The flight begins at the point from which prepareTowards measured its distances, with progress
  // and travel at zero.
  mFlightX = start.x;
  mFlightY = start.y;
  mFlightProgress = 0.0f;
  mFlightTravelled = 0.0f;
  mArcLift = 0.0f;
  mSphereGlowAlpha = 0;
  mSphereGlowRising = false;

  mCloudsBuilt = false;
  if (!(mApp && mApp->mReducedDisplay)) BuildClouds();

  GetProfileManager().LoadProfiles(mApp);
  MakeGreyPhotos();

  mHoldCounter = 0.0f;
  mSparkleEffectId = -1;

  delete mBackScroll;
  Vireo::Image* scroll = IMAGE_MAP_BACK_BUTTON_SCROLL;
  const int sw = scroll ? scroll->GetWidth() : 0, sh = scroll ? scroll->GetHeight() : 0;
  // Objects are placed by their centres, so half the size puts the scroll flush in the bottom left
  // corner: 200 by 80 gives the centre (100, 728).
  mBackScroll = NewObject(scroll, static_cast<float>(sw / 2), static_cast<float>(768 - sh / 2));
}

// A weighted sum of the channels, truncated, with the alpha byte kept. For 0xFF6432C8 it is 50 +
// 10 + 60 = 120, giving 0xFF787878. The weights add up to 1, so the grey fits one byte and the
// shifts do not overlap.
std::uint32_t MapScreen::GreyPixel(std::uint32_t pixel) {
  const float red = static_cast<float>((pixel >> 16) & 0xFF), green = static_cast<float>((pixel >> 8) & 0xFF),
              blue = static_cast<float>(pixel & 0xFF);
  const auto g = static_cast<std::uint32_t>(0.5f * red + 0.2f * green + 0.3f * blue);
  return (pixel & 0xFF000000u) | (g << 16) | (g << 8) | g;
}

// Episode n uses slot n - 2, as the first episode gets no grey copy. A slot is cleared before
// anything can fail, so it never keeps a deleted picture.
void MapScreen::MakeGreyPhotos() {
  for (int n = 2; n <= kEpisodes; ++n) {
    Vireo::MemoryImage*& grey = mGreyPhotos[n - 2];
    delete grey;
    grey = nullptr;
    Vireo::Image* photo = PhotoImage(n);
    if (!photo || !mApp) continue;  // an unbound picture has no grey copy
    grey = mApp->CopyImage(photo);
    if (!grey) continue;
    std::uint32_t* bits = grey->GetBits();
    if (!bits) continue;
    const std::size_t count = static_cast<std::size_t>(grey->GetWidth()) * static_cast<std::size_t>(grey->GetHeight());
    for (std::size_t i = 0; i < count; ++i) bits[i] = GreyPixel(bits[i]);
    // The pixels were written directly through the pointer, so the image has to be told that they
    // changed.
    grey->BitsChanged();
  }
}

void MapScreen::AddedToManager(Vireo::WidgetManager* manager) {
  Widget::AddedToManager(manager);
  const GameParams& params = GetParams();
  for (int id = 0; id < 2; ++id) {
    // The id doubles as the index into mButtons and as the exit code that ButtonDepress passes to
    // CloseMapScreen.
    auto* button = new Vireo::ButtonWidgetFlex(id, this);
    delete mButtons[id];
    mButtons[id] = button;
    button->SetFont(FONT_BUTTON);
    Vireo::Image* sizeOf = nullptr;
    Vireo::Point at;
    if (id == kExitPlay) {
      button->SetFont(FONT_HEADER);
      button->mLabel = params.GetString(11);
      button->mLabelOffsetX = params.GetPoint(33).x;
      button->mLabelOffsetY = params.GetPoint(33).y;
      // The picture named OVER is the one the button shows at rest.
      button->mUpImage = IMAGE_MAP_BTN_OVER;
      button->mOverImage = IMAGE_MAP_BTN_NORMAL;
      button->mDownImage = IMAGE_MAP_BTN_DOWN;
      button->SetColor(0, ColourOf(params.GetArrayElement<Vireo::Rect>(898, 0)));
      button->SetColor(1, ColourOf(params.GetArrayElement<Vireo::Rect>(898, 1)));
      at = params.GetPoint(46);
      sizeOf = IMAGE_MAP_BTN_NORMAL;
    } else {
      button->mLabel = params.GetString(41);
      // One picture for all three states, so the back button does not change its picture under the
      // mouse.
      button->mUpImage = button->mOverImage = button->mDownImage = IMAGE_MAP_BACK_BUTTON_SCROLL;
      at = params.GetPoint(49);
      sizeOf = IMAGE_MAP_BACK_BUTTON_SCROLL;
      button->mLabelOffsetX = params.GetPoint(34).x;
      button->mLabelOffsetY = params.GetPoint(34).y;
      button->SetColor(0, ColourOf(params.GetArrayElement<Vireo::Rect>(897, 0)));
      button->SetColor(1, ColourOf(params.GetArrayElement<Vireo::Rect>(897, 1)));
    }
    button->ShowHandCursor(true);
    // A missing picture leaves a button of zero size instead of being dereferenced.
    button->Resize(at.x, at.y, sizeOf ? sizeOf->GetWidth() : 0, sizeOf ? sizeOf->GetHeight() : 0);
    manager->AddWidget(button);
  }
  manager->AddWidget(&mOverlay);
  // The back button only draws; the scroll under it takes the clicks.
  mButtons[kExitBack]->mMouseVisible = false;
  ResetPlayGlow();
  ResetButtonStars();
}

void MapScreen::RemovedFromManager(Vireo::WidgetManager* manager) {
  Widget::RemovedFromManager(manager);
  // The checks allow for widgets that have already been taken off: Close removes the overlay
  // before the screen itself.
  for (Vireo::ButtonWidgetFlex* button : mButtons)
    if (button && button->mWidgetManager) manager->RemoveWidget(button);
  if (mOverlay.mWidgetManager) manager->RemoveWidget(&mOverlay);
}

// The manager is copied first because removing the screen may change mWidgetManager. The screen is
// queued before its buttons are handled, which works only because SafeDeleteWidget defers the
// deletion. Clearing each slot keeps the destructor from deleting the button again.
void MapScreen::Close() {
  Vireo::WidgetManager* manager = mWidgetManager;
  if (manager) {
    if (mOverlay.mWidgetManager) manager->RemoveWidget(&mOverlay);
    manager->RemoveWidget(this);
  }
  if (mApp) mApp->SafeDeleteWidget(this);
  for (Vireo::ButtonWidgetFlex*& button : mButtons) {
    if (!button) continue;
    if (button->mWidgetManager) button->mWidgetManager->RemoveWidget(button);
    if (mApp)
      mApp->SafeDeleteWidget(button);
    else
      delete button;
    button = nullptr;
  }
}

Vireo::Widget* MapScreen::ExitButton(int id) const {
  return id == kExitPlay || id == kExitBack ? mButtons[id] : nullptr;
}

void MapScreen::ButtonDepress(int id) {
  // Once closing has begun, further presses are ignored without a sound, so the exit is not
  // requested twice.
  if (mClosing) return;
  if (mApp && (id == kExitPlay || id == kExitBack)) mApp->CloseMapScreen(id, false);
  GetAudioManager().PlaySound(SOUND_UI_CLICK, false);
}

void MapScreen::MouseDown(int x, int y, int clickCount) {
  Widget::MouseDown(x, y, clickCount);
  // mHovered reflects the events that MouseMove forwards to the scroll. The click is not used up
  // here and can still dismiss the caption below.
  if (mBackScroll && mBackScroll->mHovered) ButtonDepress(kExitBack);
  // A click sends the caption off once its band has begun to darken.
  if (static_cast<int>(mShadeValue) > 1) {
    for (CaptionLetter& letter : mLetters) {
      if (letter.state == CaptionLetter::kFadingIn || letter.state == CaptionLetter::kShown) {
        letter.state = CaptionLetter::kLeaving;
        letter.flash = 1;
      }
    }
  }
}

void MapScreen::MouseMove(int x, int y) {
  Widget::MouseMove(x, y);
  if (mBackScroll) mBackScroll->MouseEvent(x, y, 0, CBaseClass::MOUSE_MOVE);
}

// Letters are matched one at a time against the shared code. A wrong letter drops everything typed
// so far and is not itself tried as a new first letter; keys other than letters leave the progress
// as it is.
void MapScreen::KeyDown(int key) {
  Widget::KeyDown(key);
  if (key >= 'A' && key <= 'Z') {
    const char letter = static_cast<char>(key - 'A' + 'a');
    const std::size_t at = gMapScreenTypedCode.size();
    if (at < static_cast<std::size_t>(kDeveloperCodeLength) && Board::kDeveloperCode[at] == letter) {
      gMapScreenTypedCode += letter;
      if (gMapScreenTypedCode.size() == static_cast<std::size_t>(kDeveloperCodeLength)) {
        // Toggles, so entering the whole code a second time turns the mode off again. The typed
        // text is then cleared, which also keeps the index within the code.
        GetLevelManager().developerMode = !GetLevelManager().developerMode;
        gMapScreenTypedCode.clear();
      }
    } else if (!gMapScreenTypedCode.empty()) {
      gMapScreenTypedCode.clear();
    }
  }
  if (GetLevelManager().developerMode && key == 'A') {
    // Progress is saved before the close is requested, so that a map rebuilt afterwards can show
    // it.
    GetLevelManager().SaveProgress(7, 5);
    GetAudioManager().PlaySound(SOUND_UI_CANT_USE, false);
    if (mApp) mApp->CloseMapScreen(kExitRebuild, true);
  }
}
