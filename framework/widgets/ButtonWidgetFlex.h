#pragma once
// A push button of the same design whose label can be moved off the place
// the button computes for it. It is not a ButtonWidget.

#include "framework/widgets/ButtonWidgetBase.h"

namespace Vireo {

class ButtonWidgetFlex : public ButtonWidgetBase<ButtonWidgetFlex> {
 public:
  int mLabelOffsetY = 0;
  int mLabelOffsetX = 0;

  ButtonWidgetFlex(int id, ButtonListener* listener) : ButtonWidgetBase(id, listener) {}

  Point LabelOffset() const { return Point(mLabelOffsetX, mLabelOffsetY); }
};

}  // namespace Vireo
