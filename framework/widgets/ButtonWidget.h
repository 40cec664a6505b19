#pragma once
// The toolkit's push button; ButtonListener hears of presses, clicks (a
// release over the button), ticks while held, and the mouse passing.

#include "framework/widgets/ButtonWidgetBase.h"

namespace Vireo {

class ButtonWidget : public ButtonWidgetBase<ButtonWidget> {
 public:
  ButtonWidget(int id, ButtonListener* listener) : ButtonWidgetBase(id, listener) {}

  Point LabelOffset() const { return Point(); }
};

}  // namespace Vireo
