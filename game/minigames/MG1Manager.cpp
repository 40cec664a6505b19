// Mini-game 1's life cycle: start, reset and clear, the state queue and the
// entry actions, the updates, the mouse, the hint and the end.

#include "game/minigames/MG1Manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/bar/CSmoke.h"
#include "game/bar/NaturalCubicSpline.h"
#include "game/bar/Whirlwind.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectType.h"
#include "game/minigames/CMG1Background.h"
#include "game/minigames/CMG1DialogCloud.h"
#include "game/minigames/CMG1FillingBottle.h"
#include "game/minigames/CMG1Ingredient.h"
#include "game/minigames/CTextCloud.h"
#include "game/objects/CBaseClass.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/PlayerProfile.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"
#include "platform/win32/CRuntimeRandom.h"

namespace {
constexpr int kFinalNumber = 109;       // int: the final mini-game's number
constexpr int kFlameCount = 104;        // int: flames used
constexpr int kIdleSeconds = 41;        // int: seconds of idle search before the hint blinks
constexpr int kBlinkPeaks = 40;         // int: peaks of a blink, less one
constexpr int kClickHeight = 100;       // int: a rising bottle below this takes no click
constexpr int kButtonRest = 50;         // point: the hint button's resting place
constexpr int kCauldron = 77;           // point: the cauldron's opening
constexpr int kBoilingAt = 78;          // point
constexpr int kCloudAt = 83;            // point: the dialog cloud
constexpr int kKindLineAt = 85;         // point: the cloud's static line
constexpr int kBlinkSpeed = 21;         // float
constexpr int kBoilingSpeed = 121;      // float
constexpr int kResultDelay = 129;       // float: seconds from the result to the end
constexpr int kFloatResultDelay = 130;  // float
constexpr int kFinalFinishDelay = 132;  // float: landing to the door
constexpr int kDoorTime = 116;          // float: hundredths of a second of the door before the result
constexpr int kSmokeEnd = 119;          // float: hundreds of updates after the smoke before the end
constexpr int kDoorFade = 185;          // float: door alpha per update
constexpr int kSmokeStep = 236;         // float: the smoke's distance per update
constexpr int kDoorStarTurn = 134;      // float
constexpr int kDoorWobbleStep = 136;    // float
constexpr int kFlameSpeeds = 39;        // fpoint
constexpr int kBubbleRange = 35;        // fpoint
constexpr int kFlamePoints = 290;       // point array
constexpr int kRechargeTimes = 323;     // float array: seconds per number
constexpr int kSmokePath = 498;         // fpoint array
constexpr int kButtonColours = 892;     // int array
constexpr int kWhirlA = 187, kWhirlB = 188, kWhirlTotal = 186, kWhirlStep = 189;  // float
constexpr int kWhirlCount = 156;                                                  // int
constexpr int kWhirlStartScale = 429, kWhirlEndScale = 428;                       // double arrays
constexpr int kCounterFadeOut = 116, kCounterFadeIn = 115;                        // int

// An update count from seconds; not a number counts as none.
float Updates(float seconds) { return std::isfinite(seconds) ? seconds * 100.0f : 0.0f; }
}  // namespace

// The special members are defaulted here, where the headers of the owned classes are included,
// because unique_ptr needs the complete type to delete its object.
MG1Manager::MG1Manager() = default;
MG1Manager::~MG1Manager() = default;
MG1Manager::MG1Manager(MG1Manager&&) noexcept = default;
MG1Manager& MG1Manager::operator=(MG1Manager&&) noexcept = default;

bool MG1Manager::IsFinal() const { return mNumber == GetParams().GetInt(kFinalNumber); }

// Gives null for a slot out of range as well as for an empty one, so callers need a single check.
CMG1Ingredient* MG1Manager::SlotObject(int slot) const {
  return slot >= 0 && slot < kFinalSlots ? mSlotObjects[static_cast<std::size_t>(slot)].get() : nullptr;
}

// The flame loops index mFlames by this count, so a parameter out of range is held to what the
// array is meant to take.
int MG1Manager::FlameCount() { return std::clamp(GetParams().GetInt(kFlameCount), 0, kMaxFlames); }

Vireo::ButtonWidget* MG1Manager::HintButton() const { return mApp ? mApp->GetMG1Button() : nullptr; }

