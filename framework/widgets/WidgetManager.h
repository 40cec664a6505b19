#pragma once
// The root of the widget tree and the one entry for input, updates and
// drawing. It decides which single widget gets each event (hover, capture,
// focus, nothing below a modal widget), keeps the mouse and key state, the
// modal stack and the deferred overlays, and maps window coordinates to
// widget coordinates.

#include <list>
#include <utility>
#include <vector>

#include "framework/widgets/WidgetContainer.h"

namespace Vireo {

class Image;
class WidgetAppServices;

struct ModalLayer {
  Widget* baseModalWidget = nullptr;
  Widget* prevBaseModalWidget = nullptr;
  Widget* prevFocusWidget = nullptr;
  FlagChange prevBelowModalChange;
};

class WidgetManager : public WidgetContainer {
 public:
  static constexpr int kNoPriority = 2147483647;
  static constexpr int kKeyCount = 255;

  Widget* mDefaultTabWidget = nullptr;
  Graphics* mCurrentGraphics = nullptr;
  WidgetAppServices* mApp;
  Image* mScreenImage = nullptr;
  Widget* mPopupWidget = nullptr;
  std::vector<std::pair<Widget*, int>> mDeferredOverlays;
  int mMinOverlayPriority = kNoPriority;
  bool mHasFocus = true;
  Widget* mFocusWidget = nullptr;
  Widget* mLastDownWidget = nullptr;
  Widget* mOverWidget = nullptr;
  Widget* mBaseModalWidget = nullptr;
  FlagChange mLostFocusChange;
  FlagChange mBelowModalChange;
  FlagChange mDefaultBelowModalChange{0, WIDGET_TAKES_MOUSE | WIDGET_TAKES_FOCUS};
  std::list<ModalLayer> mModalLayers;
  Rect mMouseDestRect;
  Rect mMouseSourceRect;
  bool mMouseInside = false;
  int mLastMouseX = 0;
  int mLastMouseY = 0;
  int mCaptureButtons = 0;
  int mHeldButtons = 0;
  bool mKeyDown[kKeyCount] = {};
  int mWidgetFlags = WIDGET_UPDATES | WIDGET_DRAWS | WIDGET_CLIPS | WIDGET_TAKES_MOUSE | WIDGET_TAKES_FOCUS;

  explicit WidgetManager(WidgetAppServices* app);
  // Leaves every widget alive but out of the tree.
  ~WidgetManager() override;

  void ForgetWidget(Widget* widget) override;
  void SetFocus(Widget* widget) override;

  // Called by the application frame.
  void Resize(const Rect& dest, const Rect& source);
  void RemapMouse(int& x, int& y);
  bool MouseMove(int x, int y);
  bool MouseDown(int x, int y, int clickCount);
  bool MouseUp(int x, int y, int clickCount);
  bool MouseExit(int x, int y);
  void MouseWheel(int delta);
  bool KeyChar(wchar_t c);
  bool KeyDown(int key);
  bool KeyUp(int key);
  void GotFocus();
  void LostFocus();
  void ReleaseMouseCapture();
  bool UpdateFrame();
  bool UpdateFrameF(float fraction);
  bool DrawScreen();
  // The system colours changed: every widget is told, in tree order.
  void SysColorChangedAll() { SystemColorsChangedTree(); }
  void AddBaseModal(Widget* widget);
  void AddBaseModal(Widget* widget, const FlagChange& belowFlags);
  void RemoveBaseModal(Widget* widget);

  // Called by widgets.
  void MousePosition(int x, int y);
  void RecheckMouseOver();
  void AddDeferredOverlay(Widget* widget, int priority);
  void DrawQueuedOverlays(int maxPriority = kNoPriority);
  bool IsLeftButtonDown() const { return (mHeldButtons & 1) != 0; }

  int GetWidgetFlags() const;
  void InitModalFlags(WalkFlags* flags) const;
  Widget* GetAnyWidgetAt(int x, int y, int* widgetX, int* widgetY);
  Widget* GetWidgetAt(int x, int y, int* widgetX, int* widgetY);
  void EnterWidget(Widget* widget);
  void LeaveWidget(Widget* widget);
  void MouseDrag(int x, int y);
  void SendMouseUps(Widget* widget, int buttons);
  void SetBaseModal(Widget* widget, const FlagChange& belowFlags);
  void RemovePopupWidget();

  static int ButtonBit(int clickCount) { return clickCount == 3 ? 4 : clickCount >= 0 ? 1 : 2; }

 private:
  Point LocalPoint(Widget* widget, int x, int y);
};

}  // namespace Vireo
