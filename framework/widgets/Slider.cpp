/*
 * Maps mouse positions along one axis to a value from 0 to 1 and draws track and thumb from it. A
 * press on the thumb stores the grab offset, and MouseDrag then turns the pointer position into a
 * value until MouseUp. A press beside the thumb goes through SetValue, which does not call the
 * listener; the release reports that value.
 */
#include "framework/widgets/Slider.h"

#include <cmath>
#include <memory>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetAppServices.h"
#include "framework/widgets/WidgetMath.h"
#include "framework/widgets/WidgetWatch.h"

namespace Vireo {

namespace {

// Not a number counts as 0; the rest is held to 0..1.
double ClampUnit(double v) {
  if (std::isnan(v) || v < 0) return 0.0;
  return v > 1 ? 1.0 : v;
}

}  // namespace

Slider::Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener)
    : mListener(listener), mId(id), mTrackImage(trackImage), mThumbImage(thumbImage) {}

void Slider::SetValue(double value) {
  mValue = ClampUnit(value);
  MarkDirtyDeep();
}

void Slider::SetCursorNum(int cursorNum) {
  if (WidgetAppServices* app = GetWidgetAppServices(this)) app->SetCursor(cursorNum);
}

int Slider::ThumbLength() {
  // Without a thumb image the length is 0, so OnThumb is never true and no drag can start.
  if (!mThumbImage) return 0;
  return mHorizontal ? mThumbImage->GetWidth() : mThumbImage->GetHeight();
}

int Slider::ThumbStart() {
  const int length = mHorizontal ? mWidth : mHeight;
  // The value spans the room beside the thumb: length 200, thumb 20 and value 0.5 give 90.
  return TruncToInt((length - ThumbLength()) * mValue);
}

bool Slider::OnThumb(int x, int y) {
  const int p = mHorizontal ? x : y;
  const int start = ThumbStart();
  return p >= start && p < start + ThumbLength();
}

void Slider::MouseDown(int x, int y, int) {
  if (OnThumb(x, y)) {
    SetCursorNum(2);
    mDragging = true;
    if (mHorizontal)
      mGrabOffsetX = x - ThumbStart();
    else
      mGrabOffsetY = y - ThumbStart();
    return;
  }
  // A double, so that the division below keeps its fraction: a press at 50 of 200 gives 0.25. No
  // drag begins here, so moves before the release change nothing.
  const double length = mHorizontal ? mWidth : mHeight;
  SetValue((mHorizontal ? x : y) / length);
}

void Slider::MouseMove(int x, int y) { SetCursorNum(OnThumb(x, y) ? 2 : 0); }

void Slider::MouseDrag(int x, int y) {
  if (!mDragging) return;
  // A thumb as long as the slider (or longer) leaves it no room to move:
  // the drag keeps the value instead of dividing by zero.
  const int room = (mHorizontal ? mWidth : mHeight) - ThumbLength();
  if (room <= 0) return;
  const double old = mValue;
  const double p = mHorizontal ? x - mGrabOffsetX : y - mGrabOffsetY;
  // With an offset of 10 and room of 180, a pointer at 100 gives 0.5; beyond either end the value
  // stays at 0 or 1.
  mValue = ClampUnit(p / room);
  if (mValue != old) {
    WidgetWatch self(this);
    mListener->SliderValueChanged(mId, mValue);
    if (self.Alive()) MarkDirtyDeep();
  }
}

void Slider::MouseUp(int, int) {
  mDragging = false;
  SetCursorNum(0);
  // Sent even if the value did not change, and last, after the drag state and cursor are reset.
  mListener->SliderValueChanged(mId, mValue);
}

void Slider::MouseLeave() {
  // During a drag the pointer may leave the slider without losing the dragging cursor.
  if (!mDragging) SetCursorNum(0);
}

void Slider::Draw(Graphics* g) {
  const int w = mWidth;
  const int h = mHeight;
  if (mTrackImage) {
    const int tw = mTrackImage->GetWidth();
    const int th = mTrackImage->GetHeight();
    if (mHorizontal) {
      const int c = tw / 3;
      const int d = th;
      const int t = (h - d) / 2;
      g->DrawImage(mTrackImage, 0, t, Rect(0, 0, c, d));
      // A track image under three pixels wide has no middle tile to repeat.
      if (c > 0) {
        // The clip is set on a separate context, so it does not cut the caps drawn through g.
        std::unique_ptr<Graphics> middle(g->Create());
        middle->ClipRect(c, t, w - 2 * c, d);
        // Rounded up so that no gap is left: width 105 with 10 pixel caps needs 9 tiles for 85
        // pixels, and the clip cuts the last.
        const int n = ((w - 2 * c) + c - 1) / c;
        for (int i = 0; i < n; ++i) middle->DrawImage(mTrackImage, c + i * c, t, Rect(c, 0, c, d));
      }
      g->DrawImage(mTrackImage, w - c, t, Rect(2 * c, 0, c, d));
    } else {
      const int c = tw;
      const int d = th / 3;
      g->DrawImage(mTrackImage, 0, 0, Rect(0, 0, c, d));
      if (d > 0) {
        std::unique_ptr<Graphics> middle(g->Create());
        middle->ClipRect(0, d, c, h - 2 * d);
        const int n = ((h - 2 * d) + d - 1) / d;
        for (int i = 0; i < n; ++i) middle->DrawImage(mTrackImage, 0, d + i * d, Rect(0, d, c, d));
      }
      g->DrawImage(mTrackImage, 0, h - d, Rect(0, 2 * d, c, d));
    }
  }
  if (mThumbImage) {
    const int tw = mThumbImage->GetWidth();
    const int th = mThumbImage->GetHeight();
    // Same formula as ThumbStart, so the drawn thumb and the area that can be grabbed agree.
    if (mHorizontal)
      g->DrawImage(mThumbImage, TruncToInt((w - tw) * mValue), (h - th) / 2);
    else
      g->DrawImage(mThumbImage, (w - tw) / 2, TruncToInt((h - th) * mValue));
  }
}

}  // namespace Vireo
