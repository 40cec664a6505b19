#pragma once
// A vertical list of one-line texts in one font, with a highlight that
// follows the mouse, a selection the owner sets, a colour per line, an
// optional scroll bar that sets the first visible line, and sorting by a
// padded string key. Lists chained side by side (parentList, childList) are
// the columns of one table: every change of rows acts on the whole chain, so
// row i is the same row in every column. Only the visible lines are drawn.

#include <string>
#include <vector>

#include "framework/widgets/ListListener.h"
#include "framework/widgets/ScrollListener.h"
#include "framework/widgets/Widget.h"

namespace Vireo {

class Font;
class ScrollbarWidget;

class ListWidget : public Widget, public ScrollListener {
 public:
  int mId;
  Font* mFont;                            // not owned
  ScrollbarWidget* mScrollbar = nullptr;  // not owned
  int mJustify = 0;                       // 0 left, 1 centred, other right
  std::vector<std::wstring> mLines;
  std::vector<Color> mLineColors;
  double mPosition = 0.0;  // first visible line, from the scroll bar
  double mPageSize = 0.0;  // lines that fit, from Resize
  int mHighlightIdx = -1;
  int mSelectIdx = -1;
  ListListener* mListener;
  ListWidget* mParentList = nullptr;
  ListWidget* mChildList = nullptr;
  bool mSortByChild = false;
  bool mDrawOutline = true;
  int mSortKeyWidth = 0;
  int mItemHeight;  // -1: the font's height at each use
  bool mFillHighlight = false;
  bool mHandCursorOnHighlight = true;

  ListWidget(int id, Font* font, ListListener* listener);
  ~ListWidget() override;

  virtual std::wstring GetSortKey(int idx);
  virtual void Sort(bool ascending);
  virtual std::wstring GetStringAt(int idx);
  virtual int AddLine(const std::wstring& line, bool sorted);
  virtual void SetLine(int idx, const std::wstring& line);
  virtual int GetLineCount();
  virtual int FindLine(const std::wstring& line);
  virtual void SetLineColor(const std::wstring& line, const Color& color);
  virtual void SetLineColor(int idx, const Color& color);
  virtual void RemoveLine(int idx);
  virtual void RemoveAll();
  virtual int GetOptimalWidth();
  virtual int GetOptimalHeight();
  virtual void SetSelected(int idx);

  void SetHighlight(int idx, bool notify);

  void Draw(Graphics* g) override;
  void RemovedFromManager(WidgetManager* manager) override;
  void StackingOrderChanged() override;
  void SetColor(int index, const Color& color) override;
  using Widget::Resize;
  void Resize(int x, int y, int width, int height) override;
  void MouseLeave() override;
  void MouseMove(int x, int y) override;
  using Widget::MouseDown;
  void MouseDown(int x, int y, int button, int clicks) override;
  void MouseWheel(int delta) override;
  void ScrollPositionChanged(int id, double position) override;

  // The pixel height of one line: itemHeight, or the font's; at least 1.
  int GetItemHeight();

 private:
  template <typename F>
  void ForEachInChain(F f);
  bool ValidIndex(int idx) const { return idx >= 0 && static_cast<size_t>(idx) < mLines.size(); }
};

}  // namespace Vireo