// Builds the objects for one game, then has Reset put them in their starting condition. The
// profile is loaded before the objects are placed, because PlaceObjects is given it, and mApp is
// stored before HintButton is used, because the button comes from it.
void MG1Manager::Start(GameAppFace* app, int number) {
  if (mCallWatch) mCallWatch("Start " + std::to_string(number));
  const GameParams& p = GetParams();
  mCounterAlpha = mFoundNumberAlpha = 0;
  mCounterChanging = false;
  mCounterFadingIn = true;
  ProfileManager& profiles = GetProfileManager();
  profiles.LoadProfiles(app);
  // A start without a clear before it replaces what the last game made.
  for (auto& o : mSlotObjects) o.reset();
  for (auto& f : mFlames) f.reset();
  mWhirlwind.reset();
  mPresence.clear();
  mOrder.clear();
  mCandidates.clear();
  mNumber = number;
  LoadObjectIds();
  mApp = app;
  mBackground = std::make_unique<CMG1Background>();
  mBackground->LoadImages();
  mHintImage = std::make_unique<Vireo::MemoryImage>();
  mDialogCloud = std::make_unique<CMG1DialogCloud>();
  mDialogCloud->SetPosition(p.GetPoint(kCloudAt));
  for (int i = 0; i < 4; ++i) mDialogCloud->AddLine(L"");
  const Vireo::Point& kindAt = p.GetPoint(kKindLineAt);
  mDialogCloud->AddStaticLine(L"0/0", kindAt.x, kindAt.y);
  mDialogCloud->GetLine(CMG1DialogCloud::LINE_COUNT).mShown = false;
  mBottle = std::make_unique<CMG1FillingBottle>();
  mBottle->LoadImages();
  mBottle->mBottleState = CMG1FillingBottle::HIDDEN;
  // A profile list that could not be read places as if nothing was found.
  const PlayerProfile* profile = profiles.profiles.empty() ? nullptr : &profiles.GetCurrentProfile();
  PlaceObjects(profile);
  for (int i = 0; i < FlameCount(); ++i) {
    mFlames[static_cast<std::size_t>(i)] = std::make_unique<CBaseClass>();
    mFlames[static_cast<std::size_t>(i)]->LoadImages();
  }
  mBoiling = std::make_unique<CBaseClass>();
  mBoiling->LoadImages();
  mSmoke = std::make_unique<CSmoke>();
  mSmoke->LoadImages();
  if (IsFinal()) {
    mWhirlwind = std::make_unique<Whirlwind>();
    mWhirlwind->LoadImages();
  }
  // Set before Reset, whose text cloud would jump to the script's last line if the state were
  // still 6 from an earlier game.
  mState = 0;
  // The text cloud greys both button colours when a script ends, so a new game restores them:
  // entries 0 to 3 for the first colour and 4 to 7 for the second.
  if (Vireo::ButtonWidget* button = HintButton()) {
    const auto colour = [&p](int first) {
      return MakeColor(p.GetArrayElement<int>(kButtonColours, first), p.GetArrayElement<int>(kButtonColours, first + 1),
                       p.GetArrayElement<int>(kButtonColours, first + 2),
                       p.GetArrayElement<int>(kButtonColours, first + 3));
    };
    button->SetColor(0, colour(0));
    button->SetColor(1, colour(4));
  }
  // Must follow the building above: Reset returns early without a bottle, a background and a
  // dialog cloud.
  Reset();
  const Vireo::Point& cauldron = p.GetPoint(kCauldron);
  GetEffectManager().AddEffect(EFFECT_MG1_CLOUD, cauldron.x, cauldron.y);
  GetAudioManager().PlaySound(SOUND_MG1_BOILING, true);
}

