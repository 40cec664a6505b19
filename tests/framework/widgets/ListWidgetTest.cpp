#include <gtest/gtest.h>

#include <set>

#include "framework/widgets/ListWidget.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "tests/framework/widgets/WidgetTestSupport.h"

namespace Vireo::test {
namespace {

class ListLog : public ListListener {
 public:
  Log mEvents;
  void ListClicked(int id, int lineIdx, int clickCount) override {
    mEvents.push_back(Fmt("clicked %d %d %d", id, lineIdx, clickCount));
  }
  void ListRemoved(int id) override { mEvents.push_back(Fmt("removed %d", id)); }
  void ListHighlightChanged(int id, int oldIdx, int newIdx) override {
    mEvents.push_back(Fmt("highlight %d %d %d", id, oldIdx, newIdx));
  }
};

// A fake font that also keeps the texts it was asked to draw.
class DrawLogFont : public FakeFont {
 public:
  Log* mDrawn;
  DrawLogFont(Log* drawn) : FakeFont(10, 0, nullptr), mDrawn(drawn) {}
  void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clip) override {
    mDrawn->push_back(std::string(text.begin(), text.end()));
    FakeFont::DrawString(g, x, y, text, color, clip);
  }
  Font* Duplicate() override { return new DrawLogFont(mDrawn); }
};

std::vector<std::string> Lines(ListWidget& list) {
  std::vector<std::string> out;
  for (const std::wstring& l : list.mLines) out.emplace_back(l.begin(), l.end());
  return out;
}

struct Lists {
  TestApp app;
  FakeFont font{10, 0, nullptr};  // height 14
  ListLog log;
  ListWidget list{7, &font, &log};
};

TEST(ListWidgetTest, HitTestAndHighlightNotices) {
  Lists l;
  for (const wchar_t* s : {L"a", L"b", L"c"}) l.list.AddLine(s, false);
  l.list.Resize(0, 0, 100, 100);
  // y -> line: the 4-pixel top margin still belongs to line 0 (the quotient
  // truncates toward zero); -1 needs y - 4 <= -item height.
  const std::pair<int, int> hits[] = {{2, 0}, {-9, 0}, {-10, -1}, {4, 0}, {17, 0}, {18, 1}, {45, 2}, {46, -1}};
  for (auto [y, idx] : hits) {
    l.list.mHighlightIdx = -5;
    l.list.MouseMove(3, y);
    EXPECT_EQ(l.list.mHighlightIdx, idx) << y;
  }
  // One notice and one cursor per line entered, none for moves inside it.
  l.list.MouseLeave();
  l.log.mEvents.clear();
  l.app.mCursors.clear();
  for (int y : {5, 8, 12, 20, 25}) l.list.MouseMove(3, y);
  EXPECT_EQ(l.log.mEvents, (Log{"highlight 7 -1 0", "highlight 7 0 1"}));
  EXPECT_EQ(l.app.mCursors, (std::vector<int>{1, 1}));
  l.list.MouseDown(3, 25, 1);
  l.list.MouseDown(3, 25, -2);
  EXPECT_EQ(l.log.mEvents.back(), "clicked 7 1 2");
  EXPECT_EQ(l.list.mSelectIdx, -1);  // a press selects nothing
  l.list.MouseLeave();
  EXPECT_EQ(l.app.mCursors.back(), 0);
  l.list.mHandCursorOnHighlight = false;
  l.list.MouseMove(3, 5);
  EXPECT_EQ(l.app.mCursors.back(), 0);
}

TEST(ListWidgetTest, AddLineSortedAndChainedColumns) {
  Lists l;
  ListWidget second(8, &l.font, nullptr);
  l.list.mChildList = &second;
  second.mParentList = &l.list;
  l.list.SetColor(2, Color(10, 20, 30));
  EXPECT_EQ(l.list.AddLine(L"m", true), 0);
  EXPECT_EQ(l.list.AddLine(L"b", true), 0);
  EXPECT_EQ(l.list.AddLine(L"m", true), 2);  // after the equal line, before nothing
  EXPECT_EQ(l.list.AddLine(L"c", true), 1);
  EXPECT_EQ(second.AddLine(L"x", false), 4);  // through the second column
  EXPECT_EQ(Lines(l.list), (std::vector<std::string>{"b", "c", "m", "m", "-"}));
  EXPECT_EQ(Lines(second), (std::vector<std::string>{"-", "-", "-", "-", "x"}));
  // The other columns' "-" lines take the adding list's colour 2.
  EXPECT_EQ(second.mLineColors[0].ToInt(), Color(10, 20, 30).ToInt());
  EXPECT_EQ(l.list.mLineColors[4].ToInt(), Color(0, 0, 0).ToInt());
  EXPECT_EQ(l.list.FindLine(L"m"), 2);
  EXPECT_EQ(l.list.FindLine(std::wstring(L"m\0z", 3)), 2);  // compared up to the terminator
  EXPECT_EQ(l.list.FindLine(L"q"), -1);
  l.list.SetSelected(3);
  l.list.SetLineColor(L"c", Color(1, 2, 3));
  EXPECT_EQ(second.mSelectIdx, 3);
  EXPECT_EQ(second.mLineColors[1].ToInt(), Color(1, 2, 3).ToInt());
  second.RemoveLine(0);
  EXPECT_EQ(Lines(l.list), (std::vector<std::string>{"c", "m", "m", "-"}));
  EXPECT_EQ(l.list.mSelectIdx, 3);  // indices do not move
  // Indices outside the lines, and rows a shorter column lacks, do nothing.
  second.mLines.pop_back();
  second.mLineColors.pop_back();
  for (int idx : {-7, -1, 3, 99}) {
    l.list.RemoveLine(idx == 3 ? 99 : idx);
    l.list.SetLine(idx, L"z");
    l.list.SetLineColor(idx, Color(9, 9, 9));
    EXPECT_EQ(l.list.GetStringAt(idx == 3 ? 99 : idx), L"") << idx;
  }
  l.list.SetLineColor(3, Color(9, 9, 9));  // the first column has row 3, the second not
  EXPECT_EQ(l.list.mLineColors[3].ToInt(), Color(9, 9, 9).ToInt());
  l.list.RemoveLine(3);
  EXPECT_EQ(Lines(l.list), (std::vector<std::string>{"c", "m", "m"}));
  EXPECT_EQ(Lines(second), (std::vector<std::string>{"-", "-", "-"}));
  l.list.RemoveAll();
  EXPECT_EQ(second.GetLineCount(), 0);
  EXPECT_EQ(second.mSelectIdx, -1);
  EXPECT_EQ(l.list.GetOptimalWidth(), 16);
  EXPECT_EQ(l.list.GetOptimalHeight(), 8);
}

TEST(ListWidgetTest, SortsAreStableAndKeysPadded) {
  struct Case {
    int width;
    bool ascending;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {3, true, {"7", "12", "100"}},
      {0, true, {"100", "12", "7"}},
      {3, false, {"100", "12", "7"}},
  };
  for (const Case& c : cases) {
    Lists l;
    for (const wchar_t* s : {L"12", L"7", L"100"}) l.list.AddLine(s, false);
    l.list.mSortKeyWidth = c.width;
    l.list.mHighlightIdx = 1;
    l.list.mSelectIdx = 2;
    l.list.Sort(c.ascending);
    EXPECT_EQ(Lines(l.list), c.want) << c.width;
    EXPECT_EQ(l.list.mHighlightIdx, 1);
    EXPECT_EQ(l.list.mSelectIdx, 2);
  }
  // Equal keys keep their order; the second column breaks ties, or decides
  // first with sortByChild, and its rows and colours move along.
  Lists l;
  ListWidget second(8, &l.font, nullptr);
  l.list.mChildList = &second;
  second.mParentList = &l.list;
  const std::pair<const wchar_t*, const wchar_t*> rows[] = {{L"b", L"2"}, {L"a", L"9"}, {L"b", L"1"}, {L"a", L"9"}};
  for (int i = 0; i < 4; ++i) {
    l.list.AddLine(rows[i].first, false);
    second.SetLine(i, rows[i].second);
    second.SetLineColor(i, Color(i, 0, 0));
  }
  l.list.Sort(true);
  EXPECT_EQ(Lines(l.list), (std::vector<std::string>{"a", "a", "b", "b"}));
  EXPECT_EQ(Lines(second), (std::vector<std::string>{"9", "9", "1", "2"}));
  EXPECT_EQ(second.mLineColors[0].red, 1);  // the first equal row stays first
  EXPECT_EQ(second.mLineColors[1].red, 3);
  l.list.mSortByChild = true;
  l.list.Sort(true);
  EXPECT_EQ(Lines(second), (std::vector<std::string>{"1", "2", "9", "9"}));
  EXPECT_EQ(Lines(l.list), (std::vector<std::string>{"b", "b", "a", "a"}));
}

TEST(ListWidgetTest, ScrollBarWheelAndPageSize) {
  Lists l;
  ScrollbarWidget bar(1, &l.list);
  bar.ResizeScrollbar(100, 0, 20, 200);
  l.list.mScrollbar = &bar;
  ListWidget second(8, &l.font, nullptr);
  l.list.mChildList = &second;
  second.mParentList = &l.list;
  for (int i = 0; i < 30; ++i) l.list.AddLine(L"x", false);
  EXPECT_EQ(bar.mMaxValue, 30);
  l.list.Resize(0, 0, 100, 8 + 14 * 5);
  EXPECT_EQ(l.list.mPageSize, 5.0);
  EXPECT_EQ(bar.mPageSize, 5.0);
  // A wheel of 3 notches scrolls 5 lines, as one does; the chain follows.
  const std::pair<int, double> wheel[] = {{-3, 5}, {-1, 10}, {0, 10}, {2, 5}, {9, 0}};
  for (auto [delta, want] : wheel) {
    l.list.MouseWheel(delta);
    EXPECT_EQ(l.list.mPosition, want) << delta;
    EXPECT_EQ(second.mPosition, want) << delta;
  }
  // Too low for a line and a margin: one line a page; a height below 1 counts as 1.
  l.list.Resize(0, 0, 100, 22);
  EXPECT_EQ(l.list.mPageSize, 1.0);
  l.list.mItemHeight = 0;
  l.list.Resize(0, 0, 100, 58);
  EXPECT_EQ(l.list.mPageSize, 50.0);
  l.list.MouseMove(0, 30);
  EXPECT_EQ(l.list.mHighlightIdx, 26);
  l.list.RemoveAll();
  EXPECT_EQ(bar.mMaxValue, 0);
}

TEST(ListWidgetTest, DrawsOnlyTheVisibleLines) {
  TestApp app;
  Log drawn;
  DrawLogFont font(&drawn);
  ListWidget list(1, &font, nullptr);
  list.mItemHeight = 20;  // text offset (20 - 14) / 2 = 3
  for (int i = 0; i < 20; ++i) {
    list.AddLine(std::wstring(1, static_cast<wchar_t>(L'a' + i)), false);
    list.SetLineColor(i, Color(100 + i, 0, 0));
  }
  list.Resize(0, 0, 100, 8 + 85);  // 4.25 lines
  ASSERT_EQ(list.mPageSize, 4.25);
  list.ScrollPositionChanged(0, 2.5);
  list.mSelectIdx = 3;
  list.mHighlightIdx = 3;
  MemoryImage canvas;
  MakeCanvas(canvas, 100, 93);
  Graphics g(&canvas);
  list.Draw(&g);
  EXPECT_EQ(drawn, (Log{"c", "d", "e", "f", "g", "h"}));  // lines 2 to 7
  std::set<int> reds;
  for (int y = 0; y < 93; ++y)
    for (int x = 0; x < 100; ++x) reds.insert((Pixel(canvas, x, y) >> 16) & 0xFF);
  // Lines 2, 4, 5 and 6 in their colours; line 7 lies below the text clip;
  // line 3, selected and highlighted, in colour 3 on the band.
  EXPECT_EQ(reds.count(102) + reds.count(104) + reds.count(105) + reds.count(106), 4u);
  EXPECT_EQ(reds.count(103) + reds.count(107) + reds.count(101) + reds.count(108), 0u);
  // Line 3: y = (3 - 2.5) x 20 + 4 = 14; the band 20 high, the text green.
  EXPECT_EQ(Pixel(canvas, 50, 14), 0xFF000080u);
  EXPECT_EQ(Pixel(canvas, 50, 33), 0xFF000080u);
  EXPECT_EQ(Pixel(canvas, 4, 14 + 3 + 9), 0xFF00C000u);
  EXPECT_EQ(Pixel(canvas, 0, 0), 0xFFFFFFFFu);   // outline
  EXPECT_EQ(Pixel(canvas, 50, 2), 0xFFFFFFFFu);  // background
}

TEST(ListWidgetTest, RemovalIsToldAndColumnsStayInFront) {
  ManagerFixture f;
  FakeFont font(10, 0, nullptr);
  ListLog log;
  ListWidget list(3, &font, &log);
  ListWidget second(4, &font, nullptr);
  ScrollbarWidget bar(5, &list);
  list.mChildList = &second;
  second.mParentList = &list;
  list.mScrollbar = &bar;
  f.manager.AddWidget(&bar);
  f.manager.AddWidget(&second);
  f.manager.AddWidget(&list);
  f.manager.BringToFront(&list);
  std::vector<Widget*> order(f.manager.mWidgets.begin(), f.manager.mWidgets.end());
  EXPECT_EQ(order, (std::vector<Widget*>{&list, &bar, &second}));
  f.manager.RemoveWidget(&list);
  EXPECT_EQ(log.mEvents, (Log{"removed 3"}));
  f.manager.RemoveWidget(&second);
  f.manager.RemoveWidget(&bar);
}

}  // namespace
}  // namespace Vireo::test
