/*
 * Builds small widget trees and compares stacking order, update log, hit result or dirty marks
 * with exact expected values after changes to the tree. The test widgets write their events to a
 * log shared through a pointer, so the fixtures declare that log ahead of the widgets and it
 * outlives them. The fixtures build on each other: a bare container for stacking, a manager for
 * the walks and hit tests, and a prepared set of overlapping widgets for dirty marking. Widgets
 * mostly live on the stack or in a fixture, so tests detach them before they go out of scope. The
 * last tests use a lone widget for its colour, click and text helpers.
 */
#include <gtest/gtest.h>

#include "tests/framework/graphics/RecordingImage.h"
#include "tests/framework/widgets/WidgetTestSupport.h"

namespace Vireo::test {
namespace {

// Joins the names from the bottom of the stack to the top. The cast is unchecked, so the container
// may hold nothing but LogWidget objects.
std::string Order(WidgetContainer& c) {
  std::string s;
  for (Widget* w : c.mWidgets) s += static_cast<LogWidget*>(w)->mName;
  return s;
}

// Starts from the stack A, B, C, where C has z-order 5 and the others keep the default. The
// z-order of c is set before it is added because its place is chosen at insertion. d stays outside
// so that a test can add it or use it as a widget that is not a child.
struct ZOrderFixture : ::testing::Test {
  Log log;
  WidgetContainer parent;
  LogWidget a{"A", &log}, b{"B", &log}, c{"C", &log}, d{"D", &log};
  void SetUp() override {
    c.mZOrder = 5;
    parent.AddWidget(&a);
    parent.AddWidget(&b);
    parent.AddWidget(&c);
  }
};

TEST_F(ZOrderFixture, EqualZOrderStacksByHowItIsInserted) {
  parent.AddWidget(&d);
  // D shares the z-order of A and B, so it goes above both, yet stays below C with its z-order of
  // 5.
  EXPECT_EQ(Order(parent), "ABDC");
  parent.BringToBack(&d);
  EXPECT_EQ(Order(parent), "DABC");
  parent.BringToFront(&d);
  EXPECT_EQ(Order(parent), "ABDC");  // never above the z-order 5 child
  parent.PlaceBehind(&d, &a);
  EXPECT_EQ(Order(parent), "DABC");
  parent.PlaceInFront(&d, &a);
  EXPECT_EQ(Order(parent), "ADBC");
  // A reference with a larger z-order: z-order wins over the reference.
  parent.PlaceInFront(&a, &c);
  // A cannot pass C, so it stops at the highest place its own z-order allows, just above B.
  EXPECT_EQ(Order(parent), "DBAC");
  // A reference that is not a child counts as the end.
  LogWidget stranger("X", &log);
  parent.PlaceBehind(&d, &stranger);
  // Counting from the end puts D above its equals B and A, while C still stays on top.
  EXPECT_EQ(Order(parent), "BADC");
  parent.AddWidget(&d);  // already a child: nothing
  EXPECT_EQ(parent.mWidgets.size(), 4u);
}

// The iterator given to InsertByZOrder is just a starting point: the widget moves down or up from
// there until the z-orders ascend.
TEST_F(ZOrderFixture, InsertionKeepsAscendingZOrderFromAnyStart) {
  d.mZOrder = 3;
  parent.AddWidget(&d);
  EXPECT_EQ(Order(parent), "ABDC");
  LogWidget e("E", &log);
  e.mZOrder = -1;
  // Starting at the end, E with z-order -1 has to travel down past all four children.
  parent.InsertByZOrder(parent.mWidgets.end(), &e);
  EXPECT_EQ(Order(parent), "EABDC");
  LogWidget f("F", &log);
  f.mZOrder = 9;
  // Starting at the beginning, F with z-order 9 has to travel up past everything, including C with
  // 5.
  parent.InsertByZOrder(parent.mWidgets.begin(), &f);
  EXPECT_EQ(Order(parent), "EABDCF");
  // e and f are locals that die before the fixture's parent, so the list is emptied here to leave
  // no pointers to them behind.
  parent.mWidgets.clear();
}

TEST_F(ZOrderFixture, RestackingMarksNothingAndTellsTheWidget) {
  struct Counting : LogWidget {
    using LogWidget::LogWidget;
    int changes = 0;
    void StackingOrderChanged() override { ++changes; }
  } e("E", &log);
  parent.AddWidget(&e);
  // Adding the widgets may have marked them, so the marks are cleared to make sure that a mark
  // seen later comes from the restacking.
  a.mDirty = b.mDirty = c.mDirty = e.mDirty = parent.mDirty = false;
  parent.BringToBack(&e);
  EXPECT_EQ(e.changes, 1);
  EXPECT_FALSE(e.mDirty || a.mDirty || parent.mDirty);
  parent.BringToBack(&d);  // not a child
  EXPECT_EQ(Order(parent), "EABC");
}

// The answer is true when the first argument is met before the second in a walk that takes a
// parent before its children and siblings from the bottom up. Here that walk is A, its child, B,
// C.
TEST_F(ZOrderFixture, IsBelowFollowsDrawingOrderDepthFirst) {
  LogWidget child("c", &log);
  a.AddWidget(&child);
  EXPECT_TRUE(parent.IsBelow(&a, &child));
  EXPECT_TRUE(parent.IsBelow(&child, &b));
  EXPECT_FALSE(parent.IsBelow(&c, &b));
  EXPECT_FALSE(parent.IsBelow(&d, &a));  // b met first
  EXPECT_TRUE(parent.IsBelow(&a, &d));   // a met, d never
  LogWidget x("X", &log), y("Y", &log);
  EXPECT_FALSE(parent.IsBelow(&x, &y));  // neither met
  a.RemoveWidget(&child);
}

// A tree in a manager: the update walk, removal while walking, the hit test.
struct TreeFixture : ::testing::Test {
  Log log;
  ManagerFixture fx;
  WidgetManager& m = fx.manager;
};

TEST_F(TreeFixture, UpdateWalkRunsParentsFirstAndSiblingsBottomToTop) {
  LogWidget a("A", &log), b("B", &log), a1("a1", &log), a2("a2", &log);
  // The lambda captures w by value because it runs long after the loop variable is gone.
  for (LogWidget* w : {&a, &b, &a1, &a2}) w->mOnUpdate = [w] { w->Add("update"); };
  a.AddWidget(&a1);
  a.AddWidget(&a2);
  m.AddWidget(&a);
  m.AddWidget(&b);
  log.clear();
  m.UpdateFrame();
  EXPECT_EQ(log, (Log{"A update", "a1 update", "a2 update", "B update"}));
  // Not in the manager: the walk does not update it.
  m.RemoveWidget(&b);
  log.clear();
  m.UpdateFrame();
  EXPECT_EQ(log, (Log{"A update", "a1 update", "a2 update"}));
  m.RemoveWidget(&a);
}

// Runs each removal from inside B's update, while the walk is in the middle of the sibling list.
// Widgets still waiting must get their turn, and none may get two.
TEST_F(TreeFixture, SiblingsAreUpdatedExactlyOnceWhenOneRemovesItselfOrOthers) {
  struct Case {
    const char* name;
    // The vector comes by reference so that an action which deletes a widget can also null its
    // slot.
    std::function<void(WidgetContainer&, std::vector<LogWidget*>&)> action;  // run in B's update
    // A count of -1 stands for a widget that was deleted, whose counter can no longer be read.
    std::vector<int> updates;                                                // A B C D after one pass
  };
  const std::vector<Case> cases = {
      {"removes itself", [](WidgetContainer& p, auto& w) { p.RemoveWidget(w[1]); }, {1, 1, 1, 1}},
      {"removes the next sibling", [](WidgetContainer& p, auto& w) { p.RemoveWidget(w[2]); }, {1, 1, 0, 1}},
      {"removes the one before", [](WidgetContainer& p, auto& w) { p.RemoveWidget(w[0]); }, {1, 1, 1, 1}},
      {"removes itself and goes on top",
       [](WidgetContainer& p, auto& w) {
         // Added again, B lands above D, ahead of the walk's position. Its expected count of 1
         // means the walk must not update it again in the same pass.
         p.RemoveWidget(w[1]);
         p.AddWidget(w[1]);
       },
       {1, 1, 1, 1}},
      {"removes every sibling", [](WidgetContainer& p, auto&) { p.RemoveAllWidgets(); }, {1, 1, 0, 0}},
      {"is deleted by its owner",
       [](WidgetContainer&, auto& w) {
         delete w[1];
         w[1] = nullptr;
       },
       {1, -1, 1, 1}},
  };
  for (const Case& c : cases) {
    // Repeats the case one level down, so that removal is tried both in the manager's own list and
    // in that of an ordinary widget.
    for (bool nested : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (nested ? " (nested)" : ""));
      LogWidget holder("H", &log);
      WidgetContainer& parent = nested ? static_cast<WidgetContainer&>(holder) : m;
      if (nested) m.AddWidget(&holder);
      std::vector<LogWidget*> w;
      for (const char* name : {"A", "B", "C", "D"}) w.push_back(new LogWidget(name, &log));
      for (LogWidget* x : w) parent.AddWidget(x);
      // Captures by reference, so the action acts on the live vector. The hook is cleared before
      // the second pass, otherwise B would repeat the removal there.
      w[1]->mOnUpdate = [&] { c.action(parent, w); };
      const std::vector<LogWidget*> all = w;
      m.UpdateFrame();
      for (int i = 0; i < 4; ++i) {
        if (c.updates[i] < 0) {
          EXPECT_EQ(w[i], nullptr);
          continue;
        }
        EXPECT_EQ(w[i]->mUpdates, c.updates[i]) << w[i]->mName;
      }
      // The next pass updates whoever is still in the tree once more.
      for (LogWidget* x : w)
        if (x) x->mOnUpdate = nullptr;
      m.UpdateFrame();
      for (int i = 0; i < 4; ++i)
        if (w[i]) {
          // A widget without a parent keeps its old count. When B removed itself, B stays at 1
          // while A, C and D reach 2.
          EXPECT_EQ(w[i]->mUpdates, c.updates[i] + (w[i]->mParent ? 1 : 0)) << w[i]->mName;
        }
      // The widgets are on the heap and may be in the tree or out of it by now, so each survivor
      // is detached from its current parent, if it has one, before it is deleted.
      for (LogWidget* x : w) {
        if (!x) continue;
        if (x->mParent) x->mParent->RemoveWidget(x);
        delete x;
      }
      if (nested) m.RemoveWidget(&holder);
    }
  }
}

TEST_F(TreeFixture, WalkFlagsSwitchAtTheModalWidgetAndComeBackAfterEachNode) {
  struct FlagWidget : LogWidget {
    using LogWidget::LogWidget;
    int seenOver = -1;
    // Records the flag on entry, before the base class walks on, to show what the walk passed to
    // this very node.
    void UpdateTree(WalkFlags* f) override {
      seenOver = f->isOver;
      LogWidget::UpdateTree(f);
    }
  };
  FlagWidget below("below", &log), modal("modal", &log), above("above", &log);
  below.mFlagChange = FlagChange{0, WIDGET_UPDATES};  // no update for it or its subtree
  LogWidget inner("inner", &log);
  below.AddWidget(&inner);
  m.AddWidget(&below);
  m.AddWidget(&modal);
  m.AddWidget(&above);
  // The change passed with the modal widget is empty, so the missing updates of below and inner
  // come from the flag change of below itself.
  m.AddBaseModal(&modal, FlagChange{0, 0});
  m.UpdateFrame();
  EXPECT_EQ(below.seenOver, 0);
  // The switch happens before the modal widget is visited, so it already counts as over.
  EXPECT_EQ(modal.seenOver, 1);
  EXPECT_EQ(above.seenOver, 1);
  EXPECT_EQ(below.mUpdates, 0);
  EXPECT_EQ(inner.mUpdates, 0);
  EXPECT_EQ(modal.mUpdates, 1);
  // The flag that below took away is back for its later siblings.
  EXPECT_EQ(above.mUpdates, 1);
  m.RemoveBaseModal(&modal);
  m.RemoveAllWidgets();
}

TEST_F(TreeFixture, HitTestFindsChildrenFirstAndHonoursInsetsVisibilityAndModal) {
  struct Holey : LogWidget {
    using LogWidget::LogWidget;
    // The left five columns are a hole, in the widget's own coordinates: at manager x = 2 the
    // point falls through, at x = 8 it hits.
    bool IsPointVisible(int x, int) override { return x >= 5; }
  };
  LogWidget base("base", &log, 0, 0, 200, 200);
  LogWidget panel("panel", &log, 50, 50, 20, 20);
  LogWidget grandchild("grandchild", &log, 100, 0, 10, 10);  // outside the panel's rectangle
  Holey holey("holey", &log, 0, 100, 20, 20);
  panel.AddWidget(&grandchild);
  base.AddWidget(&panel);
  m.AddWidget(&base);
  m.AddWidget(&holey);
  int wx = -1, wy = -1;
  // The grandchild starts at 50 + 100 = 150 across and 50 + 0 = 50 down, so the point (155, 52) is
  // (5, 2) inside it. It is found although it lies outside its parent's rectangle.
  EXPECT_EQ(m.GetWidgetAt(155, 52, &wx, &wy), &grandchild);
  EXPECT_EQ(wx, 5);
  EXPECT_EQ(wy, 2);
  EXPECT_EQ(m.GetWidgetAt(60, 60, nullptr, nullptr), &panel);
  EXPECT_EQ(m.GetWidgetAt(2, 105, nullptr, nullptr), &base);  // the hole lets the hit through
  EXPECT_EQ(m.GetWidgetAt(8, 105, nullptr, nullptr), &holey);
  panel.mInsets = Insets{5, 5, 0, 0};
  // With insets of 5 at the left and top, the panel's hit area starts at (55, 55), so this point
  // falls through to base.
  EXPECT_EQ(m.GetWidgetAt(52, 52, nullptr, nullptr), &base);
  panel.mMouseVisible = false;
  EXPECT_EQ(m.GetWidgetAt(60, 60, nullptr, nullptr), &base);
  EXPECT_EQ(m.GetWidgetAt(155, 52, nullptr, nullptr), &grandchild);  // children still hit
  panel.SetVisible(false);
  // Unlike mMouseVisible, hiding the panel takes its children out of the hit test too.
  EXPECT_EQ(m.GetWidgetAt(155, 52, nullptr, nullptr), &base);
  panel.SetVisible(true);
  // A modal widget: what lies under it is not hit even where nothing covers it.
  LogWidget modal("modal", &log, 300, 300, 50, 50);
  LogWidget top("top", &log, 400, 400, 10, 10);
  m.AddWidget(&modal);
  m.AddWidget(&top);
  m.AddBaseModal(&modal);
  EXPECT_EQ(m.GetWidgetAt(60, 60, nullptr, nullptr), nullptr);
  EXPECT_EQ(m.GetWidgetAt(310, 310, nullptr, nullptr), &modal);
  EXPECT_EQ(m.GetWidgetAt(405, 405, nullptr, nullptr), &top);
  m.RemoveBaseModal(&modal);
  EXPECT_EQ(m.GetWidgetAt(60, 60, nullptr, nullptr), &base);
  // A disabled widget hides what is under it and gets nothing itself.
  holey.SetDisabled(true);
  EXPECT_EQ(m.GetAnyWidgetAt(8, 105, nullptr, nullptr), &holey);
  EXPECT_EQ(m.GetWidgetAt(8, 105, nullptr, nullptr), nullptr);
  m.RemoveAllWidgets();
  panel.RemoveAllWidgets();
  base.RemoveAllWidgets();
}

// Dirty marking at the root: overlapping top-level widgets redraw together.
struct DirtyFixture : TreeFixture {
  LogWidget back{"back", &log, 0, 0, 100, 100};      // opaque, covers everything below
  LogWidget middle{"middle", &log, 20, 20, 30, 30};  // opaque, partial
  LogWidget glass{"glass", &log, 25, 25, 10, 10};    // not covering its area
  LogWidget over{"over", &log, 30, 30, 50, 50};      // above, overlaps glass
  LogWidget away{"away", &log, 300, 300, 10, 10};    // overlaps nothing
  void SetUp() override {
    glass.mHasAlpha = true;
    for (LogWidget* w : {&back, &middle, &glass, &over, &away}) m.AddWidget(w);
    // Starts the tests without marks, whatever adding the widgets has set.
    Clear();
  }
  void TearDown() override { m.RemoveAllWidgets(); }
  void Clear() {
    for (Widget* w : m.mWidgets) w->mDirty = false;
  }
  // Lists the marked widgets from bottom to top, each name followed by a space, so the order in
  // which they were marked does not show.
  std::string Dirty() {
    std::string s;
    for (Widget* w : m.mWidgets)
      if (w->mDirty) s += static_cast<LogWidget*>(w)->mName + " ";
    return s;
  }
};

TEST_F(DirtyFixture, OpaqueWidgetPullsInTheOverlappingWidgetsAboveIt) {
  middle.MarkDirty();
  EXPECT_EQ(Dirty(), "middle glass over ");  // glass pulls in what lies under it too: nothing new
  Clear();
  back.MarkDirty();
  EXPECT_EQ(Dirty(), "back middle glass over ");
  Clear();
  away.MarkDirty();
  EXPECT_EQ(Dirty(), "away ");
  Clear();
  // over spans 30 to 80 and middle only 20 to 50, so middle does not cover it. The search goes on
  // down to back, which spans 0 to 100.
  over.SetVisible(false);  // hidden: redraw what was under it, down to the first cover
  EXPECT_EQ(Dirty(), "back middle glass over ");
  Clear();
  middle.MarkDirty();
  EXPECT_EQ(Dirty(), "middle glass ");  // an invisible widget is skipped
  over.SetVisible(true);
}

TEST_F(DirtyFixture, AlphaWidgetPullsInWidgetsBelowDownToTheFirstOpaqueCover) {
  glass.MarkDirty();
  EXPECT_EQ(Dirty(), "middle glass over ");  // middle covers glass whole: the search stops there
  Clear();
  // Moved: the old area is redrawn deep; the new one only gets the plain mark,
  // which the widget already has.
  glass.Move(15, 15);
  EXPECT_EQ(Dirty(), "middle glass over ");
  Clear();
  // glass now spans 15 to 25 and sticks out of middle, which starts at 20. It no longer touches
  // over, which is marked because it overlaps middle.
  glass.MarkDirty();  // middle no longer covers it; back does
  EXPECT_EQ(Dirty(), "back middle glass over ");
  Clear();
  middle.mHasTransparencies = true;
  glass.MarkDirtyDeep();
  EXPECT_EQ(Dirty(), "back middle glass over ");
}

TEST_F(DirtyFixture, ResizeToTheSameRectangleMarksNothing) {
  middle.Resize(20, 20, 30, 30);
  EXPECT_EQ(Dirty(), "");
  // One pixel is enough to count as a move. back is marked as well, which a plain MarkDirty on
  // middle does not do, because the area middle left behind must be redrawn.
  middle.Resize(Rect(21, 20, 30, 30));
  EXPECT_EQ(Dirty(), "back middle glass over ");
}

// Setting index 5 in an empty table creates entries 0 to 4 as well. Reading past the end gives
// opaque black or the fallback passed in.
TEST(WidgetBaseTest, ColourTableGrowsWithOpaqueBlack) {
  Widget w;
  w.SetColor(5, Color(1, 2, 3, 4));
  ASSERT_EQ(w.mColors.size(), 6u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w.mColors[i], Color(0, 0, 0, 255));
  EXPECT_EQ(w.GetColor(5), Color(1, 2, 3, 4));
  EXPECT_EQ(w.GetColor(9), Color(0, 0, 0, 255));
  EXPECT_EQ(w.GetColor(9, Color(7, 7, 7)), Color(7, 7, 7));
  const int rows[2][3] = {{10, 20, 30}, {40, 50, 60}};
  // Replaces the whole table, so it shrinks from six entries to two. The rows have no alpha, which
  // becomes 255.
  w.SetColors(rows, 2);
  ASSERT_EQ(w.mColors.size(), 2u);
  EXPECT_EQ(w.mColors[1], Color(40, 50, 60, 255));
}

// The sign and size of the count pick the button: 1 and 2 are single and double clicks of button
// 0, -1 and -2 those of button 1, and 3 is one click of button 2.
TEST(WidgetBaseTest, ClickCountsBecomeButtonAndClicks) {
  Log log;
  LogWidget w("w", &log);
  for (int count : {1, 2, -1, -2, 3}) {
    w.MouseDown(4, 5, count);
    w.MouseUp(4, 5, count);
  }
  EXPECT_EQ(log, (Log{"w down 4 5 b0 c1", "w up 4 5 b0 c1 over=0", "w down 4 5 b0 c2", "w up 4 5 b0 c2 over=0",
                      "w down 4 5 b1 c1", "w up 4 5 b1 c1 over=0", "w down 4 5 b1 c2", "w up 4 5 b1 c2 over=0",
                      "w down 4 5 b2 c1", "w up 4 5 b2 c1 over=0"}));
}

TEST(WidgetBaseTest, CountDigits) {
  Widget w;
  // The minus sign is not counted, so -5 has one digit.
  const std::pair<int, int> cases[] = {{0, 1}, {9, 1}, {10, 2}, {-5, 1}, {99, 2}, {100, 3}, {2147483647, 10}};
  for (auto [n, digits] : cases) EXPECT_EQ(w.CountDigits(n), digits) << n;
}

TEST(WidgetBaseTest, NumberFromStripCutsOneCellPerDigit) {
  Widget w;
  RecordingImage dest(400, 100);
  RecordingImage strip(100, 12);
  strip.mTag = "strip";
  Graphics g(&dest);
  w.DrawNumberFromStrip(&g, 305, 50, 7, &strip, 2);
  // Each digit: the whole strip drawn shifted so that only its cell lies in the clip.
  ASSERT_EQ(dest.mCalls.size(), 3u);
  MemoryImage canvas;
  MakeCanvas(canvas, 120, 20);
  MemoryImage digits;
  // Each cell holds its digit plus one, so that the cell for 0 differs from the black canvas:
  // digit 3 reads as 4 and digit 0 as 1.
  std::vector<std::uint32_t> px(100 * 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 100; ++x) px[y * 100 + x] = 0xFF000000u | static_cast<std::uint32_t>(x / 10 + 1);
  digits.SetBits(px.data(), 100, 12);
  Graphics gc(&canvas);
  // The strip is 100 wide, so a cell is 10. With a spacing of 2 each digit starts 12 pixels after
  // the one before.
  w.DrawNumberFromStrip(&gc, 305, 10, 2, &digits, 2);
  // Cells of 10 pixels at x = 10, 22 and 34 showing digits 3, 0 and 5.
  EXPECT_EQ(Pixel(canvas, 10, 2), 0xFF000004u);
  EXPECT_EQ(Pixel(canvas, 19, 13), 0xFF000004u);
  EXPECT_EQ(Pixel(canvas, 20, 5), 0xFF000000u);  // the spacing stays untouched
  EXPECT_EQ(Pixel(canvas, 22, 5), 0xFF000001u);
  EXPECT_EQ(Pixel(canvas, 34, 5), 0xFF000006u);
  EXPECT_EQ(Pixel(canvas, 44, 5), 0xFF000000u);
  MakeCanvas(canvas, 120, 20);
  // Zero still draws one digit, and nothing follows it at x = 10.
  w.DrawNumberFromStrip(&gc, 0, 0, 0, &digits, 2);
  EXPECT_EQ(Pixel(canvas, 0, 0), 0xFF000001u);
  EXPECT_EQ(Pixel(canvas, 10, 0), 0xFF000000u);
}

TEST(WidgetBaseTest, CenteredLineRectangleCoversTextAndShadow) {
  Widget w;
  w.mWidth = 100;
  FakeFont font(10, 0, nullptr);  // ascent 10, height 14
  Graphics g;
  g.SetFont(&font);
  const Rect plain = w.DrawCenteredLine(&g, 30, L"abcd");
  // Four characters are 24 wide, so the left edge is (100 - 24) / 2 = 38. The top is the baseline
  // 30 less the ascent 10.
  EXPECT_EQ(plain, Rect(38, 20, 24, 14));
  const Rect shadowed = w.DrawCenteredLine(&g, 30, L"abcd", Color::White, Color::Black, Point(-2, 3));
  // The shadow reaches 2 further left and 3 further down: x goes from 38 to 36, the width from 24
  // to 26 and the height from 14 to 17.
  EXPECT_EQ(shadowed, Rect(36, 20, 26, 17));
  EXPECT_EQ(g.GetColor(), Color::White);
}

TEST(WidgetBaseTest, TextHelpersSwitchColourTagsOnForTheCallOnly) {
  Widget w;
  FakeFont font(10, 0, nullptr);
  Graphics g;
  g.SetFont(&font);
  // Starts with the tags off, so a helper that left them on would show up after the call.
  g.mColorTags = false;
  // The result is the width of the text: three characters of 6 pixels.
  EXPECT_EQ(w.WriteString(&g, L"abc", 0, 0, 100, -1, false), 18);
  EXPECT_FALSE(g.mColorTags);
  w.WriteWordWrapped(&g, Rect(0, 0, 100, 0), L"abc", -1, -1);
  EXPECT_FALSE(g.mColorTags);
}

}  // namespace
}  // namespace Vireo::test