// Restores the running values without rebuilding the slot objects, so it can be called again
// during a game. The call is counted even when there is nothing to reset.
void MG1Manager::Reset() {
  ++mResetCount;
  if (!mBottle || !mBackground || !mDialogCloud) return;  // nothing built to reset
  const GameParams& p = GetParams();
  // Must be set before ShowScriptedText below: the cloud asks this flag whether mini-game 1 is
  // running, and would otherwise prepare its size without starting a line.
  mActive = true;
  mTargets.clear();
  mTextCloud = std::make_unique<CTextCloud>();
  mTextCloud->mScriptPos = 0;
  mTextCloud->ShowScriptedText(-1);
  mOrder.clear();
  for (int i = 0; i < SlotCount(); ++i) mOrder.push_back(i);
  mOrder.push_back(-1);
  // The queue is emptied here because QueueState, called further down, ignores a request while
  // another state is waiting.
  mQueuedDelay = -1.0f;
  mQueuedState = -1;
  mFoundCount = 0;
  mHintRecharge = 0.0f;
  mPendingFind = false;
  mFirstRequest = true;
  mLastColourKey = 0;
  mSmokeCount = 0;

  Vireo::Image* bottle = nullptr;
  if (mNumber == 5) {
    bottle = IMAGE_DAYOFPOWER_POTION;
  } else {
    const int n = mNumber > 5 ? 1 : mNumber;
    char name[32];
    // The bottle's number runs backwards from parameter 17: with 8 there, mini-game 3 gives 8 - 3
    // - 1 = 4 and the name IMAGE_BOTTLE04. Numbers above 5 use the picture of number 1.
    std::snprintf(name, sizeof name, "IMAGE_BOTTLE%.2d", p.GetInt(17) - n - 1);
    bottle = static_cast<Vireo::Image*>(GetResourceById(GetIdByStringId(name)));
  }
  mBottle->SetImage(bottle);
  mBottle->PrepareImages();
  const Vireo::Point& cauldron = p.GetPoint(kCauldron);
  const int half = mBottle->mFront ? mBottle->mFront->GetHeight() / 2 : 0;
  // The start lies half the front picture's height plus 30 below the cauldron point: a point at y
  // 400 and a front 120 high give 400 + 60 + 30 = 490.
  mBottle->SetStartPosition(static_cast<float>(cauldron.x) - 10.0f,
                            static_cast<float>(static_cast<double>(cauldron.y) + half + 30));
  mBottle->SetAnimation(0, 0, 0, 0.0f, false);
  mBottle->SetState(2);
  mBackground->Setup();
  for (int i = 0; i < kFinalSlots; ++i)
    if (CMG1Ingredient* o = SlotObject(i)) o->SetupImages();
  ResetFlamesAndBoiling();
  ChooseTargets();
  mBubbleSum = 0.0f;
  if (IsFinal() && mSmoke && mSmoke->mPath) {
    // The path's points are offsets from the smoke's position, so it is set before they are added.
    // With the cauldron at (500, 400), an offset of (20, -30) becomes (520, 370).
    mSmoke->SetPosition(static_cast<float>(cauldron.x), static_cast<float>(cauldron.y));
    // Built afresh: a second reset (a parameter or image reload) would
    // otherwise append the path again and the smoke loop back to its start.
    mSmoke->mPath->Clear();
    for (int i = 0; i < std::max(0, p.GetArraySize(kSmokePath)); ++i) {
      const Vireo::FPoint e = p.GetArrayElement<Vireo::FPoint>(kSmokePath, i);
      mSmoke->mPath->AddPoint(mSmoke->mX + e.x, mSmoke->mY + e.y);
    }
  }
  // The final mini-game skips the scripted intro and goes straight to the search. A delay of 0
  // still waits for the next Update, which runs the entry actions.
  QueueState(IsFinal() ? 1 : 0, 0.0f);
  mBlinkPhase = -15.0f;
  mBlinking = false;
  mBlinkAlpha = mBlinkPeaks = 0;
  mIdleTime = 0.0f;
  ResetWhirlwind();
  mDoorAlpha = 0.0f;
  mFinishTime = 0.0f;
  ResetDoorGlow();
  mCounterAlpha = mFoundNumberAlpha = 0;
  mCounterChanging = false;
  mCounterFadingIn = true;
  // With targets still to find, this 0 differs from the real count, so the first UpdateCounter
  // starts a change and the number fades in from nothing.
  mShownUnfound = 0;
  mCounterReady = true;
}

void MG1Manager::ResetFlamesAndBoiling() {
  const GameParams& p = GetParams();
  if (mBoiling) {
    const Vireo::Point& at = p.GetPoint(kBoilingAt);
    mBoiling->SetPosition(static_cast<float>(at.x), static_cast<float>(at.y));
    mBoiling->SetImage(IMAGE_MG1_BOILING_EFF);
    const int rows = IMAGE_MG1_BOILING_EFF ? IMAGE_MG1_BOILING_EFF->GetNumRows() : 1;
    mBoiling->SetAnimation(0, rows - 1, 0, p.GetFloat(kBoilingSpeed), true);
    mBoiling->Show();
    mBoiling->RestartAnimation();
  }
  const Vireo::FPoint speeds = p.GetFPoint(kFlameSpeeds);
  for (int i = 0; i < FlameCount(); ++i) {
    CBaseClass* flame = mFlames[static_cast<std::size_t>(i)].get();
    if (!flame) continue;
    const Vireo::Point at = p.GetArrayElement<Vireo::Point>(kFlamePoints, i);
    flame->SetPosition(static_cast<float>(at.x), static_cast<float>(at.y));
    flame->SetImage(IMAGE_MG1_FLAME);
    // Held to at least 1 because the random start frame below is taken modulo this value.
    const int rows = IMAGE_MG1_FLAME ? std::max(1, IMAGE_MG1_FLAME->GetNumRows()) : 1;
    // A random first frame and a random speed keep the flames from flickering in step.
    flame->SetAnimation(0, rows - 1, crt::rand() % rows, RandomFloat(speeds.x, speeds.y), true);
    flame->Show();
    flame->RestartAnimation();
  }
}

