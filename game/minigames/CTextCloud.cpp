/*
 * Runs one line of text through fade-in, display and fade-out, and lets the end of a script line
 * push mini-game 1 forward. Show measures the text and restarts the phases, UpdateF steps them,
 * and LineFinished, called when the fade-out reaches zero, shows the next script line or changes
 * the MG1Manager's state. mPlayingScript separates script lines from texts placed by hand, so the
 * callers of Show set it. The manager must already be active when ShowScriptedText is called, or
 * no line is started.
 */
#include "game/minigames/CTextCloud.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/ButtonWidget.h"
#include "game/bar/LevelManager.h"
#include "game/minigames/MG1Manager.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"

namespace {
constexpr int kLineTimePerPixel = 6;    // float: hundredths of a second a line stays, per pixel of its width
constexpr int kScripts = 686;           // wide-string arrays 686 + number: mini-game 1's scripts
constexpr int kScriptPlace = 80;        // point: where mini-game 1's script is shown
constexpr int kMG2Place = 88;           // point: where mini-game 2's cloud is shown
constexpr int kFinishDelay = 130;       // float: the finish after the closing text, in seconds
constexpr int kFinalFinishDelay = 131;  // float: the same for the final mini-game
constexpr int kFinalNumber = 109;       // int: the final mini-game's number
constexpr int kHintColors = 892;        // int array: the hint button's two colours
constexpr int kFadeSpeed = 966;         // float: alpha per hundredth of a second while fading
constexpr int kPadding = 960;           // int: space around the text
constexpr int kTail = 961;              // int: the tail's size
constexpr int kFill = 963;              // rect: the cloud's colour (red, green, blue, alpha)
constexpr int kInk = 964;               // rect: the text's colour
constexpr int kGrey = 122;
constexpr float kMaxLifetime = 1.0e7f;

// The rectangle's height is the colour's own alpha, scaled here by the cloud's current alpha: a
// height of 200 at cloud alpha 128 gives 200 * 128 / 255 = 100.
Vireo::Color RectColor(const Vireo::Rect& r, int alpha) {
  return MakeColor(r.x, r.y, r.width, std::clamp(r.height, 0, 255) * std::clamp(alpha, 0, 255) / 255);
}

Vireo::ButtonWidget* HintButton() {
  const GameAppFace* app = GetGameApp();
  return app ? app->GetMG1Button() : nullptr;
}

void SetHintColors(Vireo::ButtonWidget* button, Vireo::Color first, Vireo::Color second) {
  button->SetColor(0, first);
  button->SetColor(1, second);
}

// Reads four neighbouring entries as red, green, blue and alpha, so the two colours start at 0 and
// 4.
Vireo::Color ArrayColor(int first) {
  const GameParams& p = GetParams();
  return MakeColor(p.GetArrayElement<int>(kHintColors, first, 0), p.GetArrayElement<int>(kHintColors, first + 1, 0),
                   p.GetArrayElement<int>(kHintColors, first + 2, 0),
                   p.GetArrayElement<int>(kHintColors, first + 3, 255));
}
}  // namespace

void CTextCloud::SetPosition(float x, float y) {
  mX = x;
  mY = y;
}

// Draw centres the box by this size and uses the same clamped padding, so the two must change
// together. A text 200 pixels wide with a padding of 12 gives a box 224 wide.
void CTextCloud::PrepareCache(const std::wstring& text) {
  const int pad = std::clamp(GetParams().GetInt(kPadding), 0, 256);
  mCacheWidth = (FONT_TEXT ? FONT_TEXT->StringWidth(text) : 0) + 2 * pad;
  mCacheHeight = (FONT_TEXT ? FONT_TEXT->GetHeight() : 0) + 2 * pad;
}

