#pragma once
// A node of the widget tree: children in ascending z-order (bottom first), a
// rectangle in the parent's coordinates, dirty marks that travel up to the
// root, and the recursive walks (update, fractional update, draw, hit test).
// A container does not own its children. The hit test skips a child's
// descendants where the box that holds all their inner rectangles leaves
// the point out; the box is kept until a widget below changes (Resize, the
// list calls, MarkDirty), so a widget's place or size changed outside Resize
// must be followed by MarkDirty, as every change the screen shows is.

#include <list>
#include <vector>

#include "framework/graphics/Point.h"
#include "framework/graphics/Rect.h"
#include "framework/widgets/WidgetFlags.h"

namespace Vireo {

class Graphics;
class Widget;
class WidgetManager;

class WidgetContainer {
 public:
  using WidgetList = std::list<Widget*>;

  WidgetList mWidgets;
  WidgetManager* mWidgetManager = nullptr;
  WidgetContainer* mParent = nullptr;
  bool mUpdateIteratorAdvanced = false;
  WidgetList::iterator mUpdateIterator;
  int mLastManagerUpdateCount = 0;
  int mUpdateCount = 0;
  bool mDirty = false;
  int mX = 0;
  int mY = 0;
  int mWidth = 0;
  int mHeight = 0;
  bool mHasAlpha = false;
  bool mClips = true;
  FlagChange mFlagChange;
  int mPriority = 0;
  int mZOrder = 0;

  WidgetContainer();
  WidgetContainer(const WidgetContainer&) = delete;
  WidgetContainer& operator=(const WidgetContainer&) = delete;
  virtual ~WidgetContainer();

  virtual Rect GetRect();
  virtual bool Intersects(WidgetContainer* other);
  virtual void AddWidget(Widget* widget);
  virtual void RemoveWidget(Widget* widget);
  virtual bool HasWidget(Widget* widget);
  virtual void ForgetWidget(Widget* widget);
  virtual void RemoveAllWidgets(bool doDelete = false, bool recursive = false);
  virtual void SetFocus(Widget* widget);
  virtual bool IsBelow(Widget* a, Widget* b);
  virtual void MarkAllDirty();
  virtual void BringToFront(Widget* widget);
  virtual void BringToBack(Widget* widget);
  virtual void PlaceBehind(Widget* widget, Widget* ref);
  virtual void PlaceInFront(Widget* widget, Widget* ref);
  virtual Point GetAbsolutePosition();
  virtual void MarkDirty(WidgetContainer* child);
  virtual void MarkDirty();
  virtual void MarkDirtyDeep(WidgetContainer* child);
  virtual void MarkDirtyDeep();
  virtual void AddedToManager(WidgetManager* manager);
  virtual void RemovedFromManager(WidgetManager* manager);
  virtual void Update();
  virtual void UpdateTree(WalkFlags* flags);
  virtual void UpdateF(float fraction);
  virtual void UpdateTreeF(WalkFlags* flags, float fraction);
  virtual void Draw(Graphics* g);
  virtual void DrawTree(WalkFlags* flags, Graphics* g);
  virtual void SystemColorsChangedTree();
  virtual void SystemColorsChanged();

  void InsertByZOrder(WidgetList::iterator start, Widget* widget);
  Widget* FindWidgetAt(int x, int y, int flags, int* widgetX, int* widgetY);
  // Depth first in list order; *found becomes 1 when a comes first, 2 for b.
  void IsBelowWalk(Widget* a, Widget* b, int* found);

  // Runs f on each child in list order, on a copy of the list: a callback
  // may remove or delete children meanwhile, and a child that has left the
  // list by its turn is skipped.
  template <typename F>
  void ForEachChild(F f);

 private:
  WidgetList::iterator Find(Widget* widget);
  // Takes the widget out of the list, moving the update position on when it
  // stood there.
  void Unlink(WidgetList::iterator pos);
  void Restack(Widget* widget, bool front, Widget* ref, bool after);
  // Forgets the descendants' box of this container and of those above it.
  void ForgetDescendantBox();
  // Whether (x, y), in this container's coordinates, lies in the box of its
  // descendants' inner rectangles (made again when forgotten).
  bool DescendantBoxHolds(int x, int y);

  // The box: left, top, right and bottom (the last two outside), empty when
  // right <= left; wide enough that no sum of ints overflows it.
  long long mBoxLeft = 0, mBoxTop = 0, mBoxRight = 0, mBoxBottom = 0;
  bool mBoxKnown = false;
  template <typename Walk>
  void WalkChildren(WalkFlags* flags, Walk walk);
};

template <typename F>
void WidgetContainer::ForEachChild(F f) {
  const std::vector<Widget*> children(mWidgets.begin(), mWidgets.end());
  for (Widget* child : children) {
    bool present = false;
    for (Widget* w : mWidgets) present |= w == child;
    if (present) f(child);
  }
}

}  // namespace Vireo