void MG1Manager::ResetWhirlwind() {
  if (!IsFinal() || !mWhirlwind) return;
  const GameParams& p = GetParams();
  mWhirlwind->SetImage(IMAGE_EFFECT_FACE);
  mWhirlwind->Init(p.GetFloat(kWhirlA), p.GetFloat(kWhirlB), p.GetInt(kWhirlCount), 512.0, 384.0,
                   p.GetFloat(kWhirlTotal), 0, p.GetFloat(kWhirlStep), Whirlwind::ReadScaleRange(kWhirlStartScale),
                   Whirlwind::ReadScaleRange(kWhirlEndScale));
}

void MG1Manager::ResetDoorGlow() {
  mDoorStarAngle1 = mDoorStarAngle2 = 0.0f;
  // Starts just below the lower turning point in UpdateDoorGlowF, so the first step there sets the
  // direction upwards.
  mDoorWobble = 0.6283185f;
}

void MG1Manager::Clear() {
  if (mCallWatch) mCallWatch("Clear");
  // Cleared first, so updates and mouse calls return early once the objects are gone.
  mActive = false;
  // The board's hint button must not keep showing a picture that goes now.
  if (Vireo::ButtonWidget* button = HintButton(); button && mHintImage && button->mUpImage == mHintImage.get())
    button->mUpImage = IMAGE_MAIN_BTN_NORMAL_SHORT;
  mBackground.reset();
  for (auto& o : mSlotObjects) o.reset();
  mDialogCloud.reset();
  mBottle.reset();
  mPresence.clear();
  for (auto& f : mFlames) f.reset();
  mBoiling.reset();
  mTextCloud.reset();
  mHintImage.reset();
  mSmoke.reset();
  mWhirlwind.reset();
  // Both calls act on everything the two managers hold, which includes the cauldron's cloud and
  // the boiling sound begun in Start.
  GetEffectManager().RemoveAll();
  GetAudioManager().StopAllSounds();
}

// The first request wins. Callers such as UpdateSmokeF repeat theirs on each update, and ignoring
// the repeats keeps the delay from starting over. A delay of 1.5 seconds becomes 150 updates.
// Seconds must not be negative, since Update counts down from 0 or more.
void MG1Manager::QueueState(int state, float seconds) {
  if (mCallWatch) mCallWatch("QueueState " + std::to_string(state) + " " + std::to_string(seconds));
  // The end is final: no state follows it.
  if (mState == 5 || mQueuedState != -1) return;
  mQueuedState = state;
  mQueuedDelay = Updates(seconds);
}

// Runs the entry actions of a state and leaves mState alone; Update, MouseDown and the text cloud
// store it before they call this. Number 1 shows the hint button already in state 0, because its
// intro makes the button blink, while the others wait for the search.
void MG1Manager::EnterState(int state) {
  if (mCallWatch) mCallWatch("EnterState " + std::to_string(state));
  switch (state) {
    case 0:
      if (mNumber == 1 && mApp) mApp->ShowMG1Button();
      break;
    case 1:
      if (mNumber != 1 && mApp) mApp->ShowMG1Button();
      break;
    case 3: QueueState(5, GetParams().GetFloat(kResultDelay)); break;
    case 4:
      // The final mini-game has no rising bottle; its state 4 is the door sequence that UpdateF
      // runs.
      if (!IsFinal()) {
        if (mBottle) mBottle->mBottleState = CMG1FillingBottle::RISING;
        GetAudioManager().PlaySound(SOUND_MG1_FINISH, false);
        if (mApp) mApp->DisableMG1Button();
      }
      break;
    case 5: End(); break;
    default: break;
  }
}

void MG1Manager::End() {
  ProfileManager& profiles = GetProfileManager();
  const bool hasProfile = !profiles.profiles.empty();
  PlayerProfile& profile = profiles.GetCurrentProfile();
  // One row of completion flags: mini-game 1's numbers 1 to 5, then mini-game
  // 2's, which numbers 6 and 7 share.
  bool* flag = nullptr;
  // Numbers 1 to 5 map to indices 0 to 4 of mg1Done, and 6 to 10 to indices 0 to 4 of mg2Done, so
  // number 7 sets mg2Done[1]. Any other number leaves the flag null.
  if (mNumber >= 1 && mNumber <= 5)
    flag = &profile.mg1Done[mNumber - 1];
  else if (mNumber >= 6 && mNumber <= 10)
    flag = &profile.mg2Done[mNumber - 6];
  // Found objects are recorded on the first completion; a replay of a finished number leaves the
  // list as it was. This has to be read before the flag is set below.
  if (!flag || !*flag)
    for (const int slot : mTargets)
      if (slot >= 0 && slot < kSlots) profile.mg1Found[slot] = true;
  GetEffectManager().RemoveAll();
  if (flag) *flag = true;
  // Without a loaded profile list nothing is written.
  if (hasProfile) profiles.SaveProfiles();
  mCompleted = true;
  mQueuedState = -1;
  mQueuedDelay = -1.0f;
  const int mode = mNumber == 7 ? 11 : 9;
  if (mCallWatch) mCallWatch("CloseBoard " + std::to_string(mode));
  if (mApp) mApp->CloseBoard(mode, false);
  // The board fades out now; nothing is drawn and nothing more is asked.
  mActive = false;
}

