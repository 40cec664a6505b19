#pragma once
// A button drawn as one centred, underlined line of text in a link colour
// (another while the mouse is over it), with the hand cursor.

#include "framework/widgets/ButtonWidget.h"

namespace Vireo {

class HyperlinkWidget : public ButtonWidget {
 public:
  Color mLinkColor = Color::White;
  Color mOverColor = Color::White;
  int mUnderlineSize = 1;
  int mUnderlineOffset = 3;

  HyperlinkWidget(int id, ButtonListener* listener);

  void Draw(Graphics* g) override;
  void MouseEnter() override;
  void MouseLeave() override;
};

}  // namespace Vireo
