/*
 * Draws the push button, runs its hover fade and passes mouse events to the listener under the
 * button's id. The enter and leave handlers set the fade's starting alpha, Update moves it one
 * step per call, and Draw turns the resulting state into a bevelled box or one of the state
 * images. mIsDown, mIsOver and mDisabled are read here but not set. A listener may delete the
 * button during a call, so code that touches the button afterwards asks a WidgetWatch first.
 */
#include "framework/widgets/ButtonWidgetBase.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/ButtonWidgetFlex.h"
#include "framework/widgets/WidgetAppServices.h"
#include "framework/widgets/WidgetManager.h"
#include "framework/widgets/WidgetWatch.h"

namespace Vireo {

namespace {

// By index, as Draw uses them: 0 label, 1 label with the mouse over it, 2 dark edge, 3 light edge,
// 4 medium edge, 5 face.
constexpr int kDefaultColors[6][3] = {
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212},
};

}  // namespace

template <typename Self>
ButtonWidgetBase<Self>::ButtonWidgetBase(int id, ButtonListener* listener) : mId(id), mListener(listener) {
  mHasAlpha = true;
  SetColors(kDefaultColors, 6);
}

template <typename Self>
ButtonWidgetBase<Self>::~ButtonWidgetBase() {
  delete mFont;
}

template <typename Self>
void ButtonWidgetBase<Self>::SetFont(Font* font) {
  delete mFont;
  // The button owns this copy and the destructor deletes it. Null removes the font, and Draw makes
  // a default one once there is a label.
  mFont = font ? font->Duplicate() : nullptr;
}

template <typename Self>
bool ButtonWidgetBase<Self>::IsButtonDown() {
  return mIsDown && mIsOver && !mDisabled;
}

template <typename Self>
void ButtonWidgetBase<Self>::SetDisabled(bool disabled) {
  WidgetWatch self(this);
  Widget::SetDisabled(disabled);  // the manager's handlers may delete this button
  if (self.Alive() && HaveButtonImage(mDisabledImage, mDisabledRect)) MarkDirty();
}

template <typename Self>
void ButtonWidgetBase<Self>::DrawButtonImage(Graphics* g, Image* image, Rect rect, int x, int y) {
  // A rectangle with a width is cut from mUpImage whatever the state, and image is then ignored.
  if (rect.width != 0) {
    if (mUpImage) g->DrawImage(mUpImage, x, y, rect);
  } else if (image) {
    g->DrawImage(image, x, y);
  }
}

template <typename Self>
bool ButtonWidgetBase<Self>::EnsureFont(int pointSize, int charSet) {
  // A font already set is kept, whatever size is asked for.
  if (!mFont) {
    WidgetAppServices* app = mWidgetManager ? mWidgetManager->mApp : GetWidgetAppServices();
    if (app) mFont = app->CreateSysFont("Arial Unicode MS", pointSize, charSet, false, false, false);
  }
  return mFont != nullptr;
}

template <typename Self>
void ButtonWidgetBase<Self>::Draw(Graphics* g) {
  if (mSkipDraw) return;
  if (!mLabel.empty()) EnsureFont(10, 0);
  const int w = mWidth;
  const int h = mHeight;
  // The inverted look flips the result: held under the mouse gives true != true, so the button is
  // drawn raised, and at rest it is drawn pressed.
  const bool pressed = (mIsDown && mIsOver && !mDisabled) != mInvertedLook;

  int x = 0;
  int y = 0;
  if (mFont) {
    const int labelWidth = mFont->StringWidth(mLabel);
    // 0 centres, 1 aligns right, and other values leave x at the left edge.
    if (mLabelAlign == 0)
      x = (w - labelWidth) / 2;
    else if (mLabelAlign == 1)
      x = w - labelWidth;
    const int a = mFont->GetAscent();
    // With h = 24 and an ascent of 12 this is (24 + 12 - 2 - 1) / 2 = 16.
    y = (h + a - a / 6 - 1) / 2;
    const Point offset = static_cast<Self*>(this)->LabelOffset();
    x += offset.x;
    y += offset.y;
  }
  g->SetFont(mFont);

  auto fill = [g](const Color& c, int fx, int fy, int fw, int fh) {
    g->SetColor(c);
    g->FillRect(fx, fy, fw, fh);
  };

  // An over or disabled image alone does not end the plain look; that takes an up or down image.
  if (!mUpImage && !mDownImage) {
    const Color& dark = GetColor(2);
    const Color& light = GetColor(3);
    const Color& medium = GetColor(4);
    if (!mSkipFrame) fill(GetColor(5), 0, 0, w, h);
    if (pressed) {
      if (!mSkipFrame) {
        fill(dark, 0, 0, w - 1, 1);
        fill(dark, 0, 0, 1, h - 1);
        fill(light, 0, h - 1, w, 1);
        fill(light, w - 1, 0, 1, h);
        fill(medium, 1, 1, w - 3, 1);
        fill(medium, 1, 1, 1, h - 3);
      }
      g->SetColor(GetColor(mIsOver ? 1 : 0));
      g->DrawString(mLabel, x + 1, y + 1);
    } else {
      if (!mSkipFrame) {
        fill(light, 0, 0, w - 1, 1);
        fill(light, 0, 0, 1, h - 1);
        fill(dark, 0, h - 1, w, 1);
        fill(dark, w - 1, 0, 1, h);
        fill(medium, 1, h - 2, w - 2, 1);
        fill(medium, w - 2, 1, 1, h - 2);
      }
      g->SetColor(GetColor(mIsOver ? 1 : 0));
      g->DrawString(mLabel, x, y);
    }
    return;
  }

  const bool hasUp = HaveButtonImage(mUpImage, mUpRect);
  const bool hasOver = HaveButtonImage(mOverImage, mOverRect);
  const bool hasDown = HaveButtonImage(mDownImage, mDownRect);
  const bool hasDisabled = HaveButtonImage(mDisabledImage, mDisabledRect);
  if (pressed) {
    // Without a down image, the over or up image is shifted one pixel right and down, like the
    // label, to look pushed in.
    if (hasDown)
      DrawButtonImage(g, mDownImage, mDownRect, 0, 0);
    else if (hasOver)
      DrawButtonImage(g, mOverImage, mOverRect, 1, 1);
    else
      DrawButtonImage(g, mUpImage, mUpRect, 1, 1);
    g->SetColor(GetColor(1));
    g->DrawString(mLabel, x + 1, y + 1);
    return;
  }
  if (mDisabled && hasDisabled) {
    DrawButtonImage(g, mDisabledImage, mDisabledRect, 0, 0);
  } else if (mOverAlpha > 0 && hasOver) {
    // During a partial fade the up image lies beneath, so the over image blends into it; an alpha
    // of 0.5 becomes 127 below.
    if (hasUp && mOverAlpha < 1) DrawButtonImage(g, mUpImage, mUpRect, 0, 0);
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * 255)));
    DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
    g->SetColorizeImages(false);
  } else if ((mIsOver || mIsDown) && hasOver) {
    DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
  } else if (hasUp) {
    DrawButtonImage(g, mUpImage, mUpRect, 0, 0);
  }
  g->SetColor(GetColor(mIsOver ? 1 : 0));
  g->DrawString(mLabel, x, y);
}

