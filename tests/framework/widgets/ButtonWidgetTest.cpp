/*
 * Checks how push buttons, check boxes and text links draw themselves and react to the mouse.
 * Appearance is tested in two ways: real pixels read back from a memory canvas, or the list of
 * image blits noted by a recording image. Behaviour is tested by sending presses, releases, moves
 * and frame updates through a widget manager and comparing the listener's event log, in order,
 * with the expected one. Several tests delete the button inside its own callback and then keep
 * using the manager, which must have dropped its pointers to it.
 */
#include <gtest/gtest.h>

#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/ButtonWidgetFlex.h"
#include "framework/widgets/Checkbox.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "tests/framework/graphics/RecordingImage.h"
#include "tests/framework/widgets/WidgetTestSupport.h"

namespace Vireo::test {
namespace {

// Pixels are 0xAARRGGBB. The background differs from the other colours here, so reading it back
// shows that the widget left that pixel alone.
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kFace = 0xFFD4D4D4u;
constexpr std::uint32_t kMedium = 0xFF848484u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBackground = 0xFF102030u;

// Draws a widget at (5, 5) of a fresh canvas.
template <typename W>
void DrawAt(W& widget, MemoryImage& canvas, int w = 80, int h = 40) {
  // The canvas is made anew for each drawing, so nothing from an earlier look can satisfy a later
  // check. With the shift by (5, 5), widget pixel (x, y) is read at canvas (5 + x, 5 + y), and
  // there is a margin in which drawing outside the widget would show.
  MakeCanvas(canvas, w, h, kBackground);
  Graphics g(&canvas);
  g.Translate(5, 5);
  widget.Draw(&g);
}

// Only the image blits of a drawing, with their source tags.
std::vector<std::string> Blits(RecordingImage& dest) {
  std::vector<std::string> out;
  for (const std::string& call : dest.mCalls)
    if (call.rfind("Blt ", 0) == 0) out.push_back(call);
  // Emptying the log makes each call return just the blits since the previous one. Calls of other
  // kinds are dropped with it, so an empty result means no image was blitted.
  dest.mCalls.clear();
  return out;
}

// The 40 x 20 button covers columns 5 to 44 and rows 5 to 24. At rest the white edge stops one
// pixel short, at column 43 and row 23, because the black right and bottom edges own those
// corners. Pressed, the colours trade sides but the corner ownership stays: (5, 24) and (44, 5)
// turn white.
TEST(ButtonWidgetTest, PlainLookAtRestAndPressed) {
  TestApp app;
  RecordingListener listener;
  ButtonWidget button(7, &listener);
  button.Resize(0, 0, 40, 20);
  MemoryImage canvas;
  DrawAt(button, canvas);
  EXPECT_EQ(app.mFontsMade, 0);  // no label: no font
  const std::pair<Point, std::uint32_t> rest[] = {
      {{5, 5}, kWhite},   {{5, 23}, kWhite},  {{43, 5}, kWhite}, {{5, 24}, kBlack},     {{44, 5}, kBlack},
      {{6, 23}, kMedium}, {{43, 6}, kMedium}, {{20, 15}, kFace}, {{4, 4}, kBackground}, {{45, 25}, kBackground},
  };
  for (auto [p, v] : rest) EXPECT_EQ(Pixel(canvas, p.x, p.y), v) << p.x << "," << p.y;
  button.mIsDown = button.mIsOver = true;
  DrawAt(button, canvas);
  const std::pair<Point, std::uint32_t> pressed[] = {
      {{5, 5}, kBlack},  {{43, 5}, kBlack},  {{5, 24}, kWhite},  {{44, 5}, kWhite},
      {{6, 6}, kMedium}, {{42, 6}, kMedium}, {{6, 22}, kMedium}, {{20, 15}, kFace},
  };
  for (auto [p, v] : pressed) EXPECT_EQ(Pixel(canvas, p.x, p.y), v) << p.x << "," << p.y;
  button.mInvertedLook = true;  // held: the normal look
  DrawAt(button, canvas);
  EXPECT_EQ(Pixel(canvas, 5, 5), kWhite);
  button.mIsDown = button.mIsOver = false;  // at rest: the pressed look
  DrawAt(button, canvas);
  EXPECT_EQ(Pixel(canvas, 5, 5), kBlack);
  // The canvas was just refilled, so background in the middle of the button means this draw
  // painted no face at all.
  button.mSkipFrame = true;
  DrawAt(button, canvas);
  EXPECT_EQ(Pixel(canvas, 20, 15), kBackground);
}

TEST(ButtonWidgetTest, LabelMakesItsFontOnceAndFollowsTheAlignment) {
  TestApp app;
  RecordingListener listener;
  ButtonWidget button(7, &listener);
  button.Resize(0, 0, 40, 20);
  button.mLabel = L"AB";
  button.SetColor(1, Color(255, 0, 0));
  MemoryImage canvas;
  DrawAt(button, canvas);
  // The font is requested by the first drawing that has a label, not by setting the label. The
  // later draws reuse it, which the count of one made font confirms further down.
  EXPECT_EQ(app.mFontRequests, (std::vector<std::string>{"Arial Unicode MS 10 0"}));
  // Font: ascent 10, 6 pixels a character. x = (40 - 12) / 2 = 14,
  // baseline y = (20 + 10 - 1 - 1) / 2 = 14: blocks on rows 4 to 13.
  EXPECT_EQ(Pixel(canvas, 5 + 14, 5 + 4), kBlack);
  EXPECT_EQ(Pixel(canvas, 5 + 18, 5 + 13), kBlack);
  EXPECT_EQ(Pixel(canvas, 5 + 19, 5 + 13), kFace);  // the gap between characters
  EXPECT_EQ(Pixel(canvas, 5 + 14, 5 + 14), kFace);
  button.mIsOver = true;
  DrawAt(button, canvas);
  EXPECT_EQ(Pixel(canvas, 5 + 14, 5 + 4), kRed);  // colour 1 under the mouse
  button.mIsDown = true;
  DrawAt(button, canvas);
  // Pressed, the text starts at (15, 5) instead of (14, 4), so its old top left pixel shows the
  // face again.
  EXPECT_EQ(Pixel(canvas, 5 + 14, 5 + 4), kFace);  // one pixel right and down
  EXPECT_EQ(Pixel(canvas, 5 + 15, 5 + 5), kRed);
  button.mIsDown = button.mIsOver = false;
  // The label is 12 pixels wide: alignment 1 puts it against the right side at 40 - 12 = 28, while
  // 2 and -1 both start at column 0. The pixel just left of the start is checked too, so a label
  // drawn too far left fails.
  const std::pair<int, int> aligns[] = {{1, 28}, {2, 0}, {-1, 0}};
  for (auto [align, x] : aligns) {
    button.mLabelAlign = align;
    DrawAt(button, canvas);
    EXPECT_EQ(Pixel(canvas, 5 + x, 5 + 4), kBlack) << align;
    EXPECT_NE(Pixel(canvas, 5 + x - 1, 5 + 4), kBlack) << align;
  }
  EXPECT_EQ(app.mFontsMade, 1);
  // This font counts itself in app.mLiveFonts and, being declared last, is destroyed before the
  // button. The button therefore has to hold a duplicate and not the caller's pointer.
  FakeFont other(12, 0, &app.mLiveFonts);
  button.SetFont(&other);
  EXPECT_EQ(app.mLiveFonts, 2);  // the made font gone, a duplicate kept, the caller's own
  EXPECT_NE(button.mFont, &other);
}

// The centred label would start at column 14, row 4; offsets 5 and -3 move it to column 19, row 1.
// The pressed shift of one pixel is added on top, giving column 20, row 2.
TEST(ButtonWidgetTest, FlexibleButtonMovesItsLabelByItsOffsets) {
  TestApp app;
  RecordingListener listener;
  ButtonWidgetFlex flex(7, &listener);
  flex.Resize(0, 0, 40, 20);
  flex.mLabel = L"AB";
  flex.mLabelOffsetX = 5;
  flex.mLabelOffsetY = -3;
  MemoryImage canvas;
  DrawAt(flex, canvas);
  EXPECT_EQ(Pixel(canvas, 5 + 19, 5 + 1), kBlack);
  EXPECT_EQ(Pixel(canvas, 5 + 18, 5 + 1), kFace);
  flex.mIsDown = flex.mIsOver = true;
  DrawAt(flex, canvas);
  EXPECT_EQ(Pixel(canvas, 5 + 20, 5 + 2), kBlack);
  // Offsets alone must not cause a font request: the count stays at the one made for the first
  // button.
  ButtonWidgetFlex empty(8, &listener);
  empty.mLabelOffsetX = 5;
  empty.Resize(0, 0, 10, 10);
  DrawAt(empty, canvas);
  EXPECT_EQ(app.mFontsMade, 1);  // no label: no font
}

// The state images have the button's own size and each carries a tag, so a recorded blit tells
// which image was chosen and whether it was shifted.
struct ImageLookFixture : ::testing::Test {
  RecordingListener listener;
  ButtonWidget button{1, &listener};
  RecordingImage dest{100, 100};
  RecordingImage up{30, 10}, over{30, 10}, down{30, 10}, disabled{30, 10}, sheet{120, 10};
  void SetUp() override {
    up.mTag = "up";
    over.mTag = "over";
    down.mTag = "down";
    disabled.mTag = "disabled";
    sheet.mTag = "sheet";
    button.Resize(0, 0, 30, 10);
  }
  std::vector<std::string> Draw() {
    Graphics g(&dest);
    button.Draw(&g);
    return Blits(dest);
  }
  // Builds the log entry a blit is expected to leave. The defaults mean the whole 30 x 10 image in
  // opaque white; the colour is hex with alpha first, so a fade shows in its first two digits.
  static std::string Blt(const char* tag, int x, int y, const char* src = "[0,0,30,10]",
                         const char* color = "ffffffff") {
    return std::string("Blt ") + tag + " " + std::to_string(x) + "," + std::to_string(y) + " " + src + " " + color +
           " 0";
  }
};

TEST_F(ImageLookFixture, StateImagesAndTheirFallbacks) {
  button.mUpImage = &up;
  EXPECT_EQ(Draw(), (std::vector<std::string>{Blt("up", 0, 0)}));
  // A pressed button without a down image uses the over image, or else the up image, moved by (1,
  // 1) to look pushed in. A real down image is drawn unshifted, since it shows the pressed state
  // itself.
  button.mIsDown = button.mIsOver = true;
  EXPECT_EQ(Draw(), (std::vector<std::string>{Blt("up", 1, 1)}));  // pressed without down/over image
  button.mOverImage = &over;
  EXPECT_EQ(Draw(), (std::vector<std::string>{Blt("over", 1, 1)}));
  button.mDownImage = &down;
  EXPECT_EQ(Draw(), (std::vector<std::string>{Blt("down", 0, 0)}));
  button.mIsDown = false;
  EXPECT_EQ(Draw(), (std::vector<std::string>{Blt("over", 0, 0)}));
  button.mIsOver = false;
  button.mDisabledImage = &disabled;
  button.SetDisabled(true);
  EXPECT_EQ(Draw(), (std::vector<std::string>{Blt("disabled", 0, 0)}));
  button.mInvertedLook = true;  // disabled and inverted: the pressed look
  EXPECT_EQ(Draw(), (std::vector<std::string>{Blt("down", 0, 0)}));
}

TEST_F(ImageLookFixture, OnlyADownImageDrawsNothingAtRest) {
  button.mDownImage = &down;
  EXPECT_EQ(Draw(), std::vector<std::string>{});
  button.mIsOver = true;
  EXPECT_EQ(Draw(), std::vector<std::string>{});
}

// Only the up image is set; each state takes its own 30 pixel wide cut of the 120 pixel sheet. The
// pressed cut is drawn at (0, 0): a down rectangle counts as a down image, so the (1, 1) shift
// does not apply.
TEST_F(ImageLookFixture, SpriteRectanglesCutEveryStateFromTheUpImage) {
  button.mUpImage = &sheet;
  button.mUpRect = Rect(0, 0, 30, 10);
  button.mOverRect = Rect(30, 0, 30, 10);
  button.mDownRect = Rect(60, 0, 30, 10);
  button.mDisabledRect = Rect(90, 0, 30, 10);
  EXPECT_EQ(Draw(), (std::vector<std::string>{Blt("sheet", 0, 0)}));
  button.mIsOver = true;
  EXPECT_EQ(Draw(), (std::vector<std::string>{Blt("sheet", 0, 0, "[30,0,30,10]")}));
  button.mIsDown = true;
  EXPECT_EQ(Draw(), (std::vector<std::string>{Blt("sheet", 0, 0, "[60,0,30,10]")}));
  button.mIsDown = button.mIsOver = false;
  button.SetDisabled(true);
  EXPECT_EQ(Draw(), (std::vector<std::string>{Blt("sheet", 0, 0, "[90,0,30,10]")}));
}

TEST_F(ImageLookFixture, OverImageFadesInAndOut) {
  ManagerFixture fx;
  button.mUpImage = &up;
  button.mOverImage = &over;
  button.mOverFadeInStep = 0.25;
  fx.manager.AddWidget(&button);
  fx.manager.MouseMove(5, 5);
  // Each update adds 0.25, and the alpha byte is cut, not rounded: 0.25 * 255 = 63.75 gives 3f,
  // 0.5 gives 7f, 0.75 gives bf. While the over image is partly transparent the up image is drawn
  // first beneath it; at full alpha the over image is drawn alone.
  const char* alphas[] = {"3fffffff", "7fffffff", "bfffffff"};
  for (const char* alpha : alphas) {
    fx.manager.UpdateFrame();
    EXPECT_EQ(Draw(), (std::vector<std::string>{Blt("up", 0, 0), Blt("over", 0, 0, "[0,0,30,10]", alpha)}));
  }
  fx.manager.UpdateFrame();
  EXPECT_EQ(Draw(), (std::vector<std::string>{Blt("over", 0, 0, "[0,0,30,10]", "ffffffff")}));
  EXPECT_EQ(button.mOverAlpha, 1.0);
  button.mOverFadeOutStep = 0.3;
  fx.manager.MouseMove(50, 50);
  EXPECT_EQ(button.mOverAlpha, 1.0);
  // Leaving changes nothing by itself; the updates take 0.3 off each time. The fourth would go
  // from 0.1 to -0.2 and is held at 0. Every step has to mark the button dirty or the fade would
  // not be seen, and once at 0 the updates must stop doing so.
  const double expected[] = {0.7, 0.4, 0.1, 0.0};
  for (double e : expected) {
    button.mDirty = false;
    fx.manager.UpdateFrame();
    EXPECT_NEAR(button.mOverAlpha, e, 1e-9);
    EXPECT_TRUE(button.mDirty);
  }
  button.mDirty = false;
  fx.manager.UpdateFrame();
  EXPECT_FALSE(button.mDirty);
  // The button is a fixture member and outlives the local manager, so it is taken out before the
  // manager is destroyed.
  fx.manager.RemoveWidget(&button);
}

TEST(ButtonWidgetTest, FadeOutRunsWithoutAnOverImage) {
  ManagerFixture fx;
  RecordingListener listener;
  ButtonWidget button(1, &listener);
  button.Resize(0, 0, 10, 10);
  button.mOverFadeOutStep = 0.3;
  fx.manager.AddWidget(&button);
  fx.manager.MouseMove(5, 5);
  fx.manager.MouseMove(50, 50);
  int steps = 0;
  // From full alpha, steps of 0.3 need four updates: 0.7, 0.4, 0.1, 0. The limit of 10 ends the
  // loop if the alpha ever stops falling.
  while (button.mOverAlpha > 0 && steps < 10) {
    button.mDirty = false;
    fx.manager.UpdateFrame();
    EXPECT_TRUE(button.mDirty);
    ++steps;
  }
  EXPECT_EQ(steps, 4);
  fx.manager.RemoveWidget(&button);
}

TEST(ButtonWidgetTest, ListenerHearsPressClickTicksAndTheMouse) {
  ManagerFixture fx;
  RecordingListener listener;
  ButtonWidget button(7, &listener);
  button.Resize(10, 10, 20, 20);
  fx.manager.AddWidget(&button);
  fx.Press(15, 15);
  fx.manager.UpdateFrame();
  fx.manager.UpdateFrame();
  fx.Release(16, 15);
  fx.Press(15, 15, -1);  // right button: press with its click count 1
  fx.Release(15, 15, -1);
  fx.Press(15, 15);
  fx.Release(50, 50);  // released outside: no click
  fx.manager.LostFocus();
  fx.Press(15, 15);
  fx.Release(15, 15);  // no focus: no click
  fx.manager.GotFocus();
  // Moves are in widget coordinates: (15, 15) less the button's corner (10, 10) is (5, 5). A press
  // logs a move only if the mouse changed place since the last event, so the third press has none.
  // The release at (50, 50) gives a leave instead of a depress, and the last press, without focus,
  // is never followed by one.
  EXPECT_EQ(listener.mEvents,
            (Log{"enter 7", "move 7 5 5", "press 7 1", "tick 7", "tick 7", "depress 7", "move 7 5 5", "press 7 1",
                 "depress 7", "press 7 1", "leave 7", "enter 7", "move 7 5 5", "press 7 1"}));
  fx.manager.RemoveWidget(&button);
}

TEST(ButtonWidgetTest, ButtonDeletedByItsListenerDuringTheClick) {
  ManagerFixture fx;
  RecordingListener listener;
  auto* button = new ButtonWidget(7, &listener);
  button->Resize(10, 10, 20, 20);
  // Makes the press give the button the focus, so that the manager holds one more pointer that the
  // deletion has to clear.
  button->mWantsFocus = true;
  fx.manager.AddWidget(button);
  listener.mHook = [&](const std::string& e) {
    if (e == "depress 7") {
      delete button;  // straight from the callback, without removing it first
      button = nullptr;
    }
  };
  fx.Press(15, 15);
  fx.Release(15, 15);
  EXPECT_EQ(button, nullptr);
  EXPECT_TRUE(fx.manager.mWidgets.empty());
  EXPECT_EQ(fx.manager.mOverWidget, nullptr);
  EXPECT_EQ(fx.manager.mFocusWidget, nullptr);
  EXPECT_EQ(fx.manager.mLastDownWidget, nullptr);
  // Moves over the place where the button was and runs a frame, both of which would go through any
  // pointer to it that the manager had kept.
  fx.manager.MouseMove(16, 16);
  fx.manager.UpdateFrame();
}

TEST(ButtonWidgetTest, ButtonDeletedDuringItsTickAndDuringItsPress) {
  // The three events reach the listener from different manager calls: enter and press within the
  // press, enter first from its mouse move, and tick from the frame update. After the deletion the
  // remaining calls run with no button there.
  for (const char* when : {"tick 7", "press 7 1", "enter 7"}) {
    SCOPED_TRACE(when);
    ManagerFixture fx;
    RecordingListener listener;
    auto* button = new ButtonWidget(7, &listener);
    button->Resize(10, 10, 20, 20);
    fx.manager.AddWidget(button);
    listener.mHook = [&](const std::string& e) {
      // The pointer test keeps a repeated event from deleting the button twice.
      if (e == when && button) {
        delete button;
        button = nullptr;
      }
    };
    fx.Press(15, 15);
    fx.manager.UpdateFrame();
    fx.Release(15, 15);
    EXPECT_EQ(button, nullptr);
    EXPECT_EQ(fx.manager.mOverWidget, nullptr);
    EXPECT_EQ(fx.manager.mLastDownWidget, nullptr);
  }
}

TEST(CheckboxTest, FlipsOnEveryPressAndReports) {
  ManagerFixture fx;
  RecordingListener listener;
  Checkbox box(nullptr, nullptr, 4, &listener);
  box.Resize(0, 0, 10, 10);
  fx.manager.AddWidget(&box);
  fx.Press(5, 5, -1);
  fx.Release(5, 5, -1);
  fx.Press(5, 5, 1);
  fx.Release(5, 5, 1);
  fx.Press(5, 5, 2);
  fx.Release(5, 5, 1);
  // Asking for a report gives one even when the state does not change, hence two equal entries
  // here. The last call changes the state but reports nothing. With the three presses giving 1, 0,
  // 1, that makes five entries and an unchecked box.
  box.SetChecked(true, true);
  box.SetChecked(true, true);
  box.SetChecked(false, false);
  EXPECT_EQ(listener.mEvents, (Log{"checked 4 1", "checked 4 0", "checked 4 1", "checked 4 1", "checked 4 1"}));
  EXPECT_FALSE(box.IsChecked());
  EXPECT_TRUE(box.mHandCursor);
  EXPECT_EQ(fx.app.mCursors, (std::vector<int>{1}));
  // Without a listener both the press and a change that asks for a report must still work.
  Checkbox silent(nullptr, nullptr, 5, nullptr);
  silent.MouseDown(0, 0, 1);
  silent.SetChecked(false, true);
  EXPECT_FALSE(silent.IsChecked());
  fx.manager.RemoveWidget(&box);
}

TEST(CheckboxTest, PlainBoxWithCross) {
  Checkbox box(nullptr, nullptr, 4, nullptr);
  box.Resize(0, 0, 10, 8);
  MemoryImage canvas;
  DrawAt(box, canvas, 20, 20);
  const std::uint32_t grey = 0xFF505050u;
  EXPECT_EQ(Pixel(canvas, 5, 5), kWhite);
  EXPECT_EQ(Pixel(canvas, 14, 12), kWhite);
  EXPECT_EQ(Pixel(canvas, 6, 6), grey);
  EXPECT_EQ(Pixel(canvas, 10, 8), grey);
  box.SetChecked(true, false);
  DrawAt(box, canvas, 20, 20);
  // Lines may blend their opaque colour one step short of full.
  auto nearYellow = [](std::uint32_t p) {
    return (p & 0xFF000000u) == 0xFF000000u && ((p >> 16) & 0xFF) >= 0xFE && ((p >> 8) & 0xFF) >= 0xFE &&
           (p & 0xFF) == 0;
  };
  // The box is 10 x 8 at (5, 5), so the first line runs from canvas (6, 6) to (13, 11). The second
  // starts on the right border at (14, 6), replacing a white pixel there, and ends at (6, 11).
  EXPECT_TRUE(nearYellow(Pixel(canvas, 6, 6)));    // first line from (1, 1)
  EXPECT_TRUE(nearYellow(Pixel(canvas, 13, 11)));  // to (w - 2, h - 2)
  EXPECT_TRUE(nearYellow(Pixel(canvas, 14, 6)));   // second line from the edge pixel (w - 1, 1)
  EXPECT_TRUE(nearYellow(Pixel(canvas, 6, 11)));   // to (1, h - 2)
  EXPECT_EQ(Pixel(canvas, 7, 6), grey);
}

TEST(CheckboxTest, ImageCases) {
  RecordingImage dest(100, 100), on(10, 10), off(10, 10), sheet(20, 10);
  on.mTag = "on";
  off.mTag = "off";
  sheet.mTag = "sheet";
  struct Case {
    Image* unchecked;
    Image* checked;
    Rect checkedRect;
    std::vector<std::string> whenOff, whenOn;
  };
  // Without a checked rectangle both images are needed: if either is missing, neither state blits
  // an image. With one, both states are cut from the unchecked image and the checked image is
  // ignored.
  const Case cases[] = {
      {&off, &on, Rect(), {"Blt off 0,0 [0,0,10,10] ffffffff 0"}, {"Blt on 0,0 [0,0,10,10] ffffffff 0"}},
      {nullptr, &on, Rect(), {}, {}},
      {&off, nullptr, Rect(), {}, {}},
      {&sheet,
       &on,
       Rect(10, 0, 10, 10),
       {"Blt sheet 0,0 [0,0,10,10] ffffffff 0"},
       {"Blt sheet 0,0 [10,0,10,10] ffffffff 0"}},
  };
  for (const Case& c : cases) {
    Checkbox box(c.unchecked, c.checked, 1, nullptr);
    box.Resize(0, 0, 10, 10);
    box.mCheckedRect = c.checkedRect;
    box.mUncheckedRect = Rect(0, 0, 10, 10);
    Graphics g(&dest);
    box.Draw(&g);
    EXPECT_EQ(Blits(dest), c.whenOff);
    EXPECT_TRUE(dest.mCalls.empty());
    box.SetChecked(true, false);
    box.Draw(&g);
    EXPECT_EQ(Blits(dest), c.whenOn);
  }
}

TEST(HyperlinkTest, UnderlinedTextInLinkOrOverColour) {
  ManagerFixture fx;
  RecordingListener listener;
  HyperlinkWidget link(3, &listener);
  link.Resize(0, 0, 40, 20);
  link.mLabel = L"ab";
  link.mLinkColor = Color(0, 0, 255);
  link.mOverColor = Color(255, 0, 0);
  link.mUnderlineSize = 3;
  MemoryImage canvas;
  DrawAt(link, canvas);
  // x = (40 - 12) / 2 = 14, y = (20 + 10) / 2 - 1 = 14; underline rows 17 to 19.
  EXPECT_EQ(Pixel(canvas, 5 + 14, 5 + 4), 0xFF0000FFu);
  // The underline is as wide as the text, 12 pixels from column 14, so column 25 is its last and
  // column 26 must stay background.
  for (int row : {17, 18, 19}) EXPECT_EQ(Pixel(canvas, 5 + 25, 5 + row), 0xFF0000FFu) << row;
  EXPECT_EQ(Pixel(canvas, 5 + 25, 5 + 16), kBackground);
  EXPECT_EQ(Pixel(canvas, 5 + 26, 5 + 17), kBackground);
  EXPECT_EQ(Pixel(canvas, 5 + 19, 5 + 5), kBackground);  // no face: the background shows
  link.mIsOver = true;
  DrawAt(link, canvas);
  EXPECT_EQ(Pixel(canvas, 5 + 14, 5 + 4), kRed);
  // Entering and leaving redraw it with what lies under it.
  LogWidget under("under", nullptr, 0, 0, 100, 100);
  // Added first, this widget lies below the link. The link paints no face, so a change of text
  // colour needs the area beneath repainted as well. The dirty flags are cleared before each step
  // so that a set flag comes from that step.
  fx.manager.AddWidget(&under);
  fx.manager.AddWidget(&link);
  link.mIsOver = false;
  under.mDirty = link.mDirty = false;
  fx.manager.MouseMove(20, 10);
  EXPECT_TRUE(under.mDirty);
  under.mDirty = link.mDirty = false;
  fx.Press(20, 10);
  fx.Release(20, 10);
  fx.manager.MouseMove(80, 80);
  EXPECT_TRUE(under.mDirty);
  EXPECT_EQ(listener.mEvents, (Log{"enter 3", "move 3 20 10", "press 3 1", "depress 3", "leave 3"}));
  EXPECT_EQ(fx.app.mCursors, (std::vector<int>{1, 0}));
  // An empty label still makes the font and draws only an empty underline.
  HyperlinkWidget empty(4, &listener);
  empty.Resize(0, 0, 20, 20);
  const int before = fx.app.mFontsMade;
  DrawAt(empty, canvas);
  EXPECT_EQ(fx.app.mFontsMade, before + 1);
  EXPECT_EQ(Pixel(canvas, 15, 15), kBackground);
  // Both widgets are locals of this test, so they are detached here while they and the manager
  // still exist.
  fx.manager.RemoveAllWidgets();
}

}  // namespace
}  // namespace Vireo::test
