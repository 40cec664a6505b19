/*
 * Draws a button from regions of one component image, choosing the region by state, and lays the
 * label over it. Without an image the base class draws instead. The label needs a font, which is
 * requested just before drawing, and the shift for the pressed state is taken back before Draw
 * returns.
 */
#include "framework/widgets/DialogButton.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"

namespace Vireo {

namespace {

constexpr int kColors[6][3] = {
    {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132}, {212, 212, 212},
};

bool HasArea(const Rect& r) { return r.width >= 1 && r.height >= 1; }

}  // namespace

DialogButton::DialogButton(Image* componentImage, int id, ButtonListener* listener)
    : ButtonWidget(id, listener), mComponentImage(componentImage) {
  mHandCursor = true;
  SetColors(kColors, 6);
}

void DialogButton::Draw(Graphics* g) {
  if (mSkipDraw) return;
  if (!mComponentImage) {
    ButtonWidget::Draw(g);
    return;
  }
  if (!mLabel.empty()) EnsureFont(12, 1);
  const bool down = IsButtonDown();
  const Rect dest(0, 0, mWidth, mHeight);
  // An empty up rectangle means the whole image is the frame, and it shifts together with the
  // label. Otherwise the frame stays put and only the label shifts.
  if (mUpRect.width == 0) {
    if (down) g->Translate(mPressedOffsetX, mPressedOffsetY);
    g->DrawImageBox(dest, mComponentImage);
  } else {
    if (mDisabled && HasArea(mDisabledRect)) {
      g->DrawImageBox(mDisabledRect, dest, mComponentImage);
    } else if (down) {
      g->DrawImageBox(mDownRect, dest, mComponentImage);
    } else if (mOverAlpha > 0) {
      // The up picture is needed beneath only while the fade is partial: at 0.5 the over picture
      // goes on top with alpha 127.
      if (mOverAlpha < 1) g->DrawImageBox(mUpRect, dest, mComponentImage);
      g->SetColorizeImages(true);
      g->SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * 255)));
      g->DrawImageBox(mOverRect, dest, mComponentImage);
      g->SetColorizeImages(false);
    } else if (mIsOver) {
      g->DrawImageBox(mOverRect, dest, mComponentImage);
    } else {
      g->DrawImageBox(mUpRect, dest, mComponentImage);
    }
    if (down) g->Translate(mPressedOffsetX, mPressedOffsetY);
  }
  if (mFont) {
    g->SetFont(mFont);
    g->SetColor(GetColor(mIsOver ? 1 : 0));
    const int a = mFont->GetAscent();
    const int p = mFont->GetAscentPadding();
    const int x = (mWidth - mFont->StringWidth(mLabel)) / 2 + mLabelOffsetX;
    // Height 30, ascent 12 and padding 2 give a baseline of (30 + 12 - 2 - 2 - 1) / 2 = 18 before
    // the offset.
    const int y = (mHeight + a - p - a / 6 - 1) / 2 + mLabelOffsetY;
    g->DrawString(mLabel, x, y);
  }
  if (down) g->Translate(-mPressedOffsetX, -mPressedOffsetY);
}

}  // namespace Vireo
