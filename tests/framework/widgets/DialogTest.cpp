/*
 * Checks a modal dialog and its buttons through a test application and widget manager: which
 * buttons a mode gives, where they sit, how tall the dialog wants to be, and how it is stacked,
 * dragged, waited on and deleted. Input goes in as presses, releases and moves through the
 * manager, and results are read back from widget fields and from lists the test application
 * records. The drawing cases go round the manager and read single pixels from a memory canvas.
 * Expected numbers are written out by hand from the layout, so a changed margin or font height
 * shows up here as a failed sum.
 */
#include <gtest/gtest.h>

#include "framework/widgets/Dialog.h"
#include "framework/widgets/DialogButton.h"
#include "tests/framework/widgets/WidgetTestSupport.h"

namespace Vireo::test {
namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBackground = 0xFF102030u;

// A nine-slice image: red corners, green edges and a centre of the given colour.
void MakeBox(MemoryImage& image, int cells, std::uint32_t centre, int rowsOfBoxes = 1, std::uint32_t secondCentre = 0) {
  // A box is three cells on a side, so 10 cells give a 30 x 30 image and 3 cells a 9 x 9 one.
  const int n = 3 * cells;
  std::vector<std::uint32_t> px(static_cast<size_t>(n) * n * rowsOfBoxes);
  for (int box = 0; box < rowsOfBoxes; ++box)
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Integer division turns a pixel into its cell, 0 to 2. With 3 cells, x = 5 falls in cell
        // 1, the middle; a pixel is in a corner when neither coordinate is in cell 1.
        const int cx = x / cells, cy = y / cells;
        const bool corner = cx != 1 && cy != 1, middle = cx == 1 && cy == 1;
        px[(box * n + y) * n + x] = corner ? kRed : middle ? (box ? secondCentre : centre) : kGreen;
      }
  image.SetBits(px.data(), n, n * rowsOfBoxes);
}

// Owns the dialogs made through Make and deletes them after the test body. The reference m is
// bound to a member of fx, so fx has to stay declared before it.
struct DialogFixture : ::testing::Test {
  ManagerFixture fx;
  WidgetManager& m = fx.manager;
  std::vector<Dialog*> made;
  // The returned pointer stays owned by the fixture. A test that deletes its dialog itself must
  // use plain new instead, or TearDown would delete it a second time.
  Dialog* Make(int mode, Image* buttonImage = nullptr, const std::wstring& footer = L"F", int id = 5) {
    auto* d = new Dialog(nullptr, buttonImage, id, true, L"H", L"L", footer, mode);
    made.push_back(d);
    return d;
  }
  void TearDown() override {
    for (Dialog* d : made) {
      // Runs for every dialog from Make, also for those never added or already removed by the
      // test, so the manager has to accept removing a widget it does not hold.
      m.RemoveWidget(d);
      delete d;
    }
  }
};

// Mode 1 gives YES and NO, 2 gives OK and CANCEL, 3 a single button labelled with the footer text,
// and 0 none; a button that is not made stays a null pointer.
TEST_F(DialogFixture, ButtonModesAndTheirIds) {
  Dialog* yesNo = Make(1);
  Dialog* okCancel = Make(2);
  Dialog* single = Make(3, nullptr, L"Continue");
  Dialog* none = Make(0);
  EXPECT_EQ(yesNo->mYesButton->mLabel, L"YES");
  EXPECT_EQ(yesNo->mNoButton->mLabel, L"NO");
  EXPECT_EQ(okCancel->mYesButton->mLabel, L"OK");
  EXPECT_EQ(okCancel->mYesButton->mId, 1000);
  EXPECT_EQ(okCancel->mNoButton->mLabel, L"CANCEL");
  EXPECT_EQ(okCancel->mNoButton->mId, 1001);
  EXPECT_EQ(single->mYesButton->mLabel, L"Continue");
  EXPECT_EQ(single->mNoButton, nullptr);
  EXPECT_EQ(none->mYesButton, nullptr);
  EXPECT_EQ(none->mNoButton, nullptr);
  EXPECT_EQ(okCancel->mPriority, 1);
  EXPECT_TRUE(okCancel->mHasAlpha && okCancel->mHasTransparencies);
  EXPECT_TRUE(okCancel->IsModal());
}

