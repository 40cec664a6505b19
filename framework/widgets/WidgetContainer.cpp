/*
 * Keeps a tree of widgets stacked by z-order and runs the recursive work over it: attaching,
 * detaching, dirty marks, updates, drawing and hit tests. Adding, removing and restacking go
 * through Unlink and InsertByZOrder, which also drop the cached box that the hit test relies on.
 * Dirty marks climb through mParent to the root, which spreads them to overlapping top-level
 * widgets. The update and draw walks go down with one shared WalkFlags, merged at a node and
 * restored on leaving it. Handlers can delete nodes, so AddWidget, RemoveWidget and the update
 * walks ask a WidgetWatch before they go on.
 */
#include "framework/widgets/WidgetContainer.h"

#include <algorithm>

#include "framework/graphics/Graphics.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "framework/widgets/WidgetWatch.h"

namespace Vireo {

namespace {

// Puts the caller's flags back on every way out of a walk step; isOver is
// deliberately left as the walk set it.
class KeepFlags {
 public:
  // Has to be built before MergeFlags runs: the values copied here are the ones the node's
  // siblings get back.
  explicit KeepFlags(WalkFlags* flags) : mFlags(flags), mOver(flags->overFlags), mUnder(flags->underFlags) {}
  ~KeepFlags() {
    mFlags->overFlags = mOver;
    mFlags->underFlags = mUnder;
  }

