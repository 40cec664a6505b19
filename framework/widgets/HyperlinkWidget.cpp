#include "framework/widgets/HyperlinkWidget.h"

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/WidgetWatch.h"

namespace Vireo {

HyperlinkWidget::HyperlinkWidget(int id, ButtonListener* listener) : ButtonWidget(id, listener) { mHandCursor = true; }

void HyperlinkWidget::Draw(Graphics* g) {
  if (!EnsureFont(10, 0)) return;
  const int textWidth = mFont->StringWidth(mLabel);
  const int x = (mWidth - textWidth) / 2;
  const int y = (mHeight + mFont->GetAscent()) / 2 - 1;
  g->SetColor(mIsOver ? mOverColor : mLinkColor);
  g->SetFont(mFont);
  g->DrawString(mLabel, x, y);
  for (int i = 0; i < mUnderlineSize; ++i) g->FillRect(x, y + mUnderlineOffset + i, textWidth, 1);
}

// The text changes colour on a background it does not cover, so what lies
// under it is redrawn too.
void HyperlinkWidget::MouseEnter() {
  WidgetWatch self(this);
  ButtonWidget::MouseEnter();
  if (self.Alive()) MarkDirtyDeep();
}

void HyperlinkWidget::MouseLeave() {
  WidgetWatch self(this);
  ButtonWidget::MouseLeave();
  if (self.Alive()) MarkDirtyDeep();
}

}  // namespace Vireo
