/*
 * Draws the button's face, bevel and arrow from the pressed, hover and disabled flags, leaving
 * input handling to its base class.
 */
#include "framework/widgets/ScrollbuttonWidget.h"

#include "framework/graphics/Graphics.h"

namespace Vireo {

namespace {

const Color kFace(255, 244, 70);
const Color kShade(140, 135, 0);
const Color kDark(1, 1, 1);

}  // namespace

ScrollbuttonWidget::ScrollbuttonWidget(int id, ButtonListener* listener, int arrowType)
    : ButtonWidget(id, listener), mArrowType(arrowType) {}

ScrollbuttonWidget::~ScrollbuttonWidget() = default;

void ScrollbuttonWidget::Draw(Graphics* g) {
  const int w = mWidth;
  const int h = mHeight;
  auto fill = [g](const Color& c, int x, int y, int fw, int fh) {
    g->SetColor(c);
    g->FillRect(x, y, fw, fh);
  };
  fill(kFace, 0, 0, w, h);
  int o = 0;
  // The pressed look needs the pointer still over the button; it swaps the bevel for an outline
  // and shifts the arrow by one pixel.
  if (mIsDown && mIsOver && !mDisabled) {
    g->SetColor(kShade);
    g->DrawRect(0, 0, w - 1, h - 1);
    o = 1;
  } else {
    fill(Color::White, 1, 1, w - 2, 1);
    fill(Color::White, 1, 1, 1, h - 2);
    fill(kDark, 0, h - 1, w, 1);
    fill(kDark, w - 1, 0, 1, h);
    fill(kShade, 1, h - 2, w - 2, 1);
    fill(kShade, w - 2, 1, 1, h - 2);
  }
  g->SetColor(mDisabled ? kShade : kDark);
  const bool upDown = !mHorizontal && mArrowType != 3 && mArrowType != 4;
  for (int i = 0; i < 4; ++i) {
    if (upDown) {
      const bool up = mId == 0 || mArrowType == 1;
      // Lines are 1, 3, 5 and 7 pixels wide as i grows. At height 16 an up arrow fills rows 6 to 9
      // from its tip; 3 - i reverses the order, putting the widest line at row 6.
      const int r = (h - 4) / 2 + (up ? i : 3 - i) + o;
      g->FillRect(w / 2 - i + o - 1, r, 2 * i + 1, 1);
    } else {
      const bool left = mId == 0 || mArrowType == 3;
      const int c = (w - 4) / 2 + (left ? i : 3 - i) + o;
      g->FillRect(c, h / 2 - i + o - 1, 1, 2 * i + 1);
    }
  }
}

}  // namespace Vireo
