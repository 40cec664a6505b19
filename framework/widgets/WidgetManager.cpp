/*
 * Turns the application's mouse, key, focus, update and draw calls into calls on the widgets of
 * the tree whose root it is. Hover, capture, focus and the modal stack are single pointers or
 * records here, and handlers may change them or delete widgets at nearly any call. The methods
 * therefore tend to clear a pointer first, run the handler next, and then check that the target
 * still stands. A frame starts from InitModalFlags, which sets the flags that the container's
 * walks carry down. Overlays queued during DrawScreen are painted between widgets by priority, and
 * the rest at its end.
 */
#include "framework/widgets/WidgetManager.h"

#include "framework/graphics/Graphics.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetAppServices.h"
#include "framework/widgets/WidgetWatch.h"

namespace Vireo {

namespace {

// Cuts the whole subtree loose without running handlers, which must not call into a manager that
// is being destroyed.
void ClearManager(Widget* widget) {
  widget->mWidgetManager = nullptr;
  for (Widget* child : widget->mWidgets) ClearManager(child);
}

}  // namespace

// The root points at itself, so AddWidget hands the manager on to children and UpdateTree does not
// stop at the root for want of one.
WidgetManager::WidgetManager(WidgetAppServices* app) : mApp(app) { mWidgetManager = this; }

WidgetManager::~WidgetManager() {
  for (Widget* child : mWidgets) {
    ClearManager(child);
    child->mParent = nullptr;
  }
  // Leaves the base destructor no children to go through.
  mWidgets.clear();
}

// Turns a point in the root's coordinates into the widget's own: with a parent at 100 and the
// widget at 20 inside it, x 130 becomes 10.
Point WidgetManager::LocalPoint(Widget* widget, int x, int y) {
  const Point p = widget->GetAbsolutePosition();
  return Point(x - p.x, y - p.y);
}

int WidgetManager::GetWidgetFlags() const { return mHasFocus ? mWidgetFlags : mLostFocusChange.Apply(mWidgetFlags); }

void WidgetManager::InitModalFlags(WalkFlags* flags) const {
  // Without a modal widget the walk counts as over from the start; otherwise it starts under and
  // switches when it reaches that widget.
  flags->isOver = mBaseModalWidget == nullptr;
  flags->overFlags = GetWidgetFlags();
  flags->underFlags = mBelowModalChange.Apply(flags->overFlags);
}

Widget* WidgetManager::GetAnyWidgetAt(int x, int y, int* widgetX, int* widgetY) {
  return FindWidgetAt(x, y, GetWidgetFlags(), widgetX, widgetY);
}

// A disabled widget still covers what lies beneath it: the answer is null, not the next widget
// down. The coordinates may have been written even then.
Widget* WidgetManager::GetWidgetAt(int x, int y, int* widgetX, int* widgetY) {
  Widget* widget = GetAnyWidgetAt(x, y, widgetX, widgetY);
  // A widget half way out of the tree (its removal running handlers) is hit
  // by nothing.
  return widget && (widget->mDisabled || widget->mWidgetManager != this) ? nullptr : widget;
}

void WidgetManager::EnterWidget(Widget* widget) {
  widget->mIsOver = true;
  WidgetWatch watch(widget);
  widget->MouseEnter();
  if (watch.Alive() && widget->mHandCursor) widget->ShowHandCursor(true);
}

void WidgetManager::LeaveWidget(Widget* widget) {
  widget->mIsOver = false;
  WidgetWatch watch(widget);
  widget->MouseLeave();
  if (watch.Alive() && widget->mHandCursor) widget->ShowHandCursor(false);
}

void WidgetManager::MousePosition(int x, int y) {
  const int oldX = mLastMouseX;
  const int oldY = mLastMouseY;
  // Stored before any handler runs, so a RecheckMouseOver from inside one uses the new position.
  mLastMouseX = x;
  mLastMouseY = y;
  int wx = 0;
  int wy = 0;
  Widget* widget = GetWidgetAt(x, y, &wx, &wy);
  if (widget == mOverWidget) {
    // RecheckMouseOver passes the old position again, and that must not look like a move to the
    // widget.
    if ((x != oldX || y != oldY) && widget) widget->MouseMove(wx, wy);
    return;
  }
  if (Widget* old = mOverWidget) {
    // Cleared before the handler, so a nested call does not send the same widget a second leave.
    mOverWidget = nullptr;
    WidgetWatch watch(widget);
    LeaveWidget(old);
    // The leave handler may have changed the tree; the new widget is then
    // found again at the next move.
    if (!watch.Alive() || (widget && widget->mWidgetManager != this)) return;
  }
  mOverWidget = widget;
  if (!widget) return;
  WidgetWatch watch(widget);
  EnterWidget(widget);
  // The enter handler may have moved the hover to another widget, which then has no use for these
  // coordinates.
  if (watch.Alive() && mOverWidget == widget) widget->MouseMove(wx, wy);
}

// Finds the hover again after the tree changed under a resting mouse. While a widget holds the
// capture, hover can only be taken away here, not given to another widget.
void WidgetManager::RecheckMouseOver() {
  if (!mLastDownWidget) {
    if (mMouseInside) MousePosition(mLastMouseX, mLastMouseY);
    return;
  }
  if (mOverWidget && GetWidgetAt(mLastMouseX, mLastMouseY, nullptr, nullptr) != mLastDownWidget) {
    Widget* old = mOverWidget;
    mOverWidget = nullptr;
    LeaveWidget(old);
  }
}

bool WidgetManager::MouseMove(int x, int y) {
  if (mCaptureButtons == 0) {
    mMouseInside = true;
    MousePosition(x, y);
  } else {
    MouseDrag(x, y);
  }
  return true;
}

// During a capture only the captured widget may be hovered, so any other one is left first. The
// captured widget gets the drag even when the point lies outside it, and its hover follows whether
// the point hits it.
void WidgetManager::MouseDrag(int x, int y) {
  mMouseInside = true;
  mLastMouseX = x;
  mLastMouseY = y;
  if (mOverWidget && mOverWidget != mLastDownWidget) {
    Widget* old = mOverWidget;
    mOverWidget = nullptr;
    LeaveWidget(old);
  }
  Widget* down = mLastDownWidget;
  // A press on empty space sets mCaptureButtons without a widget, and dragging then only records
  // the position.
  if (!down) return;
  const Point p = LocalPoint(down, x, y);
  down->MouseDrag(p.x, p.y);
  // The drag handler may have ended the capture (or removed the widget).
  if (mLastDownWidget != down) return;
  if (GetWidgetAt(x, y, nullptr, nullptr) == down) {
    if (!mOverWidget) {
      mOverWidget = down;
      EnterWidget(down);
    }
  } else if (Widget* old = mOverWidget) {
    mOverWidget = nullptr;
    LeaveWidget(old);
  }
}

bool WidgetManager::MouseDown(int x, int y, int clickCount) {
  const int bit = ButtonBit(clickCount);
  mHeldButtons |= bit;
  // Comes first, so the target has had its enter and move calls before the press.
  MousePosition(x, y);
  // Closed before the target is looked up, so the press goes to what is under the point once the
  // popup is gone.
  if (mPopupWidget && !mPopupWidget->Contains(x, y)) RemovePopupWidget();
  // A further button pressed during a capture goes to the widget that has it, wherever the mouse
  // is.
  Widget* target = mLastDownWidget ? mLastDownWidget : GetWidgetAt(x, y, nullptr, nullptr);
  mCaptureButtons |= bit;
  mLastDownWidget = target;
  if (!target) return true;
  WidgetWatch watch(target);
  if (target->WantsFocus()) SetFocus(target);
  // Focus handlers may delete the target or end its capture; it must then not be marked as down.
  if (!watch.Alive() || mLastDownWidget != target) return true;
  target->mIsDown = true;
  const Point p = LocalPoint(target, x, y);
  target->MouseDown(p.x, p.y, clickCount);
  return true;
}

bool WidgetManager::MouseUp(int x, int y, int clickCount) {
  const int bit = ButtonBit(clickCount);
  mHeldButtons &= ~bit;
  if (mLastDownWidget && (mCaptureButtons & bit)) {
    mCaptureButtons &= ~bit;
    Widget* widget = mLastDownWidget;
    // The capture lasts until the last button is up: with bits 1 and 2 held, releasing 1 leaves 2
    // and keeps the widget, and releasing 2 leaves 0 and drops it.
    if (mCaptureButtons == 0) mLastDownWidget = nullptr;
    widget->mIsDown = false;
    const Point p = LocalPoint(widget, x, y);
    widget->MouseUp(p.x, p.y, clickCount);
  } else {
    mCaptureButtons &= ~bit;
  }
  // Hover was tied to the captured widget until now, so what is really under the mouse is looked
  // up again.
  MousePosition(x, y);
  return true;
}

bool WidgetManager::MouseExit(int, int) {
  // Keeps RecheckMouseOver from giving a widget the hover back at the last position; the next move
  // or drag sets it again.
  mMouseInside = false;
  if (Widget* old = mOverWidget) {
    mOverWidget = nullptr;
    LeaveWidget(old);
  }
  return true;
}

void WidgetManager::MouseWheel(int delta) {
  if (mFocusWidget) mFocusWidget->MouseWheel(delta);
}

// Sends the releases a widget is owed when its capture ends early. Callers clear the capture first
// and pass the old buttons. The two tables run in parallel: buttons 5 holds bits 1 and 4, so
// MouseUp is called with 1 and then 3. The loop stops once a handler has deleted the widget.
void WidgetManager::SendMouseUps(Widget* widget, int buttons) {
  static constexpr int kBits[3] = {1, 2, 4};
  static constexpr int kCounts[3] = {1, -1, 3};
  WidgetWatch watch(widget);
  for (int i = 0; i < 3 && watch.Alive(); ++i) {
    if (!(buttons & kBits[i])) continue;
    widget->mIsDown = false;
    const Point p = LocalPoint(widget, mLastMouseX, mLastMouseY);
    widget->MouseUp(p.x, p.y, kCounts[i]);
  }
}

void WidgetManager::ReleaseMouseCapture() {
  if (!mLastDownWidget || mCaptureButtons == 0) return;
  Widget* widget = mLastDownWidget;
  const int buttons = mCaptureButtons;
  // With the bits cleared, the real button release later finds nothing captured in MouseUp and
  // sends no second one.
  mCaptureButtons = 0;
  mLastDownWidget = nullptr;
  SendMouseUps(widget, buttons);
}

bool WidgetManager::KeyDown(int key) {
  // Keys outside the table are not recorded but still reach the focus widget.
  if (key >= 0 && key < kKeyCount) mKeyDown[key] = true;
  if (mFocusWidget) mFocusWidget->KeyDown(key);
  return true;
}

bool WidgetManager::KeyUp(int key) {
  if (key >= 0 && key < kKeyCount) mKeyDown[key] = false;
  // Matches KeyChar, which keeps the tab character from the focus widget while key 17 is held. The
  // key state has been cleared above all the same.
  if (key == 9 && mKeyDown[17]) return true;
  if (mFocusWidget) mFocusWidget->KeyUp(key);
  return true;
}

bool WidgetManager::KeyChar(wchar_t c) {
  if (c == L'\t' && mKeyDown[17]) {
    // Without a default tab widget the character is dropped and does not fall through to the focus
    // widget.
    if (mDefaultTabWidget) mDefaultTabWidget->KeyChar(c);
    return true;
  }
  if (mFocusWidget) mFocusWidget->KeyChar(c);
  return true;
}

void WidgetManager::SetFocus(Widget* widget) {
  if (widget == mFocusWidget) return;
  if (Widget* old = mFocusWidget) {
    // Cleared first, so that the handler cannot leave a stale focus behind.
    mFocusWidget = nullptr;
    WidgetWatch watch(widget);
    old->LostFocus();
    if (widget && !watch.Alive()) return;
  }
  // A widget outside this tree cannot take the focus; the old one has lost it by then, so nobody
  // has it.
  if (widget && widget->mWidgetManager == this) {
    mFocusWidget = widget;
    // Without application focus the widget is only remembered, and GotFocus tells it later.
    if (mHasFocus) widget->GotFocus();
  } else {
    mFocusWidget = nullptr;
  }
}

void WidgetManager::GotFocus() {
  if (mHasFocus) return;
  mHasFocus = true;
  if (mFocusWidget) mFocusWidget->GotFocus();
}

void WidgetManager::LostFocus() {
  if (!mHasFocus) return;
  mHeldButtons = 0;
  // Runs while mFocusWidget is still set, so the widget hears of the keys going up before it loses
  // the focus.
  for (int key = 0; key < kKeyCount; ++key)
    if (mKeyDown[key]) KeyUp(key);
  mHasFocus = false;
  // The pointer is kept, so that GotFocus can give the focus back to the same widget.
  if (mFocusWidget) mFocusWidget->LostFocus();
}

// Drops the manager's hold on a widget leaving the tree. In the hover, capture and focus cases the
// pointer is cleared before the handler, so a handler that calls back in does not find the leaving
// widget there. The queue entry is blanked, not erased, because DrawQueuedOverlays may be stepping
// through it by index.
void WidgetManager::ForgetWidget(Widget* widget) {
  if (widget == mOverWidget) {
    mOverWidget = nullptr;
    LeaveWidget(widget);
  }
  if (widget == mLastDownWidget) {
    mLastDownWidget = nullptr;
    const int buttons = mCaptureButtons;
    mCaptureButtons = 0;
    SendMouseUps(widget, buttons);
  }
  if (widget == mFocusWidget) {
    mFocusWidget = nullptr;
    widget->LostFocus();
  }
  if (widget == mBaseModalWidget) mBaseModalWidget = nullptr;
  // Overlays queued by a widget that leaves are not drawn.
  for (auto& entry : mDeferredOverlays)
    if (entry.first == widget) entry.first = nullptr;
}

void WidgetManager::SetBaseModal(Widget* widget, const FlagChange& belowFlags) {
  mBaseModalWidget = widget;
  mBelowModalChange = belowFlags;
  // Widgets under the new modal one lose only what belowFlags takes from them: if just
  // WIDGET_TAKES_MOUSE is removed, hover and capture end but the focus stays.
  if (mOverWidget && (belowFlags.removeFlags & WIDGET_TAKES_MOUSE) && IsBelow(mOverWidget, widget)) {
    Widget* old = mOverWidget;
    mOverWidget = nullptr;
    LeaveWidget(old);
  }
  if (mLastDownWidget && (belowFlags.removeFlags & WIDGET_TAKES_MOUSE) && IsBelow(mLastDownWidget, widget)) {
    Widget* old = mLastDownWidget;
    const int buttons = mCaptureButtons;
    mLastDownWidget = nullptr;
    mCaptureButtons = 0;
    SendMouseUps(old, buttons);
  }
  if (mFocusWidget && (belowFlags.removeFlags & WIDGET_TAKES_FOCUS) && IsBelow(mFocusWidget, widget)) {
    Widget* old = mFocusWidget;
    mFocusWidget = nullptr;
    old->LostFocus();
  }
}

void WidgetManager::AddBaseModal(Widget* widget) { AddBaseModal(widget, mDefaultBelowModalChange); }

void WidgetManager::AddBaseModal(Widget* widget, const FlagChange& belowFlags) {
  // Recorded before SetBaseModal, which may clear mFocusWidget and overwrites the other values
  // that have to come back later.
  mModalLayers.push_back(ModalLayer{widget, mBaseModalWidget, mFocusWidget, mBelowModalChange});
  SetBaseModal(widget, belowFlags);
}

// Does nothing unless widget is the top layer. It goes on popping while the layer names no earlier
// modal widget but others remain beneath. With A then B stacked, removing B restores A and stops;
// if A is gone from B's record, both layers are popped.
void WidgetManager::RemoveBaseModal(Widget* widget) {
  bool first = true;
  while (!mModalLayers.empty()) {
    // A copy, since handlers run by SetBaseModal may change the vector.
    const ModalLayer layer = mModalLayers.back();
    if (first && layer.baseModalWidget != widget) return;
    first = false;
    const bool last = !(layer.prevBaseModalWidget == nullptr && mModalLayers.size() > 1);
    SetBaseModal(layer.prevBaseModalWidget, layer.prevBelowModalChange);
    // The handlers SetBaseModal ran may have taken widgets out of the tree
    // (which clears them in the record) or changed the stack.
    if (mModalLayers.empty()) return;
    Widget* prevFocus = mModalLayers.back().prevFocusWidget;
    // A widget that took the focus meanwhile keeps it.
    if (!mFocusWidget && prevFocus && prevFocus->mWidgetManager == this) {
      mFocusWidget = prevFocus;
      prevFocus->GotFocus();
    }
    mModalLayers.pop_back();
    if (last) return;
  }
}

bool WidgetManager::UpdateFrame() {
  WalkFlags flags;
  InitModalFlags(&flags);
  ++mUpdateCount;
  // Marks the root's own Update as done for this frame: the base version raises the same
  // mUpdateCount that the children compare with.
  mLastManagerUpdateCount = mUpdateCount;
  UpdateTree(&flags);
  return mDirty;
}

// Leaves mUpdateCount alone, so it can run several times between two calls of UpdateFrame.
bool WidgetManager::UpdateFrameF(float fraction) {
  WalkFlags flags;
  InitModalFlags(&flags);
  UpdateTreeF(&flags, fraction);
  return mDirty;
}

bool WidgetManager::DrawScreen() {
  WalkFlags flags;
  InitModalFlags(&flags);
  int dirtyCount = 0;
  for (Widget* w : mWidgets)
    if (w->mDirty) ++dirtyCount;
  mMinOverlayPriority = kNoPriority;
  mDeferredOverlays.clear();
  Graphics g(mScreenImage);
  mCurrentGraphics = &g;
  const bool locked = mApp && mScreenImage && mApp->LockScreenImage(mScreenImage);
  bool drewSomething = false;
  if (dirtyCount > 0) {
    Graphics g2(g);
    // The screen image begins at the corner of mMouseDestRect: with that at 80, a widget at x 80
    // is drawn at 0.
    g2.Translate(-mMouseDestRect.x, -mMouseDestRect.y);
    const bool is3D = mApp && mApp->Is3DAccelerated();
    // A copy of the list: a widget's drawing cannot unhook the walk.
    const std::vector<Widget*> topLevel(mWidgets.begin(), mWidgets.end());
    for (Widget* w : topLevel) {
      // Tested before the skip below, so a modal widget that needs no redraw still switches the
      // flags for those above it.
      if (w == mBaseModalWidget) flags.isOver = true;
      if (!w->mDirty || !w->mVisible || w->mParent != this) continue;
      Graphics g3(g2);
      g3.SetFastStretch(!is3D);
      g3.SetLinearBlend(is3D);
      g3.Translate(w->mX, w->mY);
      w->DrawTree(&flags, &g3);
      w->mDirty = false;
      drewSomething = true;
    }
  }
  DrawQueuedOverlays(kNoPriority);
  if (locked) mApp->UnlockScreenImage(mScreenImage);
  // It points at a local Graphics and must not outlive this call; without it DrawQueuedOverlays
  // returns at once.
  mCurrentGraphics = nullptr;
  return drewSomething;
}

void WidgetManager::AddDeferredOverlay(Widget* widget, int priority) {
  mDeferredOverlays.emplace_back(widget, priority);
  if (priority < mMinOverlayPriority) mMinOverlayPriority = priority;
}

// Draws the overlays below maxPriority, lowest first, one priority per pass, while looking for the
// next one. With 1 and 5 queued and maxPriority 3, it draws 1, sets mMinOverlayPriority to 5 and
// leaves that for later.
void WidgetManager::DrawQueuedOverlays(int maxPriority) {
  if (!mCurrentGraphics) return;
  for (;;) {
    int next = kNoPriority;
    // By index: an overlay may queue further overlays while it draws.
    for (size_t i = 0; i < mDeferredOverlays.size(); ++i) {
      Widget* widget = mDeferredOverlays[i].first;
      const int priority = mDeferredOverlays[i].second;
      if (!widget) continue;
      if (priority == mMinOverlayPriority) {
        Graphics g(*mCurrentGraphics);
        g.Translate(-mMouseDestRect.x, -mMouseDestRect.y);
        g.Translate(widget->mX, widget->mY);
        const bool is3D = g.mIs3D;
        g.SetFastStretch(!is3D);
        g.SetLinearBlend(is3D);
        // Blanked before the draw, so the entry is painted once even if drawing queues more and
        // another pass follows.
        mDeferredOverlays[i].first = nullptr;
        widget->DrawOverlay(&g, priority);
      } else if (priority < next) {
        next = priority;
      }
    }
    mMinOverlayPriority = next;
    if (next == kNoPriority) {
      mDeferredOverlays.clear();
      return;
    }
    if (next >= maxPriority) return;
  }
}

void WidgetManager::Resize(const Rect& dest, const Rect& source) {
  // Counts the margin on both sides: a dest at x 80 with width 640 gives a root 800 wide.
  mWidth = dest.width + 2 * dest.x;
  mHeight = dest.height + 2 * dest.y;
  mMouseDestRect = dest;
  mMouseSourceRect = source;
}

void WidgetManager::RemapMouse(int& x, int& y) {
  // A source without size (the display not set up yet) leaves the point as it is.
  if (mMouseSourceRect.width == 0 || mMouseSourceRect.height == 0) return;
  // Scales from the source to the dest rectangle, multiplying in long long before dividing. With a
  // source at 0 of width 1280 and a dest at 80 of width 640, x 640 becomes 320 + 80 = 400.
  x = static_cast<int>(static_cast<long long>(x - mMouseSourceRect.x) * mMouseDestRect.width / mMouseSourceRect.width) +
      mMouseDestRect.x;
  y = static_cast<int>(static_cast<long long>(y - mMouseSourceRect.y) * mMouseDestRect.height /
                       mMouseSourceRect.height) +
      mMouseDestRect.y;
}

void WidgetManager::RemovePopupWidget() {
  if (!mPopupWidget) return;
  Widget* popup = mPopupWidget;
  // Cleared first, so a removal handler that calls this again finds nothing to do. The popup is
  // taken out but not deleted.
  mPopupWidget = nullptr;
  RemoveWidget(popup);
}

}  // namespace Vireo
