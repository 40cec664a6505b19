/*
 * Draws a scroll bar from two pictures and turns a press on it into a grab of the thumb or a jump
 * to the click. Draw hides both arrow buttons on each call, paints the track and asks GetThumbSize
 * whether a thumb is due. MouseDown leaves its outcome in the bar's own fields: the grab place, or
 * the paging direction, and the last mouse position.
 */
#include "game/dialogs/MyScrollbarWidget.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/ScrollbuttonWidget.h"
#include "framework/widgets/WidgetWatch.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"

namespace {
constexpr int kTrackPlace = 60;  // point: the track picture, in the bar's coordinates
}

MyScrollbarWidget::MyScrollbarWidget(int id, Vireo::ScrollListener* listener) : ScrollbarWidget(id, listener) {}

int MyScrollbarWidget::GetThumbSize() {
  // Zero means no thumb, and Draw then skips it.
  if (mMaxValue < mPageSize || !IMAGE_SLIDER_THUMB) return 0;
  return IMAGE_SLIDER_THUMB->GetHeight() - 8;
}

void MyScrollbarWidget::DrawThumb(Vireo::Graphics* g, int x, int y, int, int) {
  // The 4 pixels up pair with the 8 that GetThumbSize takes off: a picture 40 high counts as 32
  // and sticks out 4 above and 4 below.
  if (IMAGE_SLIDER_THUMB) g->DrawImage(IMAGE_SLIDER_THUMB, x, y - 4);
}

void MyScrollbarWidget::Draw(Vireo::Graphics* g) {
  mUpButton->mVisible = false;
  mDownButton->mVisible = false;
  const Vireo::Point& track = GetParams().GetPoint(kTrackPlace);
  if (IMAGE_SELECTNAME_SCROLL) g->DrawImage(IMAGE_SELECTNAME_SCROLL, track.x, track.y);
  const int size = GetThumbSize();
  if (size > 0) DrawThumb(g, 0, GetThumbPosition(), mWidth, size);
}

void MyScrollbarWidget::MouseDown(int x, int y, int, int) {
  if (mDisabled) return;
  Vireo::WidgetWatch self(this);
  const int side = CompareWithThumb(x, y);
  if (side == 0) {
    mThumbGrabbed = true;
    mGrabThumbPosition = GetThumbPosition();
    mGrabX = x;
    mGrabY = y;
  } else {
    SetThumbPosition(y);
    // Moving the thumb may end in this bar's destruction, so the fields below are written only
    // while the watch reports it alive.
    if (!self.Alive()) return;
    mPageMode = side < 0 ? 1 : 2;
    mPageTicks = 0;
  }
  mLastMouseX = x;
  mLastMouseY = y;
}