TEST_F(DialogFixture, CancelPressedAndReleasedOverIt) {
  Dialog* d = Make(2);
  d->Resize(100, 50, 300, 200);
  m.AddWidget(d);
  m.AddBaseModal(d);
  const Rect cancel = d->mNoButton->GetRect();
  fx.Press(cancel.x + 5, cancel.y + 5);
  EXPECT_EQ(fx.app.mDialogEvents, (std::vector<std::string>{"press 5 1001"}));
  // The press is reported but decides nothing. The result is set by the release over the button,
  // to the button's id.
  EXPECT_EQ(d->mResult, Dialog::kNoResult);
  fx.Release(cancel.x + 5, cancel.y + 5);
  EXPECT_EQ(fx.app.mDialogEvents, (std::vector<std::string>{"press 5 1001", "depress 5 1001"}));
  EXPECT_EQ(d->mResult, 1001);
  // A button of a subclass using the dialog as its listener is ignored.
  d->ButtonDepress(7);
  EXPECT_EQ(d->mResult, 1001);
  m.RemoveWidget(d);
  m.RemoveBaseModal(d);
  // Removing the dialog takes its buttons out of the manager too. The button pointers can still be
  // read because the dialog itself lives until TearDown.
  EXPECT_FALSE(m.HasWidget(d->mYesButton));
  EXPECT_FALSE(m.HasWidget(d->mNoButton));
}

TEST_F(DialogFixture, ButtonGeometry) {
  Dialog* two = Make(2);
  two->Resize(100, 50, 300, 200);
  // There are 24 pixels of margin at the sides and bottom and 8 between the buttons: (300 - 48 -
  // 8) / 2 = 122 wide, x = 100 + 24 = 124, y = 250 - 24 - 24 = 202. The second button starts at
  // 124 + 122 + 8 = 254.
  EXPECT_EQ(two->mYesButton->GetRect(), Rect(124, 202, 122, 24));
  EXPECT_EQ(two->mNoButton->GetRect(), Rect(254, 202, 122, 24));
  two->Move(0, 0);  // the buttons move with it
  EXPECT_EQ(two->mYesButton->GetRect(), Rect(24, 152, 122, 24));
  two->mButtonSidePadding = 10;
  two->mContentInsets = Insets{2, 0, 2, 4};
  two->Resize(0, 0, 300, 201);
  // Insets and side padding narrow the row: (300 - 48 - 4 - 20 - 8) / 2 = 110 wide, starting at 24
  // + 2 + 10 = 36. The bottom inset lifts it to 201 - 24 - 4 - 24 = 149.
  EXPECT_EQ(two->mYesButton->GetRect(), Rect(36, 149, 110, 24));
  EXPECT_EQ(two->mNoButton->GetRect(), Rect(154, 149, 110, 24));
  Dialog* one = Make(3);
  one->Resize(10, 10, 300, 100);
  EXPECT_EQ(one->mYesButton->GetRect(), Rect(34, 62, 252, 24));
  MemoryImage buttonImage;
  MakeBox(buttonImage, 10, kBlue);  // 30 pixels tall
  Dialog* tall = Make(2, &buttonImage);
  tall->Resize(0, 0, 300, 200);
  // The image's height replaces the plain 24, and the bottom margin is kept: 200 - 24 - 30 = 146.
  EXPECT_EQ(tall->mYesButton->GetRect(), Rect(24, 146, 122, 30));
}

// The 48 is the top and bottom margin together. Gaps belong to the parts that are present: a
// footer alone adds no 8 above it, while a button row adds 8 + 24 and another 8 when there is text
// above.
TEST_F(DialogFixture, PreferredHeight) {
  // Header font: height 18, padding 1, spacing 18; lines: one line of 16 - 1.
  struct Case {
    int mode;
    const wchar_t* header;
    const wchar_t* lines;
    const wchar_t* footer;
    int height;
  };
  const Case cases[] = {
      {2, L"H", L"L", L"F", 48 + 17 + 10 + 15 + 8 + 18 + 8 + 8 + 24},
      {3, L"H", L"L", L"F", 48 + 17 + 10 + 15 + 8 + 8 + 24},  // the footer is the button
      {0, L"H", L"L", L"F", 48 + 17 + 10 + 15 + 8 + 18},      // ends with the text
      {0, L"", L"L", L"", 48 + 15},
      {1, L"", L"", L"", 48 + 8 + 24},
      {0, L"", L"", L"F", 48 + 18},
  };
  for (const Case& c : cases) {
    Dialog d(nullptr, nullptr, 1, false, c.header, c.lines, c.footer, c.mode);
    EXPECT_EQ(d.GetPreferredHeight(300), c.height) << c.mode << " " << (c.header[0] != 0);
  }
  EXPECT_EQ(fx.app.mFontRequests.front(), "Arial Unicode MS 14 0");
  EXPECT_EQ(fx.app.mFontRequests[1], "Arial Unicode MS 12 0");
}

