/*
 * Turns presses, drags and held buttons into a scroll value, and turns that value back into thumb
 * geometry. The input paths end in SetValue, which has ClampValue hold the value to the range and
 * then reports it to the listener. MouseDown makes the first page step or grabs the thumb; Update
 * and MouseDrag carry on from the stored mode, tick count and mouse position. A report can lead to
 * the bar's deletion, which is what the WidgetWatch objects detect.
 */
#include "framework/widgets/ScrollbarWidget.h"

#include <cmath>

#include "framework/graphics/Graphics.h"
#include "framework/widgets/ScrollbuttonWidget.h"
#include "framework/widgets/WidgetMath.h"
#include "framework/widgets/WidgetWatch.h"

namespace Vireo {

namespace {

const Color kTrack(249, 235, 0);
const Color kTrackHeld(46, 51, 0);
const Color kThumb(255, 244, 70);
const Color kThumbDark(1, 1, 1);
const Color kThumbShade(140, 135, 0);

}  // namespace

// The bar starts disabled because range and page are both 0. The listener must not be null, as it
// is called unchecked.
ScrollbarWidget::ScrollbarWidget(int id, ScrollListener* listener) : mId(id), mListener(listener) {
  Widget::SetDisabled(true);
  mUpButton = new ScrollbuttonWidget(0, this, 0);
  mUpButton->SetDisabled(true);
  mDownButton = new ScrollbuttonWidget(1, this, 0);
  mDownButton->SetDisabled(true);
  AddWidget(mUpButton);
  AddWidget(mDownButton);
}

ScrollbarWidget::~ScrollbarWidget() {
  RemoveWidget(mUpButton);
  RemoveWidget(mDownButton);
  delete mUpButton;
  delete mDownButton;
}

void ScrollbarWidget::SetHideWhenUnscrollable(bool hide) {
  mHideWhenUnscrollable = hide;
  if (!hide) return;
  // Hidden at once, whatever the range; the next ClampValue shows the bar and buttons again if the
  // range exceeds the page.
  Widget::SetVisible(false);
  mDownButton->SetVisible(false);
  mUpButton->SetVisible(false);
}

void ScrollbarWidget::SetMaxValue(double maxValue) {
  mMaxValue = maxValue;
  ClampValue();
  MarkDirty();
}

void ScrollbarWidget::SetPageSize(double pageSize) {
  mPageSize = pageSize;
  ClampValue();
  MarkDirty();
}

void ScrollbarWidget::SetValue(double value) {
  mValue = value;
  // Made before ClampValue, which can itself call the listener. A corrected value is therefore
  // reported twice: SetValue(-5) sends 0 from ClampValue and 0 again from here.
  WidgetWatch self(this);
  ClampValue();
  if (!self.Alive()) return;
  mListener->ScrollPositionChanged(mId, mValue);
  if (self.Alive()) MarkDirty();
}

void ScrollbarWidget::SetHorizontal(bool horizontal) {
  mHorizontal = horizontal;
  mUpButton->mHorizontal = horizontal;
  mDownButton->mHorizontal = horizontal;
}

// The buttons are squares as wide as the bar is thick: a horizontal 200 by 16 bar has them at 0
// and 184. Set the orientation first, since SetHorizontal does not lay them out again.
void ScrollbarWidget::ResizeScrollbar(int x, int y, int w, int h) {
  Widget::Resize(x, y, w, h);
  if (mHorizontal) {
    mUpButton->Resize(0, 0, h, h);
    mDownButton->Resize(w - h, 0, h, h);
  } else {
    mUpButton->Resize(0, 0, w, w);
    mDownButton->Resize(0, h - w, w, w);
  }
}

// Less than a whole step from the end still counts: with range 100 and page 20, a value of 79 is
// at the bottom.
bool ScrollbarWidget::AtBottom() { return mMaxValue - mPageSize - mValue <= 1.0; }

void ScrollbarWidget::GoToBottom() {
  mValue = mMaxValue - mPageSize;
  WidgetWatch self(this);
  ClampValue();
  if (self.Alive()) SetValue(mValue);
}

void ScrollbarWidget::DrawThumb(Graphics* g, int x, int y, int w, int h) {
  auto fill = [g](const Color& c, int fx, int fy, int fw, int fh) {
    g->SetColor(c);
    g->FillRect(fx, fy, fw, fh);
  };
  // The bevel lines go over the full face, and later fills win where lines cross, so the shade
  // covers the ends of the white lines.
  fill(kThumb, x, y, w, h);
  fill(Color::White, x + 1, y + 1, w - 2, 1);
  fill(Color::White, x + 1, y + 1, 1, h - 2);
  fill(kThumbDark, x, y + h - 1, w, 1);
  fill(kThumbDark, x + w - 1, y, 1, h);
  fill(kThumbShade, x + 1, y + h - 2, w - 2, 1);
  fill(kThumbShade, x + w - 2, y + 1, 1, h - 2);
}

int ScrollbarWidget::ButtonSize() { return mUpButton->mWidth; }

int ScrollbarWidget::GetTrackSize() { return (mHorizontal ? mWidth : mHeight) - 2 * ButtonSize(); }

int ScrollbarWidget::GetThumbSize() {
  // Both lengths 0 (a new bar) would give 0 / 0: such a bar has no thumb.
  if (mMaxValue < mPageSize || !(mMaxValue > 0)) return 0;
  // With a track of 168, a page of 20 and a range of 100 this is 33.6, rounded to 34. The minimum
  // of 8 keeps a thumb for very long ranges.
  const int size = TruncToInt(GetTrackSize() * mPageSize / mMaxValue + 0.5);
  return size < 8 ? 8 : size;
}

int ScrollbarWidget::GetThumbPosition() {
  const int b = ButtonSize();
  // A range no longer than the page (0 / 0 when they are equal) keeps the
  // thumb at the start of the track.
  if (!(mMaxValue > mPageSize)) return b;
  // The thumb travels only the track left over beside it: 168 - 34 = 134 pixels, so value 40 of 80
  // gives 67, plus a 16 pixel button, 83.
  return TruncToInt((GetTrackSize() - GetThumbSize()) * mValue / (mMaxValue - mPageSize) + 0.5) + b;
}

void ScrollbarWidget::ClampValue() {
  const double old = mValue;
  if (std::isnan(mValue)) mValue = 0;  // not a number counts as 0
  // The upper limit comes first because it is negative when the page exceeds the range; the next
  // test then brings the value back to 0.
  if (mValue > mMaxValue - mPageSize) mValue = mMaxValue - mPageSize;
  if (mValue < 0 || std::isnan(mValue)) mValue = 0;
  const bool canScroll = mMaxValue > mPageSize;
  WidgetWatch self(this);
  // Disabling can run handlers that delete the bar, hence the check after each of these calls.
  SetDisabled(!canScroll);
  if (!self.Alive()) return;
  mUpButton->SetDisabled(!canScroll);
  if (!self.Alive()) return;
  mDownButton->SetDisabled(!canScroll);
  if (!self.Alive()) return;
  if (mHideWhenUnscrollable) {
    Widget::SetVisible(canScroll);
    mDownButton->SetVisible(canScroll);
    mUpButton->SetVisible(canScroll);
  }
  if (mValue != old) mListener->ScrollPositionChanged(mId, mValue);
}

void ScrollbarWidget::SetThumbPosition(int position) {
  // A track not longer than its thumb gives no position to drag to.
  const int room = GetTrackSize() - GetThumbSize();
  if (room <= 0) return;
  // Inverse of GetThumbPosition: position 83 gives (83 - 16) * 80 / 134 = 40. Positions off the
  // track are left to ClampValue.
  SetValue((position - ButtonSize()) * (mMaxValue - mPageSize) / room);
}

// Gives -1 before the thumb, 0 on it and 1 from its end onward. A bar without a thumb never gives
// 0.
int ScrollbarWidget::CompareWithThumb(int x, int y) {
  const int p = mHorizontal ? x : y;
  const int position = GetThumbPosition();
  if (p < position) return -1;
  if (p >= position + GetThumbSize()) return 1;
  return 0;
}

void ScrollbarWidget::MouseDown(int x, int y, int, int) {
  if (!mDisabled) {
    WidgetWatch self(this);
    switch (CompareWithThumb(x, y)) {
      case -1:
        SetValue(mValue - mPageSize);
        mPageMode = 1;
        mPageTicks = 0;
        break;
      case 0:
        mThumbGrabbed = true;
        // The drag is measured from this start, so rounding does not add up from one mouse move to
        // the next.
        mGrabThumbPosition = GetThumbPosition();
        mGrabX = x;
        mGrabY = y;
        break;
      default:
        SetValue(mValue + mPageSize);
        mPageMode = 2;
        mPageTicks = 0;
        break;
    }
    if (!self.Alive()) return;
  }
  mLastMouseX = x;
  mLastMouseY = y;
}

void ScrollbarWidget::MouseUp(int, int, int, int) {
  mPageMode = 0;
  mThumbGrabbed = false;
  MarkDirty();
}

void ScrollbarWidget::MouseDrag(int x, int y) {
  if (mThumbGrabbed) {
    WidgetWatch self(this);
    SetThumbPosition(mGrabThumbPosition + (mHorizontal ? x - mGrabX : y - mGrabY));
    if (!self.Alive()) return;
  }
  // Kept up to date without a grab too, because RepeatPaging compares this point with the thumb.
  mLastMouseX = x;
  mLastMouseY = y;
}

void ScrollbarWidget::ButtonPress(int id) {
  mArrowTicks = 0;
  SetValue(id == 0 ? mValue - 1.0 : mValue + 1.0);
}

void ScrollbarWidget::ButtonDownTick(int id) {
  if (++mArrowTicks < 25) return;
  // The first repeat comes on the 25th tick; going back to 24 makes each later tick a step.
  mArrowTicks = 24;
  SetValue(id == 0 ? mValue - 1.0 : mValue + 1.0);
}

void ScrollbarWidget::RepeatPaging(int direction) {
  // Paging ends for good once the thumb reaches the mouse or the mouse moves off that side; only a
  // new press restarts it.
  if (CompareWithThumb(mLastMouseX, mLastMouseY) != direction) {
    mPageMode = 0;
    MarkDirty();
    return;
  }
  if (++mPageTicks < 25) return;
  // After the first 25 updates, a page follows every fifth one.
  mPageTicks = 20;
  SetValue(direction < 0 ? mValue - mPageSize : mValue + mPageSize);
}

void ScrollbarWidget::Update() {
  WidgetWatch self(this);
  Widget::Update();
  if (!self.Alive()) return;
  if (mPageMode == 1)
    RepeatPaging(-1);
  else if (mPageMode == 2)
    RepeatPaging(1);
}

void ScrollbarWidget::Draw(Graphics* g) {
  // Without a thumb the size is 0 and the two track fills meet at the same point, covering the
  // whole bar.
  const int s = GetThumbSize();
  const int p = GetThumbPosition();
  const int w = mWidth;
  const int h = mHeight;
  g->SetColor(mPageMode == 1 ? kTrackHeld : kTrack);
  if (mHorizontal)
    g->FillRect(0, 0, p, h);
  else
    g->FillRect(0, 0, w, p);
  if (s > 0) {
    if (mHorizontal)
      DrawThumb(g, p, 0, s, h);
    else
      DrawThumb(g, 0, p, w, s);
  }
  g->SetColor(mPageMode == 2 ? kTrackHeld : kTrack);
  if (mHorizontal)
    g->FillRect(p + s, 0, w - p - s, h);
  else
    g->FillRect(0, p + s, w, h - p - s);
}

}  // namespace Vireo
