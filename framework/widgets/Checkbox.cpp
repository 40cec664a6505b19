/*
 * Flips its state on a press, tells the listener, and draws the state as an image, a part of an
 * image, or a crossed box. The new state is stored before the listener is called, so a handler
 * that asks IsChecked gets the new value.
 */
#include "framework/widgets/Checkbox.h"

#include "framework/graphics/Graphics.h"
#include "framework/widgets/WidgetWatch.h"

namespace Vireo {

Checkbox::Checkbox(Image* uncheckedImage, Image* checkedImage, int id, CheckboxListener* listener)
    : mListener(listener), mId(id), mUncheckedImage(uncheckedImage), mCheckedImage(checkedImage) {
  mHandCursor = true;
}

void Checkbox::SetChecked(bool checked, bool tellListener) {
  mChecked = checked;
  // The listener may delete the checkbox, so it is marked dirty only if still alive.
  WidgetWatch self(this);
  if (tellListener && mListener) mListener->CheckboxChecked(mId, checked);
  if (self.Alive()) MarkDirty();
}

bool Checkbox::IsChecked() { return mChecked; }

// Calls the listener directly, so an override of SetChecked does not see presses.
void Checkbox::MouseDown(int, int, int, int) {
  mChecked = !mChecked;
  WidgetWatch self(this);
  if (mListener) mListener->CheckboxChecked(mId, mChecked);
  if (self.Alive()) MarkDirty();
}

void Checkbox::Draw(Graphics* g) {
  const int w = mWidth;
  const int h = mHeight;
  if (mCheckedRect.width == 0 && mCheckedImage && mUncheckedImage) {
    g->DrawImage(mChecked ? mCheckedImage : mUncheckedImage, 0, 0);
  } else if (mCheckedRect.width != 0 && mUncheckedImage) {
    // Both states are cut from mUncheckedImage.
    g->DrawImage(mUncheckedImage, 0, 0, mChecked ? mCheckedRect : mUncheckedRect);
  } else if (mCheckedImage || mUncheckedImage) {
    // One image of the pair is missing: nothing to show.
  } else {
    g->SetColor(mOutlineColor);
    g->FillRect(0, 0, w, h);
    g->SetColor(mBackColor);
    g->FillRect(1, 1, w - 2, h - 2);
    if (mChecked) {
      g->SetColor(mCheckColor);
      g->DrawLine(1, 1, w - 2, h - 2);
      g->DrawLine(w - 1, 1, 1, h - 2);
    }
  }
}

}  // namespace Vireo