TEST_F(DialogFixture, LabelColoursAreEachDialogsOwn) {
  MemoryImage buttonImage;
  MakeBox(buttonImage, 3, kBlue);
  Dialog* plain = Make(2);  // no button image: black labels on the plain face
  EXPECT_EQ(plain->GetColor(3), Color(0, 0, 0));
  EXPECT_EQ(plain->mYesButton->GetColor(0), Color(0, 0, 0));
  EXPECT_EQ(plain->mNoButton->GetColor(1), Color(0, 0, 0));
  Dialog* later = Make(2, &buttonImage);  // not turned black by the dialog before it
  EXPECT_EQ(later->GetColor(3), Color(255, 255, 255));
  EXPECT_EQ(later->mYesButton->GetColor(0), Color(255, 255, 255));
  EXPECT_EQ(later->GetColor(1), Color(255, 255, 0));
  // A colour set on the dialog after construction reaches both buttons: index 3 of the dialog is
  // index 0 of a button, and index 4 is index 1.
  later->SetColor(3, Color(255, 0, 0));
  EXPECT_EQ(later->mYesButton->GetColor(0), Color(255, 0, 0));
  EXPECT_EQ(later->mNoButton->GetColor(0), Color(255, 0, 0));
  later->SetColor(4, Color(0, 255, 0));
  EXPECT_EQ(later->mNoButton->GetColor(1), Color(0, 255, 0));
}

TEST_F(DialogFixture, ButtonsStayJustAboveTheDialogWhenRestacked) {
  Dialog* d = Make(2);
  LogWidget other("W", nullptr, 0, 0, 10, 10);
  m.AddWidget(d);
  m.AddWidget(&other);
  ASSERT_EQ(m.mWidgets, (WidgetContainer::WidgetList{d, d->mYesButton, d->mNoButton, &other}));
  m.BringToFront(d);
  // The list runs from back to front. Both buttons stay directly above the dialog, though their
  // order between themselves has turned round.
  EXPECT_EQ(m.mWidgets, (WidgetContainer::WidgetList{&other, d, d->mNoButton, d->mYesButton}));
  m.BringToBack(d);
  EXPECT_EQ(m.mWidgets.front(), d);
  EXPECT_EQ(*std::next(m.mWidgets.begin()), d->mNoButton);
  // This widget lives on the stack and dies before TearDown runs, so it must leave the manager
  // here.
  m.RemoveWidget(&other);
}

TEST_F(DialogFixture, DraggingIsClampedAndKeepsTheGrabPointInside) {
  Dialog* d = Make(0);
  d->Resize(100, 100, 200, 150);
  m.AddWidget(d);
  fx.Press(110, 110);
  EXPECT_TRUE(d->mDragging);
  EXPECT_EQ(fx.app.mCursors.back(), 2);
  m.MouseMove(-500, 110);
  // The dialog may hang 8 pixels over the edge, so x stops at -8. The grab point, first 110 - 100
  // = 10, becomes 0 - (-8) = 8, with the mouse held to column 0.
  EXPECT_EQ(d->mX, -8);
  EXPECT_EQ(d->mDragMouseX, 8);
  m.MouseMove(0, 110);  // 8 pixels inside the left edge: still no move
  EXPECT_EQ(d->mX, -8);
  m.MouseMove(1, 110);
  EXPECT_EQ(d->mX, -7);
  m.MouseMove(5000, 5000);
  EXPECT_EQ(d->mX, 800 - 200 + 8);
  EXPECT_EQ(d->mY, 600 - 150 + 8);
  // The mouse is held to the last row, 599, and the dialog stops at 600 - 150 + 8 = 458, which
  // leaves the grab point at 599 - 458 = 141.
  EXPECT_EQ(d->mDragMouseY, 150 - 9);
  fx.Release(5000, 5000);
  EXPECT_FALSE(d->mDragging);
  EXPECT_EQ(fx.app.mCursors.back(), 0);
  // A double click does not start a drag.
  const int x = d->mX + 20, y = d->mY + 20;
  fx.Press(x, y);
  fx.Release(x, y);
  fx.Press(x, y, 2);
  EXPECT_FALSE(d->mDragging);
  m.MouseMove(x + 30, y);
  EXPECT_EQ(d->mX, x - 20);
  fx.Release(x + 30, y);
}

