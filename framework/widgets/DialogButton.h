#pragma once
// The dialog's button: drawn from one nine-slice component image (or like a
// plain button without one), its label moving while it is held down.

#include "framework/widgets/ButtonWidget.h"

namespace Vireo {

class DialogButton : public ButtonWidget {
 public:
  Image* mComponentImage;
  int mPressedOffsetX = 1;
  int mPressedOffsetY = 1;
  int mLabelOffsetX = 0;
  int mLabelOffsetY = 0;

  DialogButton(Image* componentImage, int id, ButtonListener* listener);

  void Draw(Graphics* g) override;
};

}  // namespace Vireo