 private:
  WalkFlags* mFlags;
  int mOver;
  int mUnder;
};

// Changes both sets, not just the one in force, because the walk may meet the base modal widget
// further down and switch to overFlags there. A bit that a node both adds and removes ends up
// removed.
int MergeFlags(WalkFlags* flags, const FlagChange& change) {
  flags->overFlags = change.Apply(flags->overFlags);
  flags->underFlags = change.Apply(flags->underFlags);
  return flags->InForce();
}

}  // namespace

// Unlink compares against this iterator even when no walk has run yet, so it must belong to the
// list from the start; a list's end() stays valid through inserts and erases.
WidgetContainer::WidgetContainer() : mUpdateIterator(mWidgets.end()) {}

WidgetContainer::~WidgetContainer() {
  // Children outlive their container; they must not keep pointing at it.
  for (Widget* child : mWidgets) child->mParent = nullptr;
  // The Alive() checks made after callbacks depend on this call to learn that the node is gone.
  WidgetWatch::Destroyed(this);
}

Rect WidgetContainer::GetRect() { return Rect(mX, mY, mWidth, mHeight); }

bool WidgetContainer::Intersects(WidgetContainer* other) { return GetRect().Intersects(other->GetRect()); }

WidgetContainer::WidgetList::iterator WidgetContainer::Find(Widget* widget) {
  for (auto it = mWidgets.begin(); it != mWidgets.end(); ++it)
    if (*it == widget) return it;
  return mWidgets.end();
}

void WidgetContainer::Unlink(WidgetList::iterator pos) {
  ForgetDescendantBox();
  // Must happen before the erase, which would leave mUpdateIterator dangling. The flag tells
  // WalkChildren that the step to the next child is already done.
  if (pos == mUpdateIterator) {
    ++mUpdateIterator;
    mUpdateIteratorAdvanced = true;
  }
  mWidgets.erase(pos);
}

// Keeps the list sorted by mZOrder; start only decides the place among equals. It scans up to the
// first widget not lower than the new one, and walks back if that spot would break the order. With
// z-orders 0, 0, 5 and a new 0, a start at end() gives 0, 0, new, 5, and a start at begin() gives
// new, 0, 0, 5.
void WidgetContainer::InsertByZOrder(WidgetList::iterator start, Widget* widget) {
  ForgetDescendantBox();
  auto p = start;
  while (p != mWidgets.end() && (*p)->mZOrder < widget->mZOrder) ++p;
  if (p != mWidgets.end() && (p == mWidgets.begin() || (*std::prev(p))->mZOrder <= widget->mZOrder)) {
    mWidgets.insert(p, widget);
    return;
  }
  do {
    if (p == mWidgets.begin()) {
      mWidgets.push_front(widget);
      return;
    }
    --p;
  } while ((*p)->mZOrder > widget->mZOrder);
  mWidgets.insert(std::next(p), widget);
}

void WidgetContainer::AddWidget(Widget* widget) {
  if (Find(widget) != mWidgets.end()) return;
  InsertByZOrder(mWidgets.end(), widget);
  // Set before the callbacks, so that handlers find the widget attached and MarkDirtyDeep can
  // climb through mParent.
  widget->mWidgetManager = mWidgetManager;
  widget->mParent = this;
  if (mWidgetManager) {
    widget->AddedToManager(mWidgetManager);
    widget->MarkDirtyDeep();
    WidgetWatch self(this);
    mWidgetManager->RecheckMouseOver();  // hover handlers may delete this container
    if (!self.Alive()) return;
  }
  MarkDirty();
}

void WidgetContainer::RemoveWidget(Widget* widget) {
  auto pos = Find(widget);
  if (pos == mWidgets.end()) return;
  WidgetWatch watch(widget);
  Widget::DetachFromManager(widget);
  if (!watch.Alive()) return;  // deleted by a handler: its destructor took it out
  // A handler may have removed it already and put it into another container.
  if (widget->mParent == this) widget->mParent = nullptr;
  // The removal callbacks may have changed the list; look again.
  pos = Find(widget);
  if (pos != mWidgets.end()) Unlink(pos);
}

bool WidgetContainer::HasWidget(Widget* widget) { return Find(widget) != mWidgets.end(); }

// Does nothing here, because hover, capture and focus are held by the manager, which has its own
// version.
void WidgetContainer::ForgetWidget(Widget*) {}

void WidgetContainer::RemoveAllWidgets(bool doDelete, bool recursive) {
  // Takes the front afresh on each round rather than iterating, since RemoveWidget runs handlers
  // that can change the list.
  while (!mWidgets.empty()) {
    Widget* widget = mWidgets.front();
    RemoveWidget(widget);
    // A removal callback that put the widget back would loop for ever.
    if (!mWidgets.empty() && mWidgets.front() == widget) mWidgets.pop_front();
    // Comes before the delete because a destructor only detaches children and does not delete
    // them. With doDelete but not recursive, the grandchildren live on without a parent.
    if (recursive) widget->RemoveAllWidgets(doDelete, recursive);
    if (doDelete) delete widget;
  }
}

void WidgetContainer::SetFocus(Widget*) {}

// A parent is met before its children, so it counts as below them. When a and b are the same
// widget the result is 1, and when neither is in the tree *found stays 0.
void WidgetContainer::IsBelowWalk(Widget* a, Widget* b, int* found) {
  for (Widget* child : mWidgets) {
    if (*found) return;
    if (child == a)
      *found = 1;
    else if (child == b)
      *found = 2;
    else
      child->IsBelowWalk(a, b, found);
  }
}

bool WidgetContainer::IsBelow(Widget* a, Widget* b) {
  int found = 0;
  IsBelowWalk(a, b, &found);
  return found == 1;
}

void WidgetContainer::MarkAllDirty() {
  MarkDirty();
  for (Widget* child : mWidgets) {
    // Set before the recursion, so that the child's own MarkDirty call returns early in the parent
    // instead of climbing to the root again for each child.
    child->mDirty = true;
    child->MarkAllDirty();
  }
}

// Here front means the front of the list, which is the bottom of the stack; BringToFront therefore
// passes false. The z-order still wins over the wish: a widget placed in front of a ref with a
// higher mZOrder lands below it.
void WidgetContainer::Restack(Widget* widget, bool front, Widget* ref, bool after) {
  auto pos = Find(widget);
  if (pos == mWidgets.end()) return;
  Unlink(pos);
  WidgetList::iterator start = front ? mWidgets.begin() : mWidgets.end();
  if (ref) {
    // Looked up after the Unlink, so a widget given as its own ref is not found and goes on top of
    // its equals.
    auto refPos = Find(ref);
    start = refPos == mWidgets.end() ? mWidgets.end() : after ? std::next(refPos) : refPos;
  }
  InsertByZOrder(start, widget);
  widget->StackingOrderChanged();
}

void WidgetContainer::BringToFront(Widget* widget) { Restack(widget, false, nullptr, false); }
void WidgetContainer::BringToBack(Widget* widget) { Restack(widget, true, nullptr, false); }
void WidgetContainer::PlaceBehind(Widget* widget, Widget* ref) { Restack(widget, false, ref, false); }
void WidgetContainer::PlaceInFront(Widget* widget, Widget* ref) { Restack(widget, false, ref, true); }

Point WidgetContainer::GetAbsolutePosition() {
  if (!mParent) return Point(mX, mY);
  Point p = mParent->GetAbsolutePosition();
  return Point(p.x + mX, p.y + mY);
}

void WidgetContainer::MarkDirty(WidgetContainer* child) {
  // Besides saving work, this ends the recursion among overlapping widgets at the root: a widget
  // already marked spreads nothing further.
  if (child->mDirty) return;
  MarkDirty();
  child->mDirty = true;
  if (mParent) return;
  // The root: top-level widgets are drawn straight onto the screen, so the
  // ones that overlap the marked one are redrawn with it.
  if (!child->mHasAlpha) {
    auto pos = mWidgets.begin();
    while (pos != mWidgets.end() && *pos != child) ++pos;
    if (pos == mWidgets.end()) return;
    // Only widgets above need redrawing, as an opaque widget hides what lies under it. A marked
    // one spreads its mark in turn through the recursive call.
    for (++pos; pos != mWidgets.end(); ++pos) {
      Widget* w = *pos;
      if (w->mVisible && w->Intersects(child)) MarkDirty(w);
    }
  } else {
    // What lies beneath shows through an alpha widget, so the ones below have to be redrawn as
    // well.
    MarkDirtyDeep(child);
  }
}

void WidgetContainer::MarkDirty() {
  ForgetDescendantBox();
  if (mParent)
    mParent->MarkDirty(this);
  else
    mDirty = true;
}

void WidgetContainer::MarkDirtyDeep(WidgetContainer* child) {
  MarkDirtyDeep();
  child->mDirty = true;
  if (mParent) return;
  auto pos = mWidgets.begin();
  while (pos != mWidgets.end() && *pos != child) ++pos;
  if (pos == mWidgets.end()) return;
  // Cut to the root's area, so that an opaque widget need only cover the part on screen to end the
  // search.
  const Rect area = child->GetRect().Intersection(Rect(0, 0, mWidth, mHeight));
  // Down to the first opaque widget that hides the whole area.
  for (auto down = pos; down != mWidgets.begin();) {
    Widget* w = *--down;
    if (!w->mVisible) continue;
    // Two opposite corners inside a rectangle mean the whole area is inside. The last column is x
    // + width - 1: an area at 10 with width 5 covers 10 to 14.
    if (!w->mHasTransparencies && !w->mHasAlpha && w->Contains(area.x, area.y) &&
        w->Contains(area.x + area.width - 1, area.y + area.height - 1)) {
      w->MarkDirty();
      break;
    }
    if (w->Intersects(child)) MarkDirty(w);
  }
  // Starts at the child itself, which is already dirty and so returns at once from MarkDirty.
  for (auto up = pos; up != mWidgets.end(); ++up) {
    Widget* w = *up;
    if (w->mVisible && w->Intersects(child)) MarkDirty(w);
  }
}

void WidgetContainer::MarkDirtyDeep() {
  ForgetDescendantBox();
  if (mParent)
    mParent->MarkDirtyDeep(this);
  else
    mDirty = true;
}

void WidgetContainer::AddedToManager(WidgetManager* manager) {
  ForEachChild([manager](Widget* child) {
    child->mWidgetManager = manager;
    child->AddedToManager(manager);
  });
  MarkDirty();
}

void WidgetContainer::RemovedFromManager(WidgetManager* manager) {
  ForEachChild([manager](Widget* child) {
    // Runs while the child still points at its manager, so leave, mouse-up and focus handlers are
    // called before the link is cut below.
    manager->ForgetWidget(child);
    WidgetWatch watch(child);
    child->RemovedFromManager(manager);
    if (watch.Alive()) child->mWidgetManager = nullptr;
  });
  if (manager->mPopupWidget == this) manager->mPopupWidget = nullptr;
}

void WidgetContainer::Update() { ++mUpdateCount; }

// The children loop of the walks. A child removed at the update position has
// already moved it on, so no child is skipped or repeated; the walk stops
// when a callback destroyed this node.
template <typename Walk>
void WidgetContainer::WalkChildren(WalkFlags* flags, Walk walk) {
  WidgetWatch self(this);
  mUpdateIterator = mWidgets.begin();
  for (;;) {
    if (mUpdateIterator == mWidgets.end()) {
      // If a callback walks this same container again, the inner walk leaves the iterator at
      // end(); the flag then keeps the outer walk from stepping past it.
      mUpdateIteratorAdvanced = true;
      return;
    }
    mUpdateIteratorAdvanced = false;
    Widget* w = *mUpdateIterator;
    // Tested before the visit, so the modal widget itself already gets overFlags, as do the nodes
    // after it.
    if (mWidgetManager && w == mWidgetManager->mBaseModalWidget) flags->isOver = true;
    walk(w);
    if (!self.Alive()) return;
    if (!mUpdateIteratorAdvanced) ++mUpdateIterator;
  }
}

void WidgetContainer::UpdateTree(WalkFlags* flags) {
  KeepFlags keep(flags);
  const int inForce = MergeFlags(flags, mFlagChange);
  if (inForce & WIDGET_MARKS_DIRTY) MarkDirty();
  if (!mWidgetManager) return;
  // The stored count limits Update to once per manager frame, even when a callback moves a child
  // later in the list and the walk meets it again.
  if ((inForce & WIDGET_UPDATES) && mLastManagerUpdateCount != mWidgetManager->mUpdateCount) {
    mLastManagerUpdateCount = mWidgetManager->mUpdateCount;
    WidgetWatch self(this);
    Update();
    if (!self.Alive()) return;
  }
  WalkChildren(flags, [flags](Widget* w) { w->UpdateTree(flags); });
}

void WidgetContainer::UpdateF(float) {}

void WidgetContainer::UpdateTreeF(WalkFlags* flags, float fraction) {
  KeepFlags keep(flags);
  const int inForce = MergeFlags(flags, mFlagChange);
  if (inForce & WIDGET_UPDATES) {
    WidgetWatch self(this);
    UpdateF(fraction);
    if (!self.Alive()) return;
  }
  WalkChildren(flags, [flags, fraction](Widget* w) { w->UpdateTreeF(flags, fraction); });
}

void WidgetContainer::Draw(Graphics*) {}

void WidgetContainer::DrawTree(WalkFlags* flags, Graphics* g) {
  // Overlays with a lower priority than this widget must be on the screen before it paints over
  // them.
  if (mWidgetManager && mPriority > mWidgetManager->mMinOverlayPriority) mWidgetManager->DrawQueuedOverlays(mPriority);
  KeepFlags keep(flags);
  const int inForce = MergeFlags(flags, mFlagChange);
  // Set outside the PushState pair, so the clip also holds for the children, which draw on copies
  // of g.
  if (mClips && (inForce & WIDGET_CLIPS)) g->ClipRect(0, 0, mWidth, mHeight);
  if (mWidgets.empty()) {
    if (inForce & WIDGET_DRAWS) Draw(g);
    return;
  }
  if (inForce & WIDGET_DRAWS) {
    // Whatever Draw changes in the graphics state is undone before the children copy it. A
    // childless node can skip this.
    g->PushState();
    Draw(g);
    g->PopState();
  }
  for (Widget* child : mWidgets) {
    if (!child->mVisible) continue;
    if (mWidgetManager && child == mWidgetManager->mBaseModalWidget) flags->isOver = true;
    Graphics copy(*g);
    copy.Translate(child->mX, child->mY);
    child->DrawTree(flags, &copy);
    child->mDirty = false;
  }
}

void WidgetContainer::SystemColorsChangedTree() {
  SystemColorsChanged();
  for (Widget* child : mWidgets) child->SystemColorsChangedTree();
}

void WidgetContainer::SystemColorsChanged() {}

void WidgetContainer::ForgetDescendantBox() {
  // A known box is made from the known boxes of the children that have
  // children, so above a container whose box is unknown none is known: the
  // walk stops there. A widget without children never has one.
  mBoxKnown = false;
  for (WidgetContainer* c = mParent; c && c->mBoxKnown; c = c->mParent) c->mBoxKnown = false;
}

bool WidgetContainer::DescendantBoxHolds(int x, int y) {
  if (!mBoxKnown) {
    long long left = 0, top = 0, right = 0, bottom = 0;
    auto add = [&](long long l, long long t, long long r, long long b) {
      // Empty rectangles are left out; otherwise a widget without size at a far position would
      // stretch the box.
      if (r <= l || b <= t) return;
      if (right <= left) {
        left = l, top = t, right = r, bottom = b;
        return;
      }
      left = std::min(left, l), top = std::min(top, t), right = std::max(right, r), bottom = std::max(bottom, b);
    };
    // Hidden children count too, so the box may be too wide but not too narrow; FindWidgetAt still
    // tests the widgets themselves.
    for (Widget* child : mWidgets) {
      const Rect inner = child->GetInnerRect();
      add(inner.x, inner.y, static_cast<long long>(inner.x) + inner.width,
          static_cast<long long>(inner.y) + inner.height);
      if (!child->mWidgets.empty()) {
        child->DescendantBoxHolds(0, 0);  // makes the child's box known
        // The child's box is in the child's coordinates and is shifted by its position: 10 to 30
        // in a child at 100 becomes 110 to 130.
        add(child->mBoxLeft + child->mX, child->mBoxTop + child->mY, child->mBoxRight + child->mX,
            child->mBoxBottom + child->mY);
      }
    }
    mBoxLeft = left, mBoxTop = top, mBoxRight = right, mBoxBottom = bottom;
    mBoxKnown = true;
  }
  return x >= mBoxLeft && x < mBoxRight && y >= mBoxTop && y < mBoxBottom;
}

// Goes from the top of the stack down and asks a child's descendants before the child itself. They
// can be hit outside the child's rectangle, since only their box is tested first. On a hit,
// widgetX and widgetY get the point in the found widget's coordinates; either may be null.
Widget* WidgetContainer::FindWidgetAt(int x, int y, int flags, int* widgetX, int* widgetY) {
  const int f = mFlagChange.Apply(flags);
  bool below = false;
  for (auto it = mWidgets.rbegin(); it != mWidgets.rend(); ++it) {
    Widget* child = *it;
    int cf = child->mFlagChange.Apply(f);
    if (below && mWidgetManager) cf = mWidgetManager->mBelowModalChange.Apply(cf);
    if ((cf & WIDGET_TAKES_MOUSE) && child->mVisible) {
      const int cx = x - child->mX;
      const int cy = y - child->mY;
      // A child without children of its own has nothing further to find,
      // nor one whose descendants all lie elsewhere.
      if (!child->mWidgets.empty() && child->DescendantBoxHolds(cx, cy))
        if (Widget* hit = child->FindWidgetAt(cx, cy, cf, widgetX, widgetY)) return hit;
      if (child->mMouseVisible && child->GetInnerRect().Contains(x, y) && child->IsPointVisible(cx, cy)) {
        if (widgetX) *widgetX = cx;
        if (widgetY) *widgetY = cy;
        return child;
      }
    }
    // Set after the modal widget has been tested, so only the siblings beneath it get the
    // restricted flags.
    if (mWidgetManager && child == mWidgetManager->mBaseModalWidget) below = true;
  }
  return nullptr;
}

}  // namespace Vireo