template <typename Self>
bool ButtonWidgetBase<Self>::OverLookChanges() {
  // Crossing the edge needs a repaint only if the button is held, has an over image, or changes
  // its label colour.
  return mIsDown || HaveButtonImage(mOverImage, mOverRect) || GetColor(1) != GetColor(0);
}

template <typename Self>
void ButtonWidgetBase<Self>::MouseEnter() {
  // With no fade-in, alpha left from an unfinished fade-out is dropped, so Draw shows the over
  // image at full strength.
  if (mOverFadeInStep == 0 && mOverAlpha > 0) mOverAlpha = 0;
  if (OverLookChanges()) MarkDirty();
  mListener->ButtonMouseEnter(mId);
}

template <typename Self>
void ButtonWidgetBase<Self>::MouseLeave() {
  // A fade-out starts from 1 if no fade-in raised the alpha; one cut short at 0.5 continues from
  // there. With a step of 0.25, a full fade takes four updates.
  if (mOverFadeOutStep == 0 && mOverAlpha > 0)
    mOverAlpha = 0;
  else if (mOverFadeOutStep > 0 && mOverAlpha == 0)
    mOverAlpha = 1.0;
  if (OverLookChanges()) MarkDirty();
  // Called last, since the listener may delete the button and nothing after it touches a member.
  mListener->ButtonMouseLeave(mId);
}

template <typename Self>
void ButtonWidgetBase<Self>::MouseMove(int x, int y) {
  mListener->ButtonMouseMove(mId, x, y);
}

template <typename Self>
void ButtonWidgetBase<Self>::MouseDown(int x, int y, int button, int clicks) {
  WidgetWatch self(this);
  mListener->ButtonPress(mId, clicks);
  if (self.Alive()) MarkDirty();
}

template <typename Self>
void ButtonWidgetBase<Self>::MouseUp(int x, int y, int button, int clicks) {
  WidgetWatch self(this);
  if (mIsOver && mWidgetManager && mWidgetManager->mHasFocus) mListener->ButtonDepress(mId);
  if (self.Alive()) MarkDirty();
}

template <typename Self>
void ButtonWidgetBase<Self>::Update() {
  Widget::Update();
  if (mIsDown && mIsOver) {
    WidgetWatch self(this);
    mListener->ButtonDownTick(mId);
    if (!self.Alive()) return;
  }
  // The fade-out waits until the button is neither held nor under the mouse. The clamps keep alpha
  // within 0 to 1 when a step overshoots.
  if (!mIsDown && !mIsOver && mOverAlpha > 0) {
    if (mOverFadeOutStep > 0) {
      mOverAlpha -= mOverFadeOutStep;
      if (mOverAlpha < 0) mOverAlpha = 0;
    } else {
      mOverAlpha = 0;
    }
    MarkDirty();
  } else if (mIsOver && mOverFadeInStep > 0 && mOverAlpha < 1) {
    mOverAlpha += mOverFadeInStep;
    if (mOverAlpha > 1) mOverAlpha = 1.0;
    MarkDirty();
  }
}

// The member bodies live in this source file, so another class deriving from the template needs
// its own line here or it will not link.
template class ButtonWidgetBase<ButtonWidget>;
template class ButtonWidgetBase<ButtonWidgetFlex>;

}  // namespace Vireo