// One whole update, a hundredth of a second in the queue's count. A due state is entered first, so
// the objects are then updated under the new state.
void MG1Manager::Update() {
  if (!mActive) return;
  if (mCallWatch) mCallWatch("Update");
  if (mQueuedDelay >= 0.0f && mQueuedState != -1) {
    mQueuedDelay -= 1.0f;
    // The state is entered when the count falls below 0, so a delay of 0 takes effect in the next
    // Update and a delay of 2 in the third. The queue is emptied before EnterState, which may
    // queue a state itself.
    if (mQueuedDelay < 0.0f) {
      const int state = mQueuedState;
      mState = state;
      mQueuedDelay = -1.0f;
      mQueuedState = -1;
      EnterState(state);
      // State 5 ends the game inside EnterState, and the rest of the update must not run after
      // that.
      if (!mActive) return;
    }
  }
  UpdateObjects();
  if (mHintRecharge > 0.0f) {
    mHintRecharge -= 1.0f;
    // Painted before the button is enabled, so at 0 the picture already shows the full width.
    PaintRechargePicture();
    if (mHintRecharge == 0.0f) {
      if (mApp) mApp->EnableMG1Button();
    } else if (mHintRecharge < 0.0f) {
      mHintRecharge = 0.0f;  // a recharge of a fraction of an update ends here
    }
  }
  if (mBottle) mBottle->Update();
  const int idleSeconds = GetParams().GetInt(kIdleSeconds);
  // mIdleTime is the share of the idle limit used up. With a limit of 30 seconds each update adds
  // 0.01 / 30, so about 3000 updates reach 1. It stands still during a recharge, and a limit of 0
  // turns the reminder off and avoids dividing by zero.
  if (mState == 1 && mHintRecharge == 0.0f && idleSeconds != 0) mIdleTime += 0.01f / static_cast<float>(idleSeconds);
  if (mIdleTime > 1.0f) {
    mIdleTime = 0.0f;
    StartHintBlink();
  }
  if (IsFinal() && mWhirlwind) mWhirlwind->Update();
}

void MG1Manager::UpdateObjects() {
  for (int i = 0; i < FlameCount(); ++i)
    if (CBaseClass* f = mFlames[static_cast<std::size_t>(i)].get()) f->Update();
  if (mBoiling) mBoiling->Update();
  // Shared by states 1 and 2. Slots without a positive presence are skipped, and the optional flag
  // reports whether an object is still in STATE_FOUND.
  const auto updateScene = [this](bool* flying) {
    if (mBackground) mBackground->Update();
    for (int i = 0; i < SlotCount(); ++i) {
      CMG1Ingredient* o = SlotObject(i);
      if (!o || mPresence.size() <= static_cast<std::size_t>(i) || mPresence[static_cast<std::size_t>(i)] <= 0)
        continue;
      o->Update();
      if (flying && o->GetState() == CMG1Ingredient::STATE_FOUND) *flying = true;
    }
    if (mDialogCloud) mDialogCloud->Update();
  };
  if (mState == 1) {
    updateScene(nullptr);
    UpdateSearch();
  } else if (mState == 2) {
    // State 2 holds the scene until no present object is in STATE_FOUND any more. Then the final
    // mini-game goes on to its door, state 4, and the others to the closing text, state 6.
    bool flying = false;
    updateScene(&flying);
    if (!flying) {
      if (IsFinal())
        QueueState(4, GetParams().GetFloat(kFinalFinishDelay));
      else
        QueueState(6, 0.0f);
    }
  } else if (mState == 4) {
    if (mBottle) mBottle->Update();
  }
  if (mProbe) {
    mProbeSlot = -1;
    const GameParams& p = GetParams();
    const int mouseX = mApp && mApp->mWidgetManager ? mApp->mWidgetManager->mLastMouseX : 0;
    const int mouseY = mApp && mApp->mWidgetManager ? mApp->mWidgetManager->mLastMouseY : 0;
    // Runs from the last picture to the first, so where pictures overlap the highest index is
    // reported. With the mouse at (310, 205) and a picture at (300, 200), the mask is read at (10,
    // 5).
    for (int j = p.GetArraySize(305) - 1; j >= 0; --j) {
      Vireo::Image* image = CMG1Ingredient::PlainPicture(j);
      const Vireo::Point at = p.GetArrayElement<Vireo::Point>(305, j);
      const Vireo::Point d(mouseX - at.x, mouseY - at.y);
      if (image && d.x >= 0 && d.y >= 0 && d.x < image->GetWidth() && d.y < image->GetHeight() &&
          GetMaskValueAt(image, d, false) == 0) {
        mProbeSlot = j;
        break;
      }
    }
  }
}

