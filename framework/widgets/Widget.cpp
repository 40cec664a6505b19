/*
 * Supplies the default behaviour of widgets: state changes that mark areas for redrawing and keep
 * the manager informed, input handlers that mostly do nothing, and drawing helpers. Mouse calls
 * with a signed click count are decoded here and passed to the forms taking a button and clicks.
 * Disabling or detaching a widget makes the manager forget it, which can run handlers that delete
 * widgets, so those paths watch for that before going on.
 */
#include "framework/widgets/Widget.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/WidgetAppServices.h"
#include "framework/widgets/WidgetManager.h"
#include "framework/widgets/WidgetWatch.h"

namespace Vireo {

namespace {

const Color kOpaqueBlack(0, 0, 0, 255);

// Runs a text operation with colour tags on and the context's setting put
// back afterwards.
template <typename Op>
int WithColorTags(Graphics* g, Op op) {
  const bool old = g->mColorTags;
  g->mColorTags = true;
  const int result = op();
  g->mColorTags = old;
  return result;
}

}  // namespace

Widget::Widget() = default;

Widget::~Widget() {
  // Derived parts are already destroyed here, so virtual calls on this widget during the removal
  // reach the versions in this class or its bases, not a subclass's overrides.
  if (mParent) mParent->RemoveWidget(this);
}

void Widget::Update() { WidgetContainer::Update(); }

void Widget::StackingOrderChanged() {}

void Widget::SetVisible(bool visible) {
  if (mVisible == visible) return;
  mVisible = visible;
  if (visible)
    MarkDirty();
  else
    MarkDirtyDeep();
  // Showing or hiding can change which widget lies under a mouse that has not moved.
  if (mWidgetManager) mWidgetManager->RecheckMouseOver();
}

void Widget::SetColors(const int colors[][4], int count) {
  // The old table is dropped whole, so a shorter new one leaves no earlier colours behind its end.
  mColors.clear();
  for (int i = 0; i < count; ++i) SetColor(i, Color(colors[i][0], colors[i][1], colors[i][2], colors[i][3]));
  MarkDirty();
}

void Widget::SetColors(const int colors[][3], int count) {
  mColors.clear();
  for (int i = 0; i < count; ++i) SetColor(i, Color(colors[i][0], colors[i][1], colors[i][2]));
  MarkDirty();
}

void Widget::SetColor(int index, const Color& color) {
  if (index < 0) return;
  // Gaps become opaque black: setting index 5 in a table of two also fills 2 to 4.
  if (static_cast<size_t>(index) >= mColors.size()) mColors.resize(index + 1, kOpaqueBlack);
  mColors[index] = color;
  MarkDirty();
}

Color Widget::GetColor(int index, const Color& fallback) {
  if (index < 0 || static_cast<size_t>(index) >= mColors.size()) return fallback;
  return mColors[index];
}

// The reference may point into the table, so do not hold it across SetColor or SetColors, which
// can move or clear the entries.
const Color& Widget::GetColor(int index) {
  if (index < 0 || static_cast<size_t>(index) >= mColors.size()) return kOpaqueBlack;
  return mColors[index];
}

void Widget::SetDisabled(bool disabled) {
  if (mDisabled == disabled) return;
  // Set before the manager forgets the widget, so the handlers run by that already see it
  // disabled.
  mDisabled = disabled;
  if (disabled && mWidgetManager) {
    WidgetWatch self(this);
    mWidgetManager->ForgetWidget(this);  // its handlers may delete this widget
    if (!self.Alive()) return;
  }
  MarkDirty();
  // Replays the last mouse position, so an enabled widget under a resting pointer need not wait
  // for the next move.
  if (!disabled && mWidgetManager && Contains(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY))
    mWidgetManager->MousePosition(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
}

void Widget::ShowHandCursor(bool on) {
  if (mWidgetManager && mWidgetManager->mApp) mWidgetManager->mApp->SetCursor(on ? 1 : 0);
}

void Widget::Resize(const Rect& rect) { Resize(rect.x, rect.y, rect.width, rect.height); }

void Widget::Resize(int x, int y, int width, int height) {
  if (mX == x && mY == y && mWidth == width && mHeight == height) return;
  // Marked once before the fields change and once after, so that both the old and the new bounds
  // are covered.
  MarkDirtyDeep();
  mX = x;
  mY = y;
  mWidth = width;
  mHeight = height;
  MarkDirty();
  if (mWidgetManager) mWidgetManager->RecheckMouseOver();
}

// Goes through the virtual Resize, so an override of that also sees moves.
void Widget::Move(int x, int y) { Resize(x, y, mWidth, mHeight); }

bool Widget::WantsFocus() { return mWantsFocus; }

void Widget::DrawOverlay(Graphics* g, int) { DrawOverlay(g); }
void Widget::DrawOverlay(Graphics*) {}

void Widget::GotFocus() { mHasFocus = true; }
void Widget::LostFocus() { mHasFocus = false; }

void Widget::KeyChar(wchar_t) {}

void Widget::KeyDown(int key) {
  // Key 9 follows the tab links: forward, or backward while key 16 is held. A null link leaves the
  // focus where it is.
  if (key != 9 || !mWidgetManager) return;
  if (mWidgetManager->mKeyDown[16]) {
    if (mTabPrev) mWidgetManager->SetFocus(mTabPrev);
  } else if (mTabNext) {
    mWidgetManager->SetFocus(mTabNext);
  }
}

void Widget::KeyUp(int) {}
void Widget::MouseEnter() {}
void Widget::MouseLeave() {}
void Widget::MouseMove(int, int) {}
void Widget::MouseDown(int, int, int, int) {}

void Widget::MouseDown(int x, int y, int clickCount) {
  // The count also encodes the button: 3 means button 2 with one click, a negative count means
  // button 1, so -2 is its double click, and the rest is button 0. An override of this form that
  // does not call it gets no four-argument call.
  if (clickCount == 3)
    MouseDown(x, y, 2, 1);
  else if (clickCount < 0)
    MouseDown(x, y, 1, -clickCount);
  else
    MouseDown(x, y, 0, clickCount);
}

void Widget::MouseUp(int, int, int, int) {}

void Widget::MouseUp(int x, int y, int clickCount) {
  // A release reaches the two-argument form as well as the four-argument one, so a subclass may
  // override either.
  MouseUp(x, y);
  if (clickCount == 3)
    MouseUp(x, y, 2, 1);
  else if (clickCount < 0)
    MouseUp(x, y, 1, -clickCount);
  else
    MouseUp(x, y, 0, clickCount);
}

void Widget::MouseUp(int, int) {}
void Widget::MouseDrag(int, int) {}
void Widget::MouseWheel(int) {}
bool Widget::IsPointVisible(int, int) { return true; }

Rect Widget::DrawCenteredLine(Graphics* g, int y, const std::wstring& line) {
  Font* font = g->GetFont();
  if (!font) return Rect();
  const int w = font->StringWidth(line);
  const int x = (mWidth - w) / 2;
  g->DrawString(line, x, y);
  // y is the baseline, so the text's box starts one ascent above it. Without a font nothing is
  // drawn and the box is empty.
  return Rect(x, y - font->GetAscent(), w, font->GetHeight());
}

Rect Widget::DrawCenteredLine(Graphics* g, int y, const std::wstring& line, Color textColor, Color shadowColor,
                              const Point& shadowOffset) {
  Font* font = g->GetFont();
  if (!font) return Rect();
  const int w = font->StringWidth(line);
  const int x = (mWidth - w) / 2;
  // The shadow goes first so that the text covers it where they overlap.
  g->SetColor(shadowColor);
  g->DrawString(line, x + shadowOffset.x, y + shadowOffset.y);
  g->SetColor(textColor);
  g->DrawString(line, x, y);
  // The box grows to hold the shadow: an offset of (-2, 3) moves the left edge by -2, leaves the
  // top, and adds 2 to the width and 3 to the height.
  return Rect(x + std::min(shadowOffset.x, 0), y - font->GetAscent() + std::min(shadowOffset.y, 0),
              w + std::abs(shadowOffset.x), font->GetHeight() + std::abs(shadowOffset.y));
}

int Widget::WriteString(Graphics* g, const std::wstring& text, int x, int y, int width, int justification, bool draw,
                        int offset, int length) {
  return WithColorTags(
      g, [&] { return g->WriteString(text, x, y, width, justification, draw, offset, length, -1, nullptr); });
}

int Widget::WriteWordWrapped(Graphics* g, const Rect& box, const std::wstring& text, int lineSpacing,
                             int justification) {
  return WithColorTags(
      g, [&] { return g->WriteWordWrapped(box, text, lineSpacing, justification, nullptr, -1, nullptr, nullptr); });
}

int Widget::GetWordWrappedHeight(Graphics* g, int width, const std::wstring& text, int lineSpacing) {
  return g->GetWordWrappedHeight(width, text, lineSpacing, nullptr);
}

int Widget::CountDigits(int n) {
  int digits = 1;
  // 1234 passes the limits 10, 100 and 1000, giving 4; zero and negative numbers give 1. The limit
  // is a long long because it reaches ten thousand million, beyond a 32-bit int.
  for (long long limit = 10; n >= limit && digits < 10; limit *= 10) ++digits;
  return digits;
}

void Widget::DrawNumberFromStrip(Graphics* g, int number, int x, int y, Image* strip, int spacing) {
  if (!strip) return;
  const int n = CountDigits(number);
  long long divisor = 1;
  for (int i = 0; i < n; ++i) divisor *= 10;
  // The strip holds the digits 0 to 9 in ten cells of equal width.
  const int cellWidth = strip->GetWidth() / 10;
  for (int i = 0; i < n; ++i) {
    divisor /= 10;
    // For 407 the divisor runs 100, 10, 1 and picks 4, 0 and 7.
    const int digit = static_cast<int>((number / divisor) % 10);
    const int cx = x + i * (cellWidth + spacing);
    std::unique_ptr<Graphics> cell(g->Create());
    cell->ClipRect(cx, y, cellWidth, strip->GetHeight());
    // The whole strip is shifted left until the wanted digit lies in the clip: digit 4 with 12
    // pixel cells starts 48 pixels before the cell.
    cell->DrawImage(strip, cx - digit * cellWidth, y);
  }
}

// The right and bottom edges are outside, so adjoining widgets do not both claim a point. The
// point is in the same coordinates as mX and mY.
bool Widget::Contains(int px, int py) { return px >= mX && px < mX + mWidth && py >= mY && py < mY + mHeight; }

Rect Widget::GetInnerRect() {
  return Rect(mX + mInsets.left, mY + mInsets.top, mWidth - mInsets.left - mInsets.right,
              mHeight - mInsets.top - mInsets.bottom);
}

void Widget::QueueOverlay(int priority) {
  if (mWidgetManager) mWidgetManager->AddDeferredOverlay(this, priority);
}

void Widget::DetachFromManager(Widget* widget) {
  WidgetManager* manager = widget->mWidgetManager;
  if (!manager) return;
  // The handlers that forgetting runs (leave, mouse up, lost focus) may
  // change the tree or delete widgets, this one included.
  WidgetWatch self(widget);
  // Children leave first, while this widget still has its manager.
  widget->ForEachChild([](Widget* child) { DetachFromManager(child); });
  if (!self.Alive()) return;
  manager->ForgetWidget(widget);
  if (!self.Alive()) return;
  for (ModalLayer& layer : manager->mModalLayers) {
    // A modal layer remembers earlier widgets; clearing them here keeps it from holding a pointer
    // to one that has left.
    if (layer.prevBaseModalWidget == widget) layer.prevBaseModalWidget = nullptr;
    if (layer.prevFocusWidget == widget) layer.prevFocusWidget = nullptr;
  }
  widget->RemovedFromManager(manager);
  if (!self.Alive()) return;
  widget->MarkDirtyDeep(widget);
  // Cleared only after the handlers, RemovedFromManager and the redraw mark, which therefore still
  // find the manager.
  widget->mWidgetManager = nullptr;
  // A handler run above may have made it the hover, capture or focus widget
  // again while it was still in the tree.
  if (manager->mOverWidget == widget || manager->mLastDownWidget == widget || manager->mFocusWidget == widget ||
      manager->mBaseModalWidget == widget)
    manager->ForgetWidget(widget);
}

}  // namespace Vireo
