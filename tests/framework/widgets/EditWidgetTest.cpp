#include <gtest/gtest.h>

#include <random>

#include "framework/widgets/EditWidget.h"
#include "platform/win32/Caret.h"
#include "tests/framework/widgets/WidgetTestSupport.h"

namespace Vireo::test {
namespace {

class Edits : public EditListener {};

// A font whose characters have their own widths: 'W' is 40 wide, others 6.
class WideWFont : public FakeFont {
 public:
  WideWFont() : FakeFont(10, 0, nullptr) {}
  int StringWidth(const std::wstring& text) override {
    int w = 0;
    for (wchar_t c : text) w += c == L'W' ? 40 : kCharWidth;
    return w;
  }
  Font* Duplicate() override { return new WideWFont(*this); }
};

// Pairs "aW" kern 4 pixels closer: widths of parts do not add up to the whole.
class KerningFont : public WideWFont {
 public:
  int StringWidth(const std::wstring& text) override {
    int w = WideWFont::StringWidth(text);
    for (size_t i = 1; i < text.size(); ++i)
      if (text[i - 1] == L'a' && text[i] == L'W') w -= 4;
    return w;
  }
  Font* Duplicate() override { return new KerningFont(*this); }
};

struct Field {
  TestApp app;
  Edits listener;
  EditWidget edit{1, &listener};
  explicit Field(int width = 100) {
    FakeFont font(10, 0, nullptr);
    edit.SetFont(&font);
    edit.Resize(0, 0, width, 20);
  }
};

// The scrolling and hit-test loops exactly as described, one step at a time.
int ReferenceScroll(EditWidget& e, bool bigJump) {
  const int step = bigJump ? 10 : 1;
  int first = e.mFirstVisibleChar;
  while (e.mCursorPos < first) first = std::max(0, first - step);
  const std::wstring& d = e.GetDisplayString();
  const int len = static_cast<int>(d.size());
  for (int guard = 0; guard < 100000; ++guard) {
    const int room = e.mWidth - 8;
    if (room > 0 &&
        e.mFont->StringWidth(d.substr(0, e.mCursorPos)) - e.mFont->StringWidth(d.substr(0, first)) >= room) {
      const int next = std::min(first + step, len - 1);
      if (next == first) break;
      first = next;
    } else {
      break;
    }
  }
  return first;
}

int ReferenceCharAt(EditWidget& e, int x) {
  const std::wstring& d = e.GetDisplayString();
  int result = 0;
  for (int i = e.mFirstVisibleChar; i < static_cast<int>(d.size()); ++i) {
    const int w1 = e.mFont->StringWidth(d.substr(e.mFirstVisibleChar, i - e.mFirstVisibleChar));
    const int w2 = e.mFont->StringWidth(d.substr(e.mFirstVisibleChar, i - e.mFirstVisibleChar + 1));
    if (x >= (w1 + w2) / 2 + 5) result = i + 1;
  }
  return result;
}

TEST(EditWidgetTest, ScrollingAndHitTestingMatchTheStepByStepLoops) {
  TestApp app;
  Edits listener;
  EditWidget edit(1, &listener);
  WideWFont font;
  KerningFont kerning;
  std::mt19937 random(7);
  for (int round = 0; round < 400; ++round) {
    edit.SetFont(round % 2 ? static_cast<Font*>(&kerning) : &font);
    const int len = static_cast<int>(random() % 60);
    edit.mText.clear();
    for (int i = 0; i < len; ++i) edit.mText += random() % 5 == 0 ? L'W' : L'a';
    edit.Resize(0, 0, static_cast<int>(random() % 120), 20);
    for (bool big : {false, true}) {
      edit.mCursorPos = len ? static_cast<int>(random() % (len + 1)) : 0;
      edit.mFirstVisibleChar = len ? static_cast<int>(random() % (len + 1)) : 0;
      const int want = ReferenceScroll(edit, big);
      edit.ScrollToCursor(big);
      ASSERT_EQ(edit.mFirstVisibleChar, want) << round;
      const int x = static_cast<int>(random() % 400) - 20;
      ASSERT_EQ(edit.GetCharAt(x, 0), ReferenceCharAt(edit, x)) << round;
    }
  }
  // A character wider than the field: the scroll stops at the last one.
  edit.SetFont(&font);
  edit.Resize(0, 0, 30, 20);
  edit.mText = L"aW";
  edit.mCursorPos = 2;
  edit.mFirstVisibleChar = 0;
  edit.ScrollToCursor(false);
  EXPECT_EQ(edit.mFirstVisibleChar, 1);
}

TEST(EditWidgetTest, MouseWordSelectionAndScrolledClick) {
  Field f;
  f.edit.mText = L"abc def ghi";
  // A double click on the space selects that one space.
  f.edit.MouseDown(4 + 3 * 6 + 1, 5, 0, 2);
  EXPECT_EQ(f.edit.mAnchorPos, 3);
  EXPECT_EQ(f.edit.mCursorPos, 4);
  // Released over "ghi": the word under the release point.
  f.edit.MouseUp(4 + 9 * 6, 5, 0, 1);
  EXPECT_EQ(f.edit.mAnchorPos, 8);
  EXPECT_EQ(f.edit.mCursorPos, 11);
  // A drag selects from the press point.
  f.edit.MouseDown(4 + 1 * 6, 5, 0, 1);
  f.edit.MouseDrag(4 + 5 * 6, 5);
  f.edit.MouseUp(4 + 5 * 6, 5, 0, 1);
  EXPECT_EQ(f.edit.mAnchorPos, 1);
  EXPECT_EQ(f.edit.mCursorPos, 5);
  // A click left of the first visible character of a scrolled text.
  f.edit.mText = std::wstring(40, L'x');
  f.edit.mFirstVisibleChar = 20;
  f.edit.MouseDown(0, 5, 0, 1);
  EXPECT_EQ(f.edit.mCursorPos, 0);
  EXPECT_EQ(f.edit.mFirstVisibleChar, 0);
}

TEST(EditWidgetTest, OwnerPositionsAreClampedAndInputBeforeTheFirstDrawMakesTheFont) {
  TestApp app;
  Edits listener;
  EditWidget edit(1, &listener);
  edit.Resize(0, 0, 100, 20);
  edit.mText = L"abc";
  edit.mCursorPos = 50;
  edit.mAnchorPos = 70;
  edit.mFirstVisibleChar = 90;
  edit.KeyChar(L'd');  // before any draw: the font is made first
  EXPECT_EQ(app.mFontRequests, (std::vector<std::string>{"Arial Unicode MS 10 0"}));
  EXPECT_EQ(edit.mText, L"abcd");
  EXPECT_EQ(edit.mCursorPos, 4);
  EXPECT_EQ(edit.mFirstVisibleChar, 3);  // held to the text it was past
  EditWidget clicked(2, &listener);
  clicked.mText = L"abc";
  clicked.mFirstVisibleChar = 9;
  clicked.MouseDown(500, 5, 0, 2);
  EXPECT_EQ(clicked.mCursorPos, 3);
  EXPECT_EQ(app.mFontsMade, 2);
  // The double click selected the word: a paste replaces it, each byte of
  // the clipboard a character; typing keeps to 127 without wide characters.
  EXPECT_EQ(clicked.mAnchorPos, 0);
  app.mClipboard = "x\xE9y";
  app.mWideChars = false;
  clicked.KeyChar(22);
  EXPECT_EQ(clicked.mText, L"x\xE9y");
  clicked.KeyChar(0xE9);
  EXPECT_EQ(clicked.mText, L"x\xE9y");
}

TEST(EditWidgetTest, PixelLimitsInTheFieldsFontOrTheMeasureFonts) {
  Field f;
  f.edit.mMaxPixels = 30;  // five characters of 6 pixels
  f.edit.mText = L"abcde";
  f.edit.mCursorPos = 0;
  f.edit.KeyChar(L'z');
  EXPECT_EQ(f.edit.mText, L"zabcd");
  WideWFont wide;
  f.edit.AddMeasureFont(&wide, -1);  // measured in it alone, with the field's limit
  f.edit.KeyChar(L'W');
  EXPECT_EQ(f.edit.mText, L"z");  // "zW..." is cut from its end down to 30 pixels
  f.edit.ClearMeasureFonts();
  f.edit.AddMeasureFont(&wide, 12);
  f.edit.mText = L"ab";
  f.edit.mCursorPos = 2;
  f.edit.KeyChar(L'c');
  EXPECT_EQ(f.edit.mText, L"ab");
}

TEST(EditWidgetTest, CursorBlinksOnlyWithFocusAndBandShowsIt) {
  Field f;
  f.edit.mText = L"abc";
  f.edit.mCursorPos = 1;
  MemoryImage canvas;
  MakeCanvas(canvas, 100, 20);
  auto draw = [&] {
    Graphics g(&canvas);
    f.edit.Draw(&g);
  };
  // Unfocused: no cursor; the text in colour 2 (black) on white. Text
  // blocks stand on rows 3 to 12, the band would cover rows 3 to 16.
  draw();
  EXPECT_EQ(Pixel(canvas, 4 + 6, 16), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(canvas, 4, 10), 0xFF000000u);
  f.edit.GotFocus();
  draw();
  // The 2-pixel cursor band at x 4 + 6, from ty = (20 - 14) / 2 = 3 for 14 rows.
  EXPECT_EQ(Pixel(canvas, 4 + 6, 16), 0xFF000000u);
  EXPECT_EQ(Pixel(canvas, 4 + 7, 16), 0xFF000000u);
  EXPECT_EQ(Pixel(canvas, 4 + 8, 16), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(canvas, 4 + 6, 2), 0xFFFFFFFFu);
  // In the band the text is colour 4 (white): the 'b' block starts at 4 + 6.
  EXPECT_EQ(Pixel(canvas, 4 + 6, 10), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(canvas, 4 + 8, 10), 0xFF000000u);
  // Each phase lasts blinkDelay + 1 updates.
  int toggles = 0;
  bool shown = f.edit.mCursorShown;
  for (int i = 1; i <= 82; ++i) {
    f.edit.Update();
    if (f.edit.mCursorShown != shown) {
      EXPECT_EQ(i % 41, 0) << i;
      ++toggles;
      shown = f.edit.mCursorShown;
    }
  }
  EXPECT_EQ(toggles, 2);
  f.edit.LostFocus();
  for (int i = 0; i < 100; ++i) f.edit.Update();
  EXPECT_FALSE(f.edit.mCursorShown);
  // A selection spans its band unfocused only with highlightUnfocused.
  f.edit.mAnchorPos = 3;
  f.edit.mHighlightUnfocused = true;
  draw();
  EXPECT_EQ(Pixel(canvas, 4 + 14, 16), 0xFF000000u);
  EXPECT_EQ(Pixel(canvas, 4 + 16, 10), 0xFFFFFFFFu);  // 'c' in colour 4
}

TEST(EditWidgetTest, TabletCaretFollowsTheFieldWithinTheWindow) {
  ManagerFixture f;
  f.app.mTabletPC = true;
  f.app.mMainWindow = reinterpret_cast<HWND>(0x1234);
  Edits listener;
  EditWidget edit(1, &listener);
  edit.Resize(795, 3, 100, 20);
  f.manager.AddWidget(&edit);
  f.manager.SetFocus(&edit);
  win32::CaretState caret = win32::GetCaretState();
  EXPECT_TRUE(caret.exists);
  EXPECT_EQ(caret.owner, f.app.mMainWindow);
  EXPECT_EQ(caret.hideCount, 0);
  EXPECT_EQ(caret.x, 790);  // held 10 pixels inside the 800 x 600 application
  EXPECT_EQ(caret.y, 10);
  edit.Resize(50, 300, 100, 20);
  edit.Update();
  EXPECT_EQ(win32::GetCaretState().x, 50);
  f.manager.SetFocus(nullptr);
  EXPECT_FALSE(win32::GetCaretState().exists);
  f.manager.RemoveWidget(&edit);
}

}  // namespace
}  // namespace Vireo::test