void MG1Manager::UpdateF(float dt) {
  if (!mActive) return;
  if (mCallWatch) mCallWatch("UpdateF");
  const GameParams& p = GetParams();
  UpdateObjectsF(dt);
  if (mBottle) mBottle->UpdateF(dt);
  // The text cloud advances in the intro and the closing text alone; in the other states its line
  // stands still.
  if ((mState == 0 || mState == 6) && mTextCloud) mTextCloud->UpdateF(dt, 0);
  EmitBubbles();
  const bool final = IsFinal();
  if (final && (mState == 3 || mState == 4 || mState == 5)) UpdateSmokeF();
  UpdateHintBlink(dt);
  if (final) {
    UpdateDoorGlowF();
    if (mWhirlwind) mWhirlwind->UpdateF(dt);
    // In the final mini-game state 4 comes before state 3: the door runs until mFinishTime reaches
    // its parameter, and then the result is queued. Entering state 3 in turn queues the end.
    if (mState == 4 && p.GetFloat(kDoorTime) <= mFinishTime) QueueState(3, p.GetFloat(kFloatResultDelay));
    if (mState == 3 || mState == 4) {
      mDoorAlpha += p.GetFloat(kDoorFade);
      if (std::isfinite(dt)) mFinishTime += dt;
    }
    mDoorAlpha = std::isfinite(mDoorAlpha) ? std::min(mDoorAlpha, 255.0f) : 0.0f;
  }
  // For a dt of 1 the counter's alpha moves by 8, so a full fade takes 32 updates.
  const int step = std::isfinite(dt) ? HoldToInt(dt * 8.0f) : 0;
  if (mState == 1) {
    mCounterAlpha = std::clamp(mCounterAlpha + step, 0, 255);
  } else {
    mCounterAlpha = std::clamp(mCounterAlpha - step, 0, 255);
    // The number's alpha is scaled by the counter's on each update, so it falls faster than the
    // counter and is 0 when the counter is. At steps of 8 the counter goes 255, 247, 239 and the
    // number 255, 247, 231.
    mFoundNumberAlpha = mFoundNumberAlpha * mCounterAlpha / 255;
  }
}

// Runs in each state while the game is active, and for slot objects whatever their presence,
// unlike the whole updates in UpdateObjects.
void MG1Manager::UpdateObjectsF(float dt) {
  for (auto& o : mSlotObjects)
    if (o) o->UpdateF(dt);
  for (int i = 0; i < FlameCount(); ++i)
    if (CBaseClass* f = mFlames[static_cast<std::size_t>(i)].get()) f->UpdateF(dt);
  if (mBoiling) mBoiling->UpdateF(dt);
  if (mDialogCloud) mDialogCloud->UpdateF(dt);
  UpdateCounter(dt);
}

// Changes the shown number in two halves: it fades out, takes the new value while invisible, and
// fades back in. mCounterReady stays false meanwhile, so a count that changes during the fade-in
// is picked up by the next change. A fade-out step of 20 takes 13 updates from 255 to 0.
void MG1Manager::UpdateCounter(float) {
  const GameParams& p = GetParams();
  if (mShownUnfound != mUnfoundTargets && mCounterReady) {
    mCounterChanging = true;
    mCounterFadingIn = false;
    mCounterReady = false;
  }
  if (!mCounterChanging) return;
  if (!mCounterFadingIn) {
    mFoundNumberAlpha -= std::clamp(p.GetInt(kCounterFadeOut), -255, 255);
    if (mFoundNumberAlpha <= 0) {
      mFoundNumberAlpha = 0;
      mShownUnfound = mUnfoundTargets;
      mCounterFadingIn = true;
    }
  } else {
    mFoundNumberAlpha += std::clamp(p.GetInt(kCounterFadeIn), -255, 255);
    if (mFoundNumberAlpha >= 255) {
      mFoundNumberAlpha = 255;
      mCounterChanging = false;
      mCounterReady = true;
    }
  }
  // A step of 0 or below would hold the change for ever; the bounds keep the
  // alpha a colour's alpha.
  mFoundNumberAlpha = std::clamp(mFoundNumberAlpha, -255, 255);
}

void MG1Manager::EmitBubbles() {
  if (mState != 0 && mState != 1 && mState != 2 && mState != 6) return;
  const Vireo::FPoint range = GetParams().GetFPoint(kBubbleRange);
  // Fractions are carried over so that small rates still add up: a sum of 0.4 with two additions
  // of 0.35 reaches 1.1, which emits one bubble and keeps 0.1.
  mBubbleSum += RandomFloat(range.x, range.y);
  if (!std::isfinite(mBubbleSum)) mBubbleSum = 0.0f;
  const int n = std::clamp(HoldToInt(mBubbleSum), -1000, 1000);
  mBubbleSum -= static_cast<float>(n);
  GetEffectManager().AddEffect(EFFECT_MG1_BUBBLES, 0.0, 0.0, n);
}