TEST_F(DialogFixture, WaitForResultPumpsUntilAButtonIsReleased) {
  Dialog* d = Make(1);
  d->Resize(100, 50, 300, 200);
  m.AddWidget(d);
  int steps = 0;
  // Stands in for the message loop: input arrives while WaitForResult is running, and the third
  // pass presses and releases YES.
  fx.app.mPump = [&] {
    if (++steps == 3) {
      const Rect yes = d->mYesButton->GetRect();
      fx.Press(yes.x + 1, yes.y + 1);
      fx.Release(yes.x + 1, yes.y + 1);
    }
    return true;
  };
  EXPECT_EQ(d->WaitForResult(true), 1000);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(fx.app.mKilled, (std::vector<int>{5}));
  // The application stopping ends the wait without a result.
  Dialog* e = Make(1, nullptr, L"F", 6);
  m.AddWidget(e);
  fx.app.mPump = [] { return false; };
  EXPECT_EQ(e->WaitForResult(false), Dialog::kNoResult);
  // Off the manager: no pumping at all.
  m.RemoveWidget(e);
  steps = 0;
  // The bound of 100 ends a loop that pumps by mistake, so the case fails instead of hanging.
  fx.app.mPump = [&] { return ++steps < 100; };
  EXPECT_EQ(e->WaitForResult(false), Dialog::kNoResult);
  EXPECT_EQ(steps, 0);
}

TEST_F(DialogFixture, WaitForResultSurvivesTheDialogBeingDeletedInThePump) {
  auto* d = new Dialog(nullptr, nullptr, 9, true, L"H", L"L", L"F", 1);
  m.AddWidget(d);
  m.AddBaseModal(d);
  // The pump keeps returning true, so it must be the deletion that ends the wait. After the pump
  // returns, the method may not touch its own object, nor pump again, since a second pass would
  // delete the dialog twice.
  fx.app.mPump = [&] {
    m.RemoveWidget(d);
    m.RemoveBaseModal(d);
    delete d;  // another part of the program killed it and the deletion ran
    return true;
  };
  EXPECT_EQ(d->WaitForResult(true), Dialog::kNoResult);
  EXPECT_TRUE(fx.app.mKilled.empty());
  EXPECT_TRUE(m.mWidgets.empty());
}

TEST_F(DialogFixture, DeletingADialogStillInTheManagerTakesItsButtonsAlong) {
  auto* d = new Dialog(nullptr, nullptr, 9, true, L"H", L"L", L"F", 2);
  d->Resize(0, 0, 300, 200);
  m.AddWidget(d);
  m.AddBaseModal(d);
  // Leaves the manager pointing at the button as the pressed widget, so the deletion has to clear
  // that pointer as well as the list.
  fx.Press(d->mYesButton->mX + 2, d->mYesButton->mY + 2);
  EXPECT_EQ(m.mLastDownWidget, d->mYesButton);
  delete d;
  EXPECT_TRUE(m.mWidgets.empty());
  EXPECT_EQ(m.mLastDownWidget, nullptr);
  EXPECT_EQ(m.mOverWidget, nullptr);
  EXPECT_EQ(m.mBaseModalWidget, nullptr);
  m.RemoveBaseModal(nullptr);
  // Input and an update after the deletion would run into a stale pointer if the manager had kept
  // one.
  fx.Release(2, 2);
  m.UpdateFrame();
}

