/*
 * Feeds a widget manager mouse, key and focus input and compares the exact sequence of events its
 * widgets receive, then does the same for drawing, with pixel checks on a small in-memory screen.
 * Taking the log also empties it, so an expectation covers just what happened since the last take.
 * Mouse events carry coordinates inside the widget that receives them, which is why one screen
 * point shows up as different numbers for A and B. The drawing tests reuse the input fixture but
 * replace its setup, so their manager starts without widgets.
 */
#include <gtest/gtest.h>

#include "framework/widgets/ButtonWidget.h"
#include "tests/framework/widgets/WidgetTestSupport.h"

namespace Vireo::test {
namespace {

// A spans 10 to 60 and B 100 to 150 across, with a gap between them. The screen point (20, 15) is
// therefore (10, 5) in A, and (120, 15) is (110, 5) in A but (20, 5) in B.
struct InputFixture : ::testing::Test {
  Log log;
  ManagerFixture fx;
  WidgetManager& m = fx.manager;
  LogWidget a{"A", &log, 10, 10, 50, 20};
  LogWidget b{"B", &log, 100, 10, 50, 20};
  void SetUp() override {
    m.AddWidget(&a);
    m.AddWidget(&b);
  }
  void TearDown() override { m.RemoveAllWidgets(); }
  // Swapping hands over the entries and leaves the log empty for the next step.
  Log Take() {
    Log out;
    out.swap(log);
    return out;
  }
};

// While A holds the capture, moves reach it as drags even over B, and B hears nothing. The second
// drag to (110, 5) comes from the move that precedes the release. B is entered once A has had its
// button up.
TEST_F(InputFixture, PressDragOffAndRelease) {
  m.MouseMove(20, 15);
  fx.Press(20, 15);
  m.MouseMove(30, 15);
  m.MouseMove(120, 15);
  fx.Release(120, 15);
  EXPECT_EQ(Take(), (Log{"A enter", "A move 10 5", "A down 10 5 b0 c1", "A drag 20 5", "A drag 110 5", "A leave over=0",
                         "A drag 110 5", "A up 110 5 b0 c1 over=0", "B enter", "B move 20 5"}));
  EXPECT_EQ(m.mOverWidget, &b);
  EXPECT_EQ(m.mLastDownWidget, nullptr);
  EXPECT_EQ(m.mCaptureButtons, 0);
}

// Coming back, A gets the drag first and the enter after it. It stays down all the while, so the
// release ends with over=1.
TEST_F(InputFixture, DraggingBackOverTheCaptureWidgetMakesItTheHoverAgain) {
  fx.Press(20, 15);
  m.MouseMove(120, 15);
  m.MouseMove(25, 15);
  EXPECT_EQ(Take(), (Log{"A enter", "A move 10 5", "A down 10 5 b0 c1", "A drag 110 5", "A leave over=0", "A drag 15 5",
                         "A enter"}));
  EXPECT_TRUE(a.mIsOver);
  EXPECT_TRUE(a.mIsDown);
  fx.Release(25, 15);
  EXPECT_EQ(Take(), (Log{"A drag 15 5", "A up 15 5 b0 c1 over=1"}));
  EXPECT_FALSE(a.mIsDown);
}

// A press that hits no widget still blocks the hover until the button is up, so crossing A and B
// logs nothing.
TEST_F(InputFixture, PressOnEmptySpaceReachesNobodyUntilTheRelease) {
  fx.Press(300, 300);
  m.MouseMove(20, 15);
  m.MouseMove(120, 15);
  EXPECT_EQ(Take(), Log{});
  EXPECT_EQ(m.mOverWidget, nullptr);
  fx.Release(120, 15);
  EXPECT_EQ(Take(), (Log{"B enter", "B move 20 5"}));
}

TEST_F(InputFixture, DoubleClicksAndOtherButtons) {
  m.MouseMove(20, 15);
  Take();
  for (int count : {1, 2, -1, -2, 3}) {
    // A release is never sent as a double click: presses of 2 and -2 end with 1 and -1, which is
    // why their up events show c1.
    const int release = count == 3 ? 3 : count < 0 ? -1 : 1;
    fx.Press(20, 15, count);
    fx.Release(20, 15, release);
  }
  // The move before each release reaches the capture widget as a drag.
  EXPECT_EQ(Take(), (Log{"A down 10 5 b0 c1", "A drag 10 5", "A up 10 5 b0 c1 over=1", "A down 10 5 b0 c2",
                         "A drag 10 5", "A up 10 5 b0 c1 over=1", "A down 10 5 b1 c1", "A drag 10 5",
                         "A up 10 5 b1 c1 over=1", "A down 10 5 b1 c2", "A drag 10 5", "A up 10 5 b1 c1 over=1",
                         "A down 10 5 b2 c1", "A drag 10 5", "A up 10 5 b2 c1 over=1"}));
}

// The widget that took the first button gets the later ones too, wherever the mouse is. B is
// entered and left again but never sees a button.
TEST_F(InputFixture, SecondButtonOverAnotherWidgetGoesToTheCaptureWidget) {
  fx.Press(20, 15);
  Take();
  fx.Press(110, 15, -1);  // right press over B with the left held on A
  EXPECT_EQ(Take(), (Log{"A drag 100 5", "A leave over=0", "B enter", "B move 10 5", "A down 100 5 b1 c1"}));
  // One bit per button: 1 for the left and 2 for the right make 3.
  EXPECT_EQ(m.mCaptureButtons, 3);
  EXPECT_EQ(m.mHeldButtons, 3);
  m.MouseMove(111, 15);  // the next move drops B as the hover
  EXPECT_EQ(Take(), (Log{"B leave over=0", "A drag 101 5"}));
  fx.Release(111, 15, 1);
  // With the left button up, B becomes the hover again although the right one is still held. The
  // next move takes that back.
  EXPECT_EQ(Take(), (Log{"A drag 101 5", "A up 101 5 b0 c1 over=0", "B enter", "B move 11 5"}));
  EXPECT_FALSE(a.mIsDown);           // cleared at the first release
  EXPECT_EQ(m.mLastDownWidget, &a);  // the capture lasts until both are up
  fx.Release(112, 15, -1);
  EXPECT_EQ(Take(), (Log{"B leave over=0", "A drag 102 5", "A up 102 5 b1 c1 over=0", "B enter", "B move 12 5"}));
  EXPECT_EQ(m.mLastDownWidget, nullptr);
  EXPECT_EQ(m.mHeldButtons, 0);
}

TEST_F(InputFixture, ModalDialogPushedAndPopped) {
  a.mWantsFocus = true;
  fx.Press(20, 15);
  EXPECT_EQ(m.mFocusWidget, &a);
  Take();
  LogWidget dialog("D", &log, 200, 200, 100, 100);
  m.AddWidget(&dialog);
  m.AddBaseModal(&dialog);
  // Pushing the modal widget ends A's press for it: A is left, gets a button up without a real
  // release, and loses the focus.
  EXPECT_EQ(Take(), (Log{"A leave over=0", "A up 10 5 b0 c1 over=0", "A lostfocus"}));
  EXPECT_EQ(m.mFocusWidget, nullptr);
  // Below the dialog nothing takes the mouse; the dialog does.
  fx.Release(20, 15);
  fx.Press(21, 15);
  fx.Release(21, 15);
  m.KeyDown(65);
  EXPECT_EQ(Take(), Log{});
  fx.Press(210, 210);
  fx.Release(210, 210);
  // The dialog starts at (200, 200), so the point is (10, 10) inside it.
  EXPECT_EQ(Take(), (Log{"D enter", "D move 10 10", "D down 10 10 b0 c1", "D drag 10 10", "D up 10 10 b0 c1 over=1"}));
  m.KeyUp(65);
  // The order the frame uses: off the manager, then off the modal stack.
  m.RemoveWidget(&dialog);
  m.RemoveBaseModal(&dialog);
  EXPECT_EQ(Take(), (Log{"D leave over=0", "A gotfocus"}));
  // The focus returns to the widget that had it when the dialog was pushed.
  EXPECT_EQ(m.mFocusWidget, &a);
  EXPECT_EQ(m.mBaseModalWidget, nullptr);
  EXPECT_TRUE(m.mModalLayers.empty());
}

TEST_F(InputFixture, TwoModalDialogsLowerOneRemovedFirst) {
  a.mWantsFocus = true;
  fx.Press(20, 15);
  fx.Release(20, 15);
  LogWidget lower("L", &log, 200, 200, 50, 50), upper("U", &log, 300, 300, 50, 50);
  m.AddWidget(&lower);
  m.AddBaseModal(&lower);
  m.AddWidget(&upper);
  m.AddBaseModal(&upper);
  // The two dialogs are stacked, and the upper one's record names the lower as the modal widget to
  // return to.
  ASSERT_EQ(m.mModalLayers.size(), 2u);
  m.RemoveWidget(&lower);
  m.RemoveBaseModal(&lower);  // not on top: nothing changes
  EXPECT_EQ(m.mBaseModalWidget, &upper);
  EXPECT_EQ(m.mModalLayers.size(), 2u);
  EXPECT_EQ(m.mModalLayers.back().prevBaseModalWidget, nullptr);  // lower left the manager
  Take();
  m.RemoveWidget(&upper);
  m.RemoveBaseModal(&upper);  // unwinds past the lower one's record
  EXPECT_TRUE(m.mModalLayers.empty());
  EXPECT_EQ(m.mBaseModalWidget, nullptr);
  // The focus goes back past both dialogs to the widget that had it before the first one.
  EXPECT_EQ(m.mFocusWidget, &a);
  EXPECT_EQ(Take(), (Log{"A gotfocus"}));
}

TEST_F(InputFixture, WindowFocusLostWhileKeysAreHeld) {
  m.SetFocus(&a);
  m.KeyDown(16);
  m.KeyDown(65);
  m.KeyDown(300);  // outside the table: passed on, not recorded
  // Recorded keys are released before the focus goes, so A does not keep them as held. Key 300 was
  // not recorded and gets no key up.
  m.LostFocus();
  EXPECT_FALSE(m.mKeyDown[16] || m.mKeyDown[65]);
  m.GotFocus();
  EXPECT_EQ(Take(), (Log{"A gotfocus", "A keydown 16", "A keydown 65", "A keydown 300", "A keyup 16", "A keyup 65",
                         "A lostfocus", "A gotfocus"}));
  // Choosing a focus widget while the window lacks the focus: the old one is
  // told it lost it (again); the new one hears of it when the window comes back.
  m.LostFocus();
  m.SetFocus(&b);
  EXPECT_EQ(Take(), (Log{"A lostfocus", "A lostfocus"}));
  m.GotFocus();
  EXPECT_EQ(Take(), (Log{"B gotfocus"}));
}

// Key 17 is Ctrl and 9 is Tab. While Ctrl is held, the tab character goes to the default tab
// widget instead of the focus widget, while other characters such as x still go to the focus.
TEST_F(InputFixture, CtrlTab) {
  m.SetFocus(&a);
  LogWidget tabTarget("T", &log, 400, 400, 5, 5);
  m.KeyDown(17);
  m.KeyDown(9);
  m.KeyChar(L'\t');  // no default tab widget: nowhere
  m.mDefaultTabWidget = &tabTarget;
  m.KeyChar(L'\t');
  m.KeyChar(L'x');
  m.KeyUp(9);  // goes nowhere while Ctrl is held
  m.KeyUp(17);
  m.KeyChar(L'\t');
  // The mouse has not moved in this test, so the wheel event follows the focus and not a hover.
  m.MouseWheel(-2);
  EXPECT_EQ(Take(), (Log{"A gotfocus", "A keydown 17", "A keydown 9", "T char 9", "A char 120", "A keyup 17",
                         "A char 9", "A wheel -2"}));
}

TEST_F(InputFixture, TabMovesTheFocusAlongTheTabOrder) {
  a.mTabNext = &b;
  b.mTabPrev = &a;
  m.SetFocus(&a);
  m.KeyDown(9);
  EXPECT_EQ(m.mFocusWidget, &b);
  // With Shift (16) held, Tab follows mTabPrev instead of mTabNext.
  m.KeyDown(16);
  m.KeyDown(9);
  EXPECT_EQ(m.mFocusWidget, &a);
  m.KeyDown(9);  // Shift held, no tabPrev: the focus stays
  EXPECT_EQ(m.mFocusWidget, &a);
}

// Disabling a widget in the middle of a press must end the press: A is left first and then gets
// one button up for each button held.
TEST_F(InputFixture, DisablingTheCaptureWidgetAndEnablingUnderARestingMouse) {
  fx.Press(20, 15);
  fx.Press(20, 15, -1);
  Take();
  a.SetDisabled(true);
  EXPECT_EQ(Take(), (Log{"A leave over=0", "A up 10 5 b0 c1 over=0", "A up 10 5 b1 c1 over=0"}));
  EXPECT_EQ(m.mLastDownWidget, nullptr);
  // The buttons were already reported as up, so the real releases add nothing.
  fx.Release(20, 15);
  fx.Release(20, 15, -1);
  m.MouseMove(21, 16);
  EXPECT_EQ(Take(), Log{});  // disabled: nothing, and it hides what is under it
  // Enabling checks the hover again at the last mouse position, (21, 16), so A is entered without
  // a new mouse event.
  a.SetDisabled(false);
  EXPECT_EQ(Take(), (Log{"A enter", "A move 11 6"}));
}

TEST_F(InputFixture, MouseExitAndReleaseCapture) {
  fx.Press(20, 15);
  fx.Press(20, 15, 3);
  Take();
  m.ReleaseMouseCapture();
  // A is still under the mouse, so both ups say over=1 and no leave is sent until the mouse exits.
  EXPECT_EQ(Take(), (Log{"A up 10 5 b0 c1 over=1", "A up 10 5 b2 c1 over=1"}));
  m.MouseExit(-1, -1);
  EXPECT_FALSE(m.mMouseInside);
  EXPECT_EQ(Take(), (Log{"A leave over=0"}));
  // Bit 1 for the first button and bit 4 for the third make 5.
  EXPECT_EQ(m.mHeldButtons, 5);  // the held bits stay until the releases come
}

// The mouse rests at (20, 15) while the tree changes beneath it. Adding, hiding and moving widgets
// each send the leave and enter events at once, without waiting for the next move.
TEST_F(InputFixture, TreeChangesUnderARestingMouseRecheckTheHover) {
  m.MouseMove(20, 15);
  Take();
  LogWidget cover("C", &log, 0, 0, 100, 100);
  m.AddWidget(&cover);
  EXPECT_EQ(Take(), (Log{"A leave over=0", "C enter", "C move 20 15"}));
  cover.SetVisible(false);
  EXPECT_EQ(Take(), (Log{"C leave over=0", "A enter", "A move 10 5"}));
  a.Move(100, 100);
  // Nothing lies under the mouse now: the cover is hidden and A starts at (100, 100).
  EXPECT_EQ(Take(), (Log{"A leave over=0"}));
  m.RemoveWidget(&cover);
}

TEST(WidgetManagerMapping, ResizeAndRemap) {
  TestApp app;
  WidgetManager m(&app);
  m.Resize(Rect(0, 0, 1024, 768), Rect(0, 0, 800, 600));
  EXPECT_EQ(m.mWidth, 1024);
  EXPECT_EQ(m.mHeight, 768);
  int x = 400, y = 300;
  // Scales from the 800 by 600 rectangle to 1024 by 768: 400 * 1024 / 800 = 512 and 300 * 768 /
  // 600 = 384.
  m.RemapMouse(x, y);
  EXPECT_EQ(x, 512);
  EXPECT_EQ(y, 384);
  m.Resize(Rect(16, 8, 1024, 768), Rect(0, 0, 1024, 768));
  // The origin of the first rectangle counts as a margin on both sides: 1024 + 2 * 16 = 1056 and
  // 768 + 2 * 8 = 784.
  EXPECT_EQ(m.mWidth, 1056);
  EXPECT_EQ(m.mHeight, 784);
  x = 0, y = 0;
  m.RemapMouse(x, y);
  EXPECT_EQ(x, 16);
  EXPECT_EQ(y, 8);
  // A widget at (16, 8) lands on the top left corner of the screen.
  struct Filler : Widget {
    void Draw(Graphics* g) override {
      g->SetColor(Color::White);
      g->FillRect(0, 0, mWidth, mHeight);
    }
  } filler;
  filler.Resize(16, 8, 4, 4);
  MemoryImage screen;
  MakeCanvas(screen, 8, 8);
  m.mScreenImage = &screen;
  m.AddWidget(&filler);
  EXPECT_TRUE(m.DrawScreen());
  EXPECT_EQ(Pixel(screen, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(screen, 3, 3), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(screen, 4, 4), 0xFF000000u);
  m.RemoveWidget(&filler);
}

// The drawing pass: dirty top-level widgets with their overlaps, overlays by priority.
struct DrawFixture : InputFixture {
  MemoryImage screen;
  // Does not call the base SetUp, so A and B stay out of the manager and neither draws nor logs
  // here.
  void SetUp() override {
    MakeCanvas(screen, 64, 64);
    m.mScreenImage = &screen;
  }
};

// Asks for one overlay for each entry of queue while it is being drawn, so a test can choose the
// priorities and their order.
struct OverlayWidget : LogWidget {
  std::vector<int> queue;
  using LogWidget::LogWidget;
  void Draw(Graphics* g) override {
    LogWidget::Draw(g);
    for (int p : queue) QueueOverlay(p);
  }
};

TEST_F(DrawFixture, OnlyDirtyWidgetsAndWhatOverlapsThemAreDrawn) {
  LogWidget bottom("bottom", &log, 0, 0, 40, 40), top("top", &log, 20, 20, 40, 40), away("away", &log, 100, 100, 5, 5);
  LogWidget child("child", &log, 1, 1, 5, 5), hidden("hidden", &log, 1, 1, 5, 5);
  hidden.mVisible = false;
  bottom.AddWidget(&child);
  bottom.AddWidget(&hidden);
  for (LogWidget* w : {&bottom, &top, &away}) m.AddWidget(w);
  EXPECT_TRUE(m.DrawScreen());
  Take();
  EXPECT_FALSE(m.DrawScreen());  // nothing dirty: nothing drawn
  // The lock is tried on each call, even when nothing is dirty.
  EXPECT_EQ(fx.app.mLocks, 2);
  EXPECT_EQ(fx.app.mUnlocks, 0);  // the lock failed: no unlock
  bottom.MarkDirty();
  EXPECT_TRUE(m.DrawScreen());
  // bottom brings in top, which overlaps it from 20 to 40. away is clean and child is drawn with
  // its parent, while hidden is skipped.
  EXPECT_EQ(Take(), (Log{"bottom draw", "child draw", "top draw"}));
  child.MarkDirty();  // reaches the top-level widget
  fx.app.mLockResult = true;
  EXPECT_TRUE(m.DrawScreen());
  EXPECT_EQ(Take(), (Log{"bottom draw", "child draw", "top draw"}));
  EXPECT_EQ(fx.app.mUnlocks, 1);
  m.RemoveAllWidgets();
  bottom.RemoveAllWidgets();
}

TEST_F(DrawFixture, ChildrenAreClippedToTheirRectangleAndStartFromTheParentsState) {
  struct Spiller : Widget {
    Color color;
    // Starting at -100, the fill runs past the rectangle on all sides, so the clip alone decides
    // where the colour ends.
    int from = -100;
    void Draw(Graphics* g) override {
      g->SetColor(color);
      g->FillRect(from, from, 300, 300);
      g->Translate(30, 30);  // must not leak into the children
    }
  };
  Spiller parent, child, unclipped;
  parent.color = Color(0, 0, 255);
  child.color = Color(255, 0, 0);
  unclipped.color = Color(0, 255, 0);
  parent.Resize(10, 10, 20, 20);
  child.Resize(2, 2, 4, 4);
  unclipped.Resize(10, 10, 4, 4);
  unclipped.mClips = false;  // spills over its rectangle, still inside the parent's
  // Starts the fill at the widget's own corner, so it spills right and down only. Otherwise it
  // would also paint over the child and the blue pixels checked above it.
  unclipped.from = 0;
  parent.AddWidget(&child);
  parent.AddWidget(&unclipped);
  m.AddWidget(&parent);
  m.DrawScreen();
  EXPECT_EQ(Pixel(screen, 9, 9), 0xFF000000u);
  EXPECT_EQ(Pixel(screen, 10, 10), 0xFF0000FFu);
  EXPECT_EQ(Pixel(screen, 11, 11), 0xFF0000FFu);
  EXPECT_EQ(Pixel(screen, 12, 12), 0xFFFF0000u);
  EXPECT_EQ(Pixel(screen, 15, 15), 0xFFFF0000u);
  EXPECT_EQ(Pixel(screen, 16, 16), 0xFF0000FFu);
  EXPECT_EQ(Pixel(screen, 20, 20), 0xFF00FF00u);
  // The rectangle of unclipped ends at 24, but its colour goes on to the parent's edge at 30.
  EXPECT_EQ(Pixel(screen, 29, 29), 0xFF00FF00u);
  EXPECT_EQ(Pixel(screen, 30, 30), 0xFF000000u);
  m.RemoveWidget(&parent);
  parent.RemoveAllWidgets();
}

TEST_F(DrawFixture, OverlaysDrawInPriorityOrder) {
  OverlayWidget low("low", &log, 0, 0, 10, 10);
  low.queue = {5, 1, 5};
  m.AddWidget(&low);
  m.DrawScreen();
  // Requests made as 5, 1, 5 are drawn in ascending order, and the repeated 5 is drawn twice.
  EXPECT_EQ(Take(), (Log{"low draw", "low overlay 1", "low overlay 5", "low overlay 5"}));
  LogWidget mid("mid", &log, 30, 30, 10, 10);
  mid.mPriority = 3;
  m.AddWidget(&mid);
  low.MarkDirty();
  m.DrawScreen();
  // mid has priority 3, so the overlay with 1 comes before it and those with 5 wait until it is
  // drawn.
  EXPECT_EQ(Take(), (Log{"low draw", "low overlay 1", "mid draw", "low overlay 5", "low overlay 5"}));
  // The pass must leave no overlay state behind, or the next one would start with old requests or
  // a stale graphics pointer.
  EXPECT_EQ(m.mMinOverlayPriority, WidgetManager::kNoPriority);
  EXPECT_TRUE(m.mDeferredOverlays.empty());
  EXPECT_EQ(m.mCurrentGraphics, nullptr);
  m.RemoveAllWidgets();
}

TEST_F(DrawFixture, OverlaysAreDrawnAtTheWidgetsScreenPosition) {
  struct Marker : OverlayWidget {
    using OverlayWidget::OverlayWidget;
    void DrawOverlay(Graphics* g, int) override {
      g->SetColor(Color(255, 0, 0));
      g->FillRect(0, 0, 2, 2);
    }
  } marker("m", &log, 10, 12, 4, 4);
  marker.queue = {0};
  m.AddWidget(&marker);
  m.DrawScreen();
  EXPECT_EQ(Pixel(screen, 10, 12), 0xFFFF0000u);
  // The mark is 2 by 2 from (10, 12), so it covers x = 10 and 11 and stops short of 12.
  EXPECT_EQ(Pixel(screen, 12, 12), 0xFF000000u);
  m.RemoveAllWidgets();
}

TEST_F(DrawFixture, OverlayQueuedByAnOverlayIsDrawnInALaterPass) {
  struct Chain : LogWidget {
    using LogWidget::LogWidget;
    void Draw(Graphics* g) override { QueueOverlay(2); }
    void DrawOverlay(Graphics*, int priority) override {
      Add(Fmt("overlay %d", priority));
      // Asks for a later priority while overlays are already being drawn. The condition keeps the
      // overlay with priority 4 from asking again.
      if (priority == 2) QueueOverlay(4);
    }
  } chain("c", &log, 0, 0, 4, 4);
  m.AddWidget(&chain);
  m.DrawScreen();
  EXPECT_EQ(Take(), (Log{"c overlay 2", "c overlay 4"}));
  m.RemoveAllWidgets();
}

}  // namespace
}  // namespace Vireo::test
