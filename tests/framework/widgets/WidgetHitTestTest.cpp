// The hit test against the plain walk over every child, on seeded random
// trees: overlapping widgets, children outside their parents, empty and
// inset widgets, hidden and mouse-blind ones, holes, z-orders and a modal
// widget, each tree changed between rounds of points (moved by Resize and by
// its fields and MarkDirty, children added, removed, hidden, restacked).
// The widget found and its coordinates must be the plain walk's.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"

namespace Vireo::test {
namespace {

// A widget with a hole: the points in its middle third are not its own.
class HoleWidget : public Widget {
 public:
  bool mHole = false;
  bool IsPointVisible(int x, int y) override {
    return !mHole || x < mWidth / 3 || x >= 2 * mWidth / 3 || y < mHeight / 3 || y >= 2 * mHeight / 3;
  }
};

// The walk as the widget tree defines it, every child visited.
Widget* PlainFind(WidgetContainer* node, WidgetManager* manager, int x, int y, int flags, int* wx, int* wy) {
  const int f = node->mFlagChange.Apply(flags);
  bool below = false;
  for (auto it = node->mWidgets.rbegin(); it != node->mWidgets.rend(); ++it) {
    Widget* child = *it;
    int cf = child->mFlagChange.Apply(f);
    if (below) cf = manager->mBelowModalChange.Apply(cf);
    if ((cf & WIDGET_TAKES_MOUSE) && child->mVisible) {
      const int cx = x - child->mX, cy = y - child->mY;
      if (Widget* hit = PlainFind(child, manager, cx, cy, cf, wx, wy)) return hit;
      if (child->mMouseVisible && child->GetInnerRect().Contains(x, y) && child->IsPointVisible(cx, cy)) {
        *wx = cx;
        *wy = cy;
        return child;
      }
    }
    if (child == manager->mBaseModalWidget) below = true;
  }
  return nullptr;
}

struct Forest {
  std::mt19937 rng;
  WidgetManager manager{nullptr};
  std::vector<std::unique_ptr<HoleWidget>> widgets;

  explicit Forest(unsigned seed) : rng(seed) { manager.Resize(Rect(0, 0, 400, 300), Rect(0, 0, 400, 300)); }
  ~Forest() { manager.RemoveAllWidgets(false, true); }

  int Rand(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
  bool Chance(int percent) { return Rand(100) < percent; }
  HoleWidget* Any() { return widgets[static_cast<std::size_t>(Rand(static_cast<int>(widgets.size())))].get(); }

  void Place(HoleWidget* w) {
    // Sizes down to empty and negative; places partly outside the parent.
    w->Resize(Rand(300) - 60, Rand(220) - 50, Rand(120) - 10, Rand(90) - 10);
  }
  void Make() {
    widgets.push_back(std::make_unique<HoleWidget>());
    HoleWidget* w = widgets.back().get();
    w->mZOrder = Rand(3);
    w->mHole = Chance(25);
    if (Chance(15)) w->mInsets = Insets{Rand(8), Rand(8), Rand(8), Rand(8)};
    Place(w);
    Attach(w);
  }
  void Attach(HoleWidget* w) {
    // Under a widget of the tree that is not inside w, or at the top.
    for (int tries = 0; tries < 4 && widgets.size() > 1; ++tries) {
      HoleWidget* host = Any();
      WidgetContainer* p = host;
      while (p && p != w) p = p->mParent;
      if (!p && host->mWidgetManager && Chance(70)) {
        host->AddWidget(w);
        return;
      }
    }
    manager.AddWidget(w);
  }
  void Change() {
    HoleWidget* w = Any();
    switch (Rand(7)) {
      case 0: Place(w); break;
      case 1:
        // Moved by its fields, then marked, as a widget that sizes itself does.
        w->mX += Rand(80) - 40;
        w->mWidth = Rand(150);
        w->MarkDirty();
        break;
      case 2:
        if (w->mParent) w->mParent->RemoveWidget(w);
        Attach(w);
        break;
      case 3: w->SetVisible(!w->mVisible); break;
      case 4: w->mMouseVisible = !w->mMouseVisible; break;
      case 5:
        if (w->mParent) w->mParent->BringToFront(w);
        break;
      case 6:
        w->mInsets = Insets{Rand(10) - 3, Rand(10) - 3, Rand(10) - 3, Rand(10) - 3};
        w->MarkDirty();
        break;
    }
  }
};

TEST(WidgetHitTest, FindsWhatThePlainWalkFinds) {
  struct Case {
    unsigned seed;
    int widgets;
    bool modal;
  };
  const Case cases[] = {{1, 1, false}, {2, 6, false}, {3, 40, false}, {4, 40, true}, {5, 300, false}, {6, 300, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", " << c.widgets << " widgets");
    Forest forest(c.seed);
    for (int i = 0; i < c.widgets; ++i) forest.Make();
    if (c.modal) forest.manager.mBaseModalWidget = forest.Any();
    int mismatches = 0;
    for (int round = 0; round < 30; ++round) {
      for (int n = 0; n < 150; ++n) {
        const int x = forest.Rand(480) - 40, y = forest.Rand(380) - 40;
        int wx = -1, wy = -1, px = -1, py = -1;
        const int flags = forest.manager.GetWidgetFlags();
        Widget* found = forest.manager.FindWidgetAt(x, y, flags, &wx, &wy);
        Widget* plain = PlainFind(&forest.manager, &forest.manager, x, y, flags, &px, &py);
        if (found != plain || (plain && (wx != px || wy != py))) ++mismatches;
      }
      for (int k = 0; k < 1 + c.widgets / 20; ++k) forest.Change();
    }
    forest.manager.mBaseModalWidget = nullptr;
    EXPECT_EQ(mismatches, 0);
  }
}

}  // namespace
}  // namespace Vireo::test