TEST_F(DialogFixture, BuiltInFrameAndTextColours) {
  Dialog* d = Make(0, nullptr, L"");
  d->Resize(0, 0, 100, 80);
  MemoryImage canvas;
  MakeCanvas(canvas, 100, 80, kBackground);
  Graphics g(&canvas);
  d->Draw(&g);
  EXPECT_EQ(Pixel(canvas, 12, 12), kWhite);  // outline
  EXPECT_EQ(Pixel(canvas, 87, 67), kWhite);  // it covers width - 25 + 1 pixels
  EXPECT_EQ(Pixel(canvas, 11, 11), kBackground);
  EXPECT_EQ(Pixel(canvas, 30, 60), 0xFF505050u);  // face
  // Half of the background is left in every channel: 0x10, 0x20, 0x30 become 0x08, 0x10, 0x18.
  EXPECT_EQ(Pixel(canvas, 95, 30), 0xFF081018u);  // half-transparent black shadow
  EXPECT_EQ(Pixel(canvas, 95, 20), kBackground);
  // Header "H": baseline 24 + 14 - 1 = 37, centred: x = (100 - 6) / 2 = 47, rows 23 to 36.
  EXPECT_EQ(Pixel(canvas, 47, 23), kWhite);
  EXPECT_EQ(Pixel(canvas, 51, 36), kWhite);
  // Lines "L": box top 37 + 4 + 10 = 51, baseline 51 + 12 - 1 = 62, centred in 48..100-24-2.
  const int lineX = 26 + (100 - 48 - 4 - 6) / 2;
  EXPECT_EQ(Pixel(canvas, lineX, 62 - 12), 0xFFFFFF00u);
  EXPECT_EQ(Pixel(canvas, lineX, 62), 0xFF505050u);
}

TEST(DialogButtonTest, NineSliceLookWholeAndFromRectangles) {
  TestApp app;
  MemoryImage box;
  MakeBox(box, 3, kBlue);
  DialogButton button(&box, 1000, nullptr);
  button.Resize(0, 0, 30, 21);
  button.mLabel = L"OK";
  MemoryImage canvas;
  // Starts from a fresh canvas on every call, so pixels of an earlier state cannot pass a later
  // check. The shift puts the button's (0, 0) at canvas (5, 5) and its last pixel at (34, 25).
  auto draw = [&] {
    MakeCanvas(canvas, 40, 30, kBackground);
    Graphics g(&canvas);
    g.Translate(5, 5);
    button.Draw(&g);
  };
  draw();
  EXPECT_EQ(app.mFontRequests, (std::vector<std::string>{"Arial Unicode MS 12 1"}));
  EXPECT_EQ(Pixel(canvas, 5, 5), kRed);
  EXPECT_EQ(Pixel(canvas, 34, 25), kRed);
  EXPECT_EQ(Pixel(canvas, 20, 5), kGreen);
  EXPECT_EQ(Pixel(canvas, 5, 15), kGreen);
  EXPECT_EQ(Pixel(canvas, 30, 20), kBlue);
  // Label "OK": x = (30 - 12) / 2 = 9, baseline (21 + 12 - 1 - 2 - 1) / 2 = 14, rows 2 to 13.
  EXPECT_EQ(Pixel(canvas, 5 + 9, 5 + 2), kWhite);
  EXPECT_EQ(Pixel(canvas, 5 + 9, 5 + 14), kBlue);
  button.mIsDown = button.mIsOver = true;  // held: image and label one pixel right and down
  draw();
  EXPECT_EQ(Pixel(canvas, 5, 5), kBackground);
  EXPECT_EQ(Pixel(canvas, 6, 6), kRed);
  EXPECT_EQ(Pixel(canvas, 5 + 10, 5 + 3), kWhite);
  // Two states in one image: the down state cut by its rectangle; only the label moves.
  MemoryImage sheet;
  // The sheet is 9 x 18: the blue box in the upper half, a second one with another centre from row
  // 9 on.
  MakeBox(sheet, 3, kBlue, 2, 0xFFFF00FFu);
  button.mComponentImage = &sheet;
  button.mUpRect = Rect(0, 0, 9, 9);
  button.mOverRect = Rect(0, 0, 9, 9);
  button.mDownRect = Rect(0, 9, 9, 9);
  draw();
  EXPECT_EQ(Pixel(canvas, 5, 5), kRed);
  EXPECT_EQ(Pixel(canvas, 30, 20), 0xFFFF00FFu);
  EXPECT_EQ(Pixel(canvas, 5 + 10, 5 + 3), kWhite);
  // The button still counts as hovered, so the picture now comes from the over rectangle, the
  // upper box.
  button.mIsDown = false;
  draw();
  EXPECT_EQ(Pixel(canvas, 30, 20), kBlue);
  // Without an image it draws as a plain button.
  button.mComponentImage = nullptr;
  draw();
  EXPECT_EQ(Pixel(canvas, 8, 15), 0xFFD4D4D4u);
}

}  // namespace
}  // namespace Vireo::test
