#pragma once
// A two-state box that flips at every press on it: two whole images, two
// rectangles of one image, or a plain box with a cross.

#include "framework/widgets/CheckboxListener.h"
#include "framework/widgets/Widget.h"

namespace Vireo {

class Checkbox : public Widget {
 public:
  CheckboxListener* mListener;
  int mId;
  bool mChecked = false;
  Image* mUncheckedImage;
  Image* mCheckedImage;
  Rect mCheckedRect;
  Rect mUncheckedRect;
  Color mOutlineColor = Color::White;
  Color mBackColor{80, 80, 80};
  Color mCheckColor{255, 255, 0};

  Checkbox(Image* uncheckedImage, Image* checkedImage, int id, CheckboxListener* listener);

  virtual void SetChecked(bool checked, bool tellListener = true);
  virtual bool IsChecked();

  void Draw(Graphics* g) override;
  void MouseDown(int x, int y, int button, int clicks) override;
  void MouseDown(int x, int y, int clickCount) override { Widget::MouseDown(x, y, clickCount); }
};

}  // namespace Vireo
