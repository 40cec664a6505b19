#pragma once
// A horizontal or vertical scroll bar: a track with a thumb as long as the
// page is against the whole range, and an arrow button at each end. Arrows
// step by 1, the track beside the thumb by a page, both repeating while
// held; the thumb follows a drag. It disables (and optionally hides) itself
// while there is nothing to scroll. Drawn in fixed colours.

#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/ScrollListener.h"
#include "framework/widgets/Widget.h"

namespace Vireo {

class ScrollbuttonWidget;

class ScrollbarWidget : public Widget, public ButtonListener {
 public:
  ScrollbuttonWidget* mUpButton;    // owned child, id 0, at the top or left
  ScrollbuttonWidget* mDownButton;  // owned child, id 1, at the bottom or right
  bool mHideWhenUnscrollable = false;
  int mId;
  double mValue = 0.0;
  double mMaxValue = 0.0;
  double mPageSize = 0.0;
  bool mHorizontal = false;
  bool mThumbGrabbed = false;
  int mGrabThumbPosition = 0;
  int mGrabX = 0;
  int mGrabY = 0;
  int mPageMode = 0;  // 0 idle, 1 paging toward 0, 2 toward the maximum
  int mPageTicks = 0;
  int mArrowTicks = 0;
  int mLastMouseX = 0;
  int mLastMouseY = 0;
  ScrollListener* mListener;

  ScrollbarWidget(int id, ScrollListener* listener);
  ~ScrollbarWidget() override;

  virtual void SetHideWhenUnscrollable(bool hide);
  virtual void SetMaxValue(double maxValue);
  virtual void SetPageSize(double pageSize);
  virtual void SetValue(double value);
  virtual void SetHorizontal(bool horizontal);
  virtual void ResizeScrollbar(int x, int y, int w, int h);
  virtual bool AtBottom();
  virtual void GoToBottom();
  virtual void DrawThumb(Graphics* g, int x, int y, int w, int h);
  virtual int GetTrackSize();
  virtual int GetThumbSize();
  virtual int GetThumbPosition();
  virtual void ClampValue();
  virtual void SetThumbPosition(int position);
  virtual int CompareWithThumb(int x, int y);

  void Update() override;
  void Draw(Graphics* g) override;
  using Widget::MouseDown;
  using Widget::MouseUp;
  void MouseDown(int x, int y, int button, int clicks) override;
  void MouseUp(int x, int y, int button, int clicks) override;
  void MouseDrag(int x, int y) override;

  using ButtonListener::ButtonPress;
  void ButtonPress(int id) override;
  void ButtonDownTick(int id) override;

 private:
  int ButtonSize();
  // One update of a held track: a step every few updates until the thumb
  // has reached the mouse.
  void RepeatPaging(int direction);
};

}  // namespace Vireo