void CTextCloud::Show(const std::wstring& text, float x, float y, int anchor, bool mirrored, float lifetime) {
  mText = text;
  mX = x;
  mY = y;
  mAnchor = anchor;
  mMirrored = mirrored;
  // A lifetime that is not a number fails the comparison and becomes 0, like a negative one, so
  // the line fades out as soon as it is fully in.
  mLifetime = lifetime >= 0.0f ? std::min(lifetime, kMaxLifetime) : 0.0f;
  mShownTime = 0.0f;
  mAlpha = 0;
  mPhase = PHASE_FADE_IN;
  PrepareCache(text);
}

namespace {
float LineLifetime(const std::wstring& text) {
  const int width = FONT_TEXT ? FONT_TEXT->StringWidth(text) : 0;
  return GetParams().GetFloat(kLineTimePerPixel) * static_cast<float>(width);
}
}  // namespace

void CTextCloud::ShowHere(const std::wstring& text) {
  // Cleared so that the end of this text does not advance the mini-game's script.
  mPlayingScript = false;
  Show(text, mX, mY, ANCHOR_NO_TAIL, false, LineLifetime(text));
}

void CTextCloud::ShowMG2Text(const std::wstring& text) {
  mPlayingScript = false;
  const Vireo::Point& at = GetParams().GetPoint(kMG2Place);
  Show(text, static_cast<float>(at.x), static_cast<float>(at.y), ANCHOR_MIRRORED, true, LineLifetime(text));
}

bool CTextCloud::InMiniGame1Script() const { return GetMG1Manager().mActive && !GetLevelManager().active; }

bool CTextCloud::ShowScriptedText(int trigger) {
  if (!InMiniGame1Script()) {
    // The bar level's scripts come with the level; elsewhere the cloud only
    // gets ready.
    PrepareCache(mText);
    return true;
  }
  MG1Manager& mg1 = GetMG1Manager();
  const int count = GetParams().GetArraySize(kScripts + mg1.mNumber);
  if (count <= 0) {
    // No script: nothing to show (there is no line 0 to fall back on).
    mPlayingScript = false;
    mText.clear();
    // The phase jumps straight to finished, so UpdateF does not call LineFinished for a line that
    // was never shown.
    mPhase = PHASE_FINISHED;
    mAlpha = 0;
    return true;
  }
  if (mScriptPos < 0 || mScriptPos >= count) mScriptPos = 0;
  // Comes after the range check, so state 6 wins over whatever position was stored.
  if (mg1.mState == 6) mScriptPos = count - 1;
  ShowScriptLine(mScriptPos);
  return true;
}

void CTextCloud::ShowScriptLine(int index) {
  MG1Manager& mg1 = GetMG1Manager();
  const std::wstring line = GetParams().GetArrayElement<std::wstring>(kScripts + mg1.mNumber, index, L"");
  mScriptPos = index;
  const Vireo::Point& at = GetParams().GetPoint(kScriptPlace);
  Show(line, static_cast<float>(at.x), static_cast<float>(at.y), ANCHOR_TAIL, false, LineLifetime(line));
  mPlayingScript = true;
  const int count = GetParams().GetArraySize(kScripts + mg1.mNumber);
  // In number 1 the second-last line, index 3 of a five-line script, asks for the blink. UpdateF
  // starts it once the line has reached full alpha.
  mPendingBlink = mg1.mNumber == 1 && index == count - 2;
}

