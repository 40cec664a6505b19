/*
 * Runs a game object's cycle. MouseEvent stores input as it arrives, and Update later acts on it
 * in a fixed order: pending state, box, hover, click, timers. UpdateF advances the frame animation
 * and both fades by a time step, apart from Update. Draw and HitTest read what these leave behind,
 * so the box must be current before hover is judged. The destructor reports through one hook
 * shared by all objects.
 */
#include "game/objects/CBaseClass.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/Point.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"

namespace {
CBaseClass::GoingHook gGoing = nullptr;
}

CBaseClass::CBaseClass() : mFadeInSpeed(GetParams().GetFloat(0)), mFadeOutSpeed(GetParams().GetFloat(0)) {}

CBaseClass::~CBaseClass() {
  // Effects keep a plain pointer to the object they follow; the ones
  // following this object must let go before it is gone.
  if (gGoing) gGoing(this);
}

void CBaseClass::SetGoingHook(GoingHook going) { gGoing = going; }

bool CBaseClass::LoadImages() { return true; }

// A press or release is judged by the hover the last Update found, not by the x and y given here.
// A click is only noted, so that Update can test it against a fresh hover; several clicks before
// one Update give a single OnClick.
void CBaseClass::MouseEvent(int x, int y, int button, int kind) {
  mMouseX = x;
  mMouseY = y;
  mMouseButton = button;
  switch (kind) {
    case MOUSE_DOWN:
      if (mHovered && mVisible && !mIgnoreInput) {
        mMouseDown = true;
        OnMouseDown();
      }
      break;
    case MOUSE_UP:
      if (mHovered && !mIgnoreInput) {
        mMouseUp = true;
        OnMouseUp();
      }
      break;
    case MOUSE_CLICK: mClickPending = true; break;
    default: break;  // a move only stores the position
  }
}

void CBaseClass::Update() {
  if (mPendingState != -1) {
    const int state = mPendingState;
    // Cleared first, so a pending state that OnStateChange sets during SetState survives for the
    // next Update.
    mPendingState = -1;
    SetState(state);
  }
  UpdateBox();
  const bool hovered = HitTest(mMouseX, mMouseY);
  if (hovered != mHovered) {
    mHovered = hovered;
    if (hovered)
      OnMouseEnter();
    else
      OnMouseLeave();
  }
  // The press and release flags last until here: the enter and leave handlers still see them,
  // OnClick and the timers do not.
  mMouseDown = false;
  mMouseUp = false;
  if (mClickPending) {
    mClickPending = false;
    if (mHovered) OnClick();
  }
  mTimers.Tick();
}

namespace {
// One fade step: towards 255 when shown, towards 0 when not.
float FadeStep(float alpha, bool up, float speedIn, float speedOut, float dt) {
  if (up) return alpha < 255.0f ? std::min(255.0f, alpha + dt * speedIn) : alpha;
  return alpha > 0.0f ? std::max(0.0f, alpha - dt * speedOut) : alpha;
}
}  // namespace

void CBaseClass::UpdateF(float dt) {
  if (!std::isfinite(dt)) return;
  if (mAnimating) {
    mFrame += mAnimSpeed * dt;
    // The last frame gets a full unit of its own: with mLastFrame 5 the turn ends at 6.0, not at
    // 5.0.
    if (mFrame >= static_cast<float>(mLastFrame) + 1.0f || !std::isfinite(mFrame)) {
      if (mLoop) {
        // Back to the first frame, keeping what the step overshot while it
        // fits in one turn.
        const float span = static_cast<float>(mLastFrame - mFirstFrame + 1);
        // With frames 2 to 5 and mFrame at 6.5, span is 4 and over is 0.5, so the animation goes
        // on at 2.5.
        const float over = mFrame - static_cast<float>(mLastFrame) - 1.0f;
        mFrame = static_cast<float>(mFirstFrame) + (span > 0.0f && over < span ? over : 0.0f);
      } else {
        mFrame = static_cast<float>(mLastFrame);
        mAnimating = false;
      }
    }
  }
  mAlpha = FadeStep(mAlpha, mVisible, mFadeInSpeed, mFadeOutSpeed, dt);
  mHighlightAlpha = FadeStep(mHighlightAlpha, mHighlight, mFadeInSpeed, mFadeOutSpeed, dt);
}

