#pragma once
// The base of every control, screen and dialog: visibility, the disabled
// state, the hover/press/focus flags the manager keeps, a colour table read
// by index, mouse insets, the hand cursor, a tab order, input handlers that
// do nothing by default, deferred overlays and text helpers.

#include <string>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/widgets/WidgetContainer.h"

namespace Vireo {

class Image;

class Widget : public WidgetContainer {
 public:
  bool mVisible = true;
  bool mMouseVisible = true;
  bool mDisabled = false;
  bool mHasFocus = false;
  bool mIsDown = false;
  bool mIsOver = false;
  bool mHasTransparencies = false;
  std::vector<Color> mColors;
  Insets mInsets;
  bool mHandCursor = false;
  bool mWantsFocus = false;
  Widget* mTabPrev = nullptr;
  Widget* mTabNext = nullptr;

  Widget();
  // Takes the widget out of its parent first, so that no tree or manager
  // keeps a pointer to it.
  ~Widget() override;

  void Update() override;

  virtual void StackingOrderChanged();
  virtual void SetVisible(bool visible);
  virtual void SetColors(const int colors[][4], int count);
  virtual void SetColors(const int colors[][3], int count);
  virtual void SetColor(int index, const Color& color);
  virtual Color GetColor(int index, const Color& fallback);
  virtual const Color& GetColor(int index);
  virtual void SetDisabled(bool disabled);
  virtual void ShowHandCursor(bool on);
  virtual void Resize(const Rect& rect);
  virtual void Resize(int x, int y, int width, int height);
  virtual void Move(int x, int y);
  virtual bool WantsFocus();
  virtual void DrawOverlay(Graphics* g, int priority);
  virtual void DrawOverlay(Graphics* g);
  virtual void GotFocus();
  virtual void LostFocus();
  virtual void KeyChar(wchar_t c);
  virtual void KeyDown(int key);
  virtual void KeyUp(int key);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void MouseMove(int x, int y);
  virtual void MouseDown(int x, int y, int button, int clicks);
  virtual void MouseDown(int x, int y, int clickCount);
  virtual void MouseUp(int x, int y, int button, int clicks);
  virtual void MouseUp(int x, int y, int clickCount);
  virtual void MouseUp(int x, int y);
  virtual void MouseDrag(int x, int y);
  virtual void MouseWheel(int delta);
  virtual bool IsPointVisible(int x, int y);
  virtual Rect DrawCenteredLine(Graphics* g, int y, const std::wstring& line, Color textColor, Color shadowColor,
                                const Point& shadowOffset);
  virtual Rect DrawCenteredLine(Graphics* g, int y, const std::wstring& line);
  virtual int WriteString(Graphics* g, const std::wstring& text, int x, int y, int width, int justification,
                          bool draw = true, int offset = 0, int length = -1);
  virtual int WriteWordWrapped(Graphics* g, const Rect& box, const std::wstring& text, int lineSpacing,
                               int justification);
  virtual int GetWordWrappedHeight(Graphics* g, int width, const std::wstring& text, int lineSpacing);
  virtual int CountDigits(int n);
  virtual void DrawNumberFromStrip(Graphics* g, int number, int x, int y, Image* strip, int spacing);
  virtual bool Contains(int px, int py);
  virtual Rect GetInnerRect();

  void QueueOverlay(int priority);

  // The removal step of RemoveWidget: the subtree leaves its manager.
  static void DetachFromManager(Widget* widget);
};

}  // namespace Vireo