void MG1Manager::UpdateSmokeF() {
  if (!mSmoke || !mSmoke->mPath) return;
  const GameParams& p = GetParams();
  mSmoke->mDistance += p.GetFloat(kSmokeStep);
  const Vireo::FPoint at = mSmoke->mPath->GetPointAtLength(mSmoke->mDistance);
  mSmoke->SetPosition(static_cast<float>(at.x), static_cast<float>(at.y));
  // The visibility test counts the end of the path once. From then on mSmokeCount grows on each
  // call and serves as the clock for the end.
  if (mSmoke->mVisible && mSmoke->mPath->GetLength() < mSmoke->mDistance) {
    ++mSmokeCount;
    mSmoke->Hide();
  }
  if (p.GetFloat(kSmokeEnd) * 100.0f <= static_cast<float>(mSmokeCount)) QueueState(5, p.GetFloat(kResultDelay));
  // The upper limit keeps the count from overflowing if the state lasts.
  if (mSmokeCount > 0 && mSmokeCount < 1 << 30) ++mSmokeCount;
}

// The wobble runs back and forth between the two bounds, turning round at each, while the two star
// angles turn by the same step in opposite directions.
void MG1Manager::UpdateDoorGlowF() {
  const GameParams& p = GetParams();
  if (mDoorWobble <= 0.628418530718f)
    mDoorWobbleDirection = 1;
  else if (mDoorWobble >= 2.513174122872f)
    mDoorWobbleDirection = -1;
  mDoorWobble += p.GetFloat(kDoorWobbleStep) * static_cast<float>(mDoorWobbleDirection);
  mDoorStarAngle1 += p.GetFloat(kDoorStarTurn);
  mDoorStarAngle2 -= p.GetFloat(kDoorStarTurn);
}

// --- the hint ---

bool MG1Manager::UseHint() {
  if (mCallWatch) mCallWatch("UseHint");
  std::vector<CMG1Ingredient*> open;
  for (int i = 0; i < SlotCount(); ++i)
    if (CMG1Ingredient* o = SlotObject(i); o && o->mRequested && !o->mFound) open.push_back(o);
  // With nothing left to point at, the hint is refused before a recharge is started.
  if (open.empty()) return false;
  const float seconds = GetParams().GetArrayElement<float>(kRechargeTimes, mNumber - 1, 0.0f);
  mHintRecharge = std::isfinite(seconds) ? std::clamp(seconds * 100.0f, 0.0f, 1.0e7f) : 0.0f;
  mHintRecharge = std::floor(mHintRecharge);  // whole updates, so the count reaches exactly 0
  // The list is not empty here, so the modulo has a valid divisor, and the chosen object is one of
  // those requested and not yet found.
  CMG1Ingredient* o = open[static_cast<std::size_t>(crt::rand()) % open.size()];
  GetEffectManager().AddEffect(EFFECT_MG1_HINT, o->mX, o->mY);
  GetAudioManager().PlaySound(SOUND_MG1_HINT, false);
  return true;
}

void MG1Manager::StartHintBlink() {
  if (mCallWatch) mCallWatch("StartHintBlink");
  mBlinkPhase = -15.0f;
  mBlinking = true;
  mBlinkAlpha = 0;
  mBlinkPeaks = 0;
}

void MG1Manager::GiveHintPicture() {
  // The button only borrows this picture, which the manager owns; Clear takes it back before the
  // picture is destroyed.
  if (Vireo::ButtonWidget* button = HintButton(); button && mHintImage) button->mUpImage = mHintImage.get();
}

void MG1Manager::PaintRechargePicture() {
  Vireo::Image* ready = IMAGE_MAIN_BTN_NORMAL_SHORT;
  if (!mHintImage || !ready || ready->GetWidth() <= 0 || ready->GetHeight() <= 0) return;
  mHintImage->Create(ready->GetWidth(), ready->GetHeight());
  {
    Vireo::Graphics g(mHintImage.get());
    if (IMAGE_MAIN_BTN_NORMAL_SHORT_HINT) g.DrawImage(IMAGE_MAIN_BTN_NORMAL_SHORT_HINT, 0, 0);
    const float total = GetParams().GetArrayElement<float>(kRechargeTimes, mNumber - 1, 0.0f) * 100.0f;
    // The share of the recharge that has passed: with 500 of 2000 updates left it is 0.75, so a
    // button 80 pixels wide shows the ready picture over its left 60. A total of 0 counts as
    // complete.
    const double share = total > 0.0f ? (total - mHintRecharge) / total : 1.0;
    const int w = HoldToInt(std::clamp(share, 0.0, 1.0) * ready->GetWidth());
    g.SetClipRect(0, 0, w, ready->GetHeight());
    g.DrawImage(ready, 0, 0);
  }
  mHintImage->BitsChanged();
  GiveHintPicture();
}

