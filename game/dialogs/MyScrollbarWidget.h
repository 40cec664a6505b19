#pragma once
// The profile list's scroll bar: drawn from a track picture and a thumb
// picture without arrow buttons, and a click on the track moves the thumb
// to the click (holding the button then pages on as the framework's bar
// does) instead of paging at once.

#include "framework/widgets/ScrollbarWidget.h"

class MyScrollbarWidget : public Vireo::ScrollbarWidget {
 public:
  MyScrollbarWidget(int id, Vireo::ScrollListener* listener);
  ~MyScrollbarWidget() override = default;

  void Draw(Vireo::Graphics* g) override;
  using Vireo::ScrollbarWidget::MouseDown;
  void MouseDown(int x, int y, int button, int clicks) override;
  void DrawThumb(Vireo::Graphics* g, int x, int y, int width, int height) override;
  int GetThumbSize() override;
};
