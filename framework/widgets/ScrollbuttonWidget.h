#pragma once
// The arrow button at each end of a scroll bar: a button drawn in fixed
// colours with a four-row arrow; its input is the button's.

#include "framework/widgets/ButtonWidget.h"

namespace Vireo {

class ScrollbuttonWidget : public ButtonWidget {
 public:
  bool mHorizontal = false;
  // Chooses the arrow with the id and mHorizontal: 3 and 4 point across
  // (3 left), others along (1 up); id 0 points up or left whatever it holds.
  int mArrowType;

  ScrollbuttonWidget(int id, ButtonListener* listener, int arrowType);
  ~ScrollbuttonWidget() override;

  void Draw(Graphics* g) override;
};

}  // namespace Vireo