void CTextCloud::UpdateF(float dt, int /*phaseArgument*/) {
  if (!std::isfinite(dt) || dt < 0.0f) return;
  const float speed = std::max(0.0f, GetParams().GetFloat(kFadeSpeed));
  switch (mPhase) {
    case PHASE_FADE_IN: {
      const float a = static_cast<float>(mAlpha) + speed * dt;
      // A speed of 0 would hold the fade for ever, so it switches at once instead.
      if (speed == 0.0f || a >= 255.0f) {
        mAlpha = 255;
        mPhase = PHASE_SHOWN;
        if (mPendingBlink && mPlayingScript && InMiniGame1Script()) {
          mPendingBlink = false;
          GetMG1Manager().StartHintBlink();
        }
      } else {
        mAlpha = static_cast<int>(a);
      }
      break;
    }
    case PHASE_SHOWN: {
      // A script line's time runs in states 0 and 6, the two states in which text leads the
      // mini-game. Lines placed by hand always count.
      const bool counts =
          !(mPlayingScript && InMiniGame1Script()) || GetMG1Manager().mState == 0 || GetMG1Manager().mState == 6;
      if (counts) mShownTime += dt;
      if (mShownTime >= mLifetime) mPhase = PHASE_FADE_OUT;
      break;
    }
    case PHASE_FADE_OUT: {
      const float a = static_cast<float>(mAlpha) - speed * dt;
      if (speed == 0.0f || a <= 0.0f) {
        mAlpha = 0;
        mPhase = PHASE_FINISHED;
        LineFinished();
      } else {
        mAlpha = static_cast<int>(a);
      }
      break;
    }
    default: break;
  }
}

void CTextCloud::LineFinished() {
  if (!mPlayingScript || !InMiniGame1Script()) return;
  MG1Manager& mg1 = GetMG1Manager();
  const GameParams& p = GetParams();
  const int count = p.GetArraySize(kScripts + mg1.mNumber);
  if (count <= 0) return;
  if (mScriptPos < count - 2) {
    ShowScriptLine(mScriptPos + 1);
  } else if (mScriptPos == count - 2) {
    // EnterState runs the entry actions but does not store the state, so both steps are needed.
    // Going past the queue starts the search in this same update.
    mg1.mState = 1;
    mg1.EnterState(1);
    if (Vireo::ButtonWidget* hint = HintButton()) {
      SetHintColors(hint, ArrayColor(0), ArrayColor(4));
      hint->SetDisabled(false);
    }
    // The last line is put up already, but MG1Manager stops updating the cloud in state 1 and
    // resumes in state 6.
    ShowScriptLine(count - 1);
  } else {
    mg1.QueueState(4, p.GetFloat(mg1.mNumber == p.GetInt(kFinalNumber) ? kFinalFinishDelay : kFinishDelay));
    if (Vireo::ButtonWidget* hint = HintButton()) {
      SetHintColors(hint, MakeColor(kGrey, kGrey, kGrey, 255), MakeColor(kGrey, kGrey, kGrey, 255));
      hint->SetDisabled(true);
    }
    // A later click sets the fade-out phase again; with this flag clear, that second ending does
    // nothing.
    mPlayingScript = false;
  }
}

void CTextCloud::Draw(Vireo::Graphics* g) {
  if (!g || mAlpha <= 0 || mText.empty()) return;
  const GameParams& p = GetParams();
  const int pad = std::clamp(p.GetInt(kPadding), 0, 256);
  const int tail = std::clamp(p.GetInt(kTail), 0, 256);
  const int left = HoldToInt(mX) - mCacheWidth / 2;
  const int top = HoldToInt(mY) - mCacheHeight / 2;
  g->PushState();
  g->SetColor(RectColor(p.GetRect(kFill), mAlpha));
  g->FillRect(left, top, mCacheWidth, mCacheHeight);
  if (mAnchor != ANCHOR_NO_TAIL && tail > 0) {
    // The tail under the cloud, towards its speaker: left, or right when
    // mirrored.
    const int x = mMirrored ? left + mCacheWidth - pad - tail : left + pad;
    // Rows shrink from the tail size to one pixel, as 3, 2, 1 for a size of 3. The mirrored tail
    // moves its start right by one per row, which keeps its right edge straight.
    for (int row = 0; row < tail; ++row) g->FillRect(mMirrored ? x + row : x, top + mCacheHeight + row, tail - row, 1);
  }
  if (FONT_TEXT) {
    g->SetFont(FONT_TEXT);
    g->SetColor(RectColor(p.GetRect(kInk), mAlpha));
    // The text is placed by its baseline, so the ascent is added to the top of the padded area.
    g->WriteString(mText, left + pad, top + pad + FONT_TEXT->GetAscent(), -1, -1);
  }
  g->PopState();
}
