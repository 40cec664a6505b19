#pragma once
// The game's drawn mouse pointer: a widget of no size, always the front-most,
// that paints the pointer image centred on the mouse as an overlay after
// everything else, while the Windows cursor is hidden over the window. With
// the registry's "SystemCursor" on it paints nothing.

#include "framework/widgets/Widget.h"

namespace Vireo {
class Image;
}

class CMyCursorWidget : public Vireo::Widget {
 public:
  Vireo::Image* mImage = nullptr;  // not owned
  int mHalfWidth = 0;
  int mHalfHeight = 0;

  CMyCursorWidget();

  void SetImage(Vireo::Image* image);

  void Update() override;
  void Draw(Vireo::Graphics* g) override;
  using Vireo::Widget::DrawOverlay;
  void DrawOverlay(Vireo::Graphics* g) override;
};