void CBaseClass::Draw(Vireo::Graphics* g) {
  // A hidden object is still drawn while its fade leaves alpha above 0.
  if (!mImage || (!mVisible && !(mAlpha > 0.0f))) return;
  if (mHovered && !mHoverAfterImage) DrawHover(g);
  const int alpha = GetAlpha();
  const int cel = std::clamp(static_cast<int>(mFrame), 0, std::max(0, mImage->GetNumRows() * mImage->GetNumCols() - 1));
  if (alpha < 255) {
    // The colour and the colorize flag belong to the graphics object, so they are put back for
    // whatever draws next.
    const bool colorize = g->GetColorizeImages();
    const Vireo::Color color = g->GetColor();
    g->SetColorizeImages(true);
    g->SetColor(Vireo::Color(255, 255, 255, alpha));
    g->DrawImageCel(mImage, mLeft, mTop, cel);
    g->SetColor(color);
    g->SetColorizeImages(colorize);
  } else {
    g->DrawImageCel(mImage, mLeft, mTop, cel);
  }
  if (mHovered && mHoverAfterImage) DrawHover(g);
}

void CBaseClass::DrawRotated(Vireo::Graphics* g) {
  if (!mImage || !mVisible) return;
  g->DrawImageRotated(mImage, mLeft, mTop, mAngle);
}

void CBaseClass::GetRect(int out[4]) {
  out[0] = mLeft;
  out[1] = mTop;
  out[2] = mWidth;
  out[3] = mHeight;
}

int CBaseClass::SetState(int state) {
  mPrevState = mState;
  mState = state;
  OnStateChange();
  return mPrevState;
}

int CBaseClass::SetPendingState(int state) {
  const int previous = mPendingState;
  mPendingState = state;
  return previous;
}

void CBaseClass::SetPosition(float x, float y) {
  mX = x;
  mY = y;
  UpdateBox();
}

void CBaseClass::UpdateBox() {
  // The centre truncated toward zero, then the integer half: a centre on a
  // half pixel left of or above 0 keeps its box edge where the half says.
  mLeft = HoldToInt(static_cast<double>(HoldToInt(mX)) - mWidth / 2);
  mTop = HoldToInt(static_cast<double>(HoldToInt(mY)) - mHeight / 2);
}

// A null image empties the box, so HitTest fails; ClearImage keeps the size, and HitTest then
// accepts the whole box.
bool CBaseClass::SetImage(Vireo::Image* image) {
  mImage = image;
  // The box is one cel: the frame animation draws one cel at a time.
  mWidth = image ? image->GetCelWidth() : 0;
  mHeight = image ? image->GetCelHeight() : 0;
  UpdateBox();
  return true;
}

// Leaves mAnimating alone: RestartAnimation starts the play, from firstFrame and not from frame.
bool CBaseClass::SetAnimation(int firstFrame, int lastFrame, int frame, float speed, bool loop) {
  mFirstFrame = firstFrame;
  mLastFrame = std::max(firstFrame, lastFrame);
  mFrame = static_cast<float>(frame);
  mAnimSpeed = std::isfinite(speed) ? speed : 0.0f;
  mLoop = loop;
  return true;
}

void CBaseClass::RestartAnimation() {
  mFrame = static_cast<float>(mFirstFrame);
  mAnimating = true;
}

void CBaseClass::Show() {
  mVisible = true;
  mAlpha = 255.0f;
}

void CBaseClass::Hide() {
  mVisible = false;
  mAlpha = 0.0f;
}

int CBaseClass::GetAlpha() const { return static_cast<int>(std::clamp(mAlpha, 0.0f, 255.0f)); }

bool CBaseClass::HitTest(int x, int y) const {
  // The right and bottom edges lie outside: a box at 5 with width 10 covers x 5 to 14.
  if (x < mLeft || y < mTop || x >= mLeft + mWidth || y >= mTop + mHeight) return false;
  if (!mPixelHitTest || !mImage) return true;
  const int cols = std::max(1, mImage->GetNumCols());
  const int cels = cols * std::max(1, mImage->GetNumRows());
  const int cel = std::clamp(static_cast<int>(mFrame), 0, cels - 1);
  // Cel 5 of a sheet with 4 columns is column 1, row 1, so the point moves one cel right and one
  // down within the image.
  const Vireo::Point p(x - mLeft + (cel % cols) * mImage->GetCelWidth(),
                       y - mTop + (cel / cols) * mImage->GetCelHeight());
  return GetMaskValueAt(mImage, p, false) == 0;
}