void MG1Manager::UpdateHintBlink(float dt) {
  Vireo::ButtonWidget* button = HintButton();
  if (!button) return;
  // A button that is disabled or away from its resting place cancels the blink, and it does not
  // resume by itself. Using mApp is valid here because HintButton gives null without it.
  if (button->mDisabled || !mApp->IsMG1ButtonAtRest()) {
    mBlinking = false;
    return;
  }
  if (!mBlinking) return;
  const GameParams& p = GetParams();
  if (std::isfinite(dt)) mBlinkPhase += dt;
  // Maps the sine from -1 to 1 onto an alpha from 0 to 255, which is how strongly the highlighted
  // picture covers the normal one.
  const int a = std::clamp(HoldToInt((std::sin(p.GetFloat(kBlinkSpeed) * mBlinkPhase) + 1.0) * 255.0 * 0.5), 0, 255);
  mBlinkAlpha = a;
  if (a >= 254) ++mBlinkPeaks;
  // The blink waits for an alpha of 0 after its last peak. The picture is still painted below in
  // that update, so the button is left looking normal.
  if (mBlinkPeaks >= p.GetInt(kBlinkPeaks) + 1 && a == 0) mBlinking = false;
  Vireo::Image* normal = IMAGE_MAIN_BTN_NORMAL_SHORT;
  if (!mHintImage || !normal || normal->GetWidth() <= 0 || normal->GetHeight() <= 0) return;
  mHintImage->Create(normal->GetWidth(), normal->GetHeight());
  {
    Vireo::Graphics g(mHintImage.get());
    g.DrawImage(normal, 0, 0);
    if (IMAGE_MAIN_BTN_OVER_SHORT) {
      g.SetColorizeImages(true);
      g.SetColor(MakeColor(255, 255, 255, a));
      g.DrawImage(IMAGE_MAIN_BTN_OVER_SHORT, 0, 0);
      g.SetColorizeImages(false);
    }
  }
  mHintImage->BitsChanged();
  GiveHintPicture();
}

// --- the mouse ---

void MG1Manager::MouseEvent(int x, int y, int button, int kind) {
  // The dialog cloud can block the objects' input, but it and the bottle receive the event in
  // either case.
  if (mDialogCloud && mDialogCloud->AllowsInput()) {
    for (int i = 0; i < SlotCount(); ++i) {
      if (static_cast<std::size_t>(i) >= mPresence.size() || mPresence[static_cast<std::size_t>(i)] <= 0) continue;
      if (CMG1Ingredient* o = SlotObject(i)) o->MouseEvent(x, y, button, kind);
    }
  }
  if (mDialogCloud) mDialogCloud->MouseEvent(x, y, button, kind);
  if (mBottle) mBottle->MouseEvent(x, y, button, kind);
}

void MG1Manager::MouseMove(int x, int y) {
  if (!mActive) return;
  if (mCallWatch) mCallWatch("MouseMove " + std::to_string(x) + " " + std::to_string(y));
  MouseEvent(x, y, 0, CBaseClass::MOUSE_MOVE);
}

void MG1Manager::MouseUp(int x, int y) {
  if (!mActive) return;
  if (mCallWatch) mCallWatch("MouseUp " + std::to_string(x) + " " + std::to_string(y));
  MouseEvent(x, y, 0, CBaseClass::MOUSE_UP);
}

void MG1Manager::MouseDown(int x, int y, int clickCount) {
  if (!mActive) return;
  if (mCallWatch) mCallWatch("MouseDown " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(clickCount));
  MouseEvent(x, y, clickCount, CBaseClass::MOUSE_DOWN);
  // A click sends the current line into its fade-out; UpdateF then finishes it, and a script moves
  // on as if its time had run out.
  if (mTextCloud) mTextCloud->mPhase = CTextCloud::PHASE_FADE_OUT;
  // Screen y grows downwards, so a larger value means the rising bottle is still low. Until it has
  // passed the height, a click cannot skip its rise.
  if (mState == 4 && mBottle && mBottle->mBottleState == CMG1FillingBottle::RISING &&
      mBottle->mY > static_cast<float>(GetParams().GetInt(kClickHeight)))
    return;
  if (mState == 3 || mState == 4) {
    // Set directly, because QueueState would ignore the request if a state were already waiting.
    // End empties the queue.
    mState = 5;
    EnterState(5);
    mActive = false;
  }
}

MG1Manager& GetMG1Manager() {
  // Created on the first call and shared from then on, so the text cloud and the game work on the
  // same state.
  static MG1Manager manager;
  return manager;
}
