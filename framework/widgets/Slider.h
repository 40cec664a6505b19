#pragma once
// A horizontal or vertical slider with a value from 0 to 1: a track cut in
// three from one image (two caps and a tiled middle) and a thumb image. The
// thumb is dragged, or a press beside it sets the value to the pressed
// point; the listener hears of drag steps and of every release.

#include "framework/widgets/SliderListener.h"
#include "framework/widgets/Widget.h"

namespace Vireo {

class Slider : public Widget {
 public:
  SliderListener* mListener;
  double mValue = 0.0;
  int mId;
  Image* mTrackImage;
  Image* mThumbImage;
  bool mDragging = false;
  int mGrabOffsetX = 0;
  int mGrabOffsetY = 0;
  bool mHorizontal = true;

  Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener);

  virtual void SetValue(double value);
  virtual bool AlwaysTrue() { return true; }

  void Draw(Graphics* g) override;
  using Widget::MouseDown;
  using Widget::MouseUp;
  void MouseDown(int x, int y, int clickCount) override;
  void MouseMove(int x, int y) override;
  void MouseDrag(int x, int y) override;
  void MouseUp(int x, int y) override;
  void MouseLeave() override;

 private:
  // The thumb's start along the slider and its length there.
  int ThumbStart();
  int ThumbLength();
  bool OnThumb(int x, int y);
  void SetCursorNum(int cursorNum);
};

}  // namespace Vireo
