#include "framework/widgets/ListWidget.h"

#include <algorithm>
#include <memory>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "framework/widgets/WidgetAppServices.h"
#include "framework/widgets/WidgetMath.h"
#include "framework/widgets/WidgetWatch.h"

namespace Vireo {

namespace {

constexpr int kDefaultColors[6][3] = {
    {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {0, 192, 0}, {0, 0, 128}, {255, 255, 255},
};

// The texts compared as zero-terminated runs of 16-bit units: whatever
// follows an embedded 0 does not count.
int CompareZ(const std::wstring& a, const std::wstring& b) {
  for (size_t i = 0;; ++i) {
    const unsigned ca = i < a.size() ? static_cast<unsigned>(a[i]) & 0xFFFF : 0;
    const unsigned cb = i < b.size() ? static_cast<unsigned>(b[i]) & 0xFFFF : 0;
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

}  // namespace

ListWidget::ListWidget(int id, Font* font, ListListener* listener)
    : mId(id), mFont(font), mListener(listener), mItemHeight(font ? font->GetHeight() : -1) {
  SetColors(kDefaultColors, 6);
}

ListWidget::~ListWidget() = default;

template <typename F>
void ListWidget::ForEachInChain(F f) {
  // A chain joined into a ring by its owner is walked once round.
  ListWidget* first = this;
  while (first->mParentList && first->mParentList != this) first = first->mParentList;
  ListWidget* list = first;
  do {
    ListWidget* next = list->mChildList;
    f(list);
    list = next;
  } while (list && list != first);
}

int ListWidget::GetItemHeight() {
  int h = mItemHeight;
  if (h == -1) h = mFont ? mFont->GetHeight() : 1;
  // A height below 1 would make every hit test and line position divide by
  // zero or run backwards.
  return h < 1 ? 1 : h;
}

std::wstring ListWidget::GetSortKey(int idx) {
  std::wstring key = GetStringAt(idx);
  if (static_cast<int>(key.size()) < mSortKeyWidth) key.insert(0, mSortKeyWidth - key.size(), L'0');
  if (!mChildList || mChildList == this) return key;
  return mSortByChild ? mChildList->GetSortKey(idx) + key : key + mChildList->GetSortKey(idx);
}

void ListWidget::Sort(bool ascending) {
  const int n = GetLineCount();
  std::vector<int> order(n);
  std::vector<std::wstring> keys(n);
  for (int i = 0; i < n; ++i) {
    order[i] = i;
    keys[i] = GetSortKey(i);
  }
  for (int pass = 1; pass < n; ++pass) {
    for (int j = 0; j < n - pass; ++j) {
      const int c = keys[j].compare(keys[j + 1]);
      if (ascending ? c > 0 : c < 0) {
        std::swap(keys[j], keys[j + 1]);
        std::swap(order[j], order[j + 1]);
      }
    }
  }
  ForEachInChain([&](ListWidget* list) {
    // A column of another length keeps the rows the order does not reach.
    const size_t size = list->mLines.size();
    std::vector<std::wstring> lines;
    std::vector<Color> colors;
    for (int k = 0; k < n; ++k) {
      if (static_cast<size_t>(order[k]) >= size) continue;
      lines.push_back(list->mLines[order[k]]);
      colors.push_back(list->mLineColors[order[k]]);
    }
    for (size_t k = n; k < size; ++k) {
      lines.push_back(list->mLines[k]);
      colors.push_back(list->mLineColors[k]);
    }
    list->mLines.swap(lines);
    list->mLineColors.swap(colors);
    list->MarkDirty();
  });
}

std::wstring ListWidget::GetStringAt(int idx) { return ValidIndex(idx) ? mLines[idx] : std::wstring(); }

int ListWidget::AddLine(const std::wstring& line, bool sorted) {
  int at = GetLineCount();
  if (sorted) {
    for (int i = 0; i < GetLineCount(); ++i) {
      if (CompareZ(line, mLines[i]) < 0) {
        at = i;
        break;
      }
    }
  }
  const Color color = GetColor(2);
  ForEachInChain([&](ListWidget* list) {
    const size_t pos = std::min(static_cast<size_t>(at), list->mLines.size());
    list->mLines.insert(list->mLines.begin() + pos, list == this ? line : std::wstring(L"-"));
    list->mLineColors.insert(list->mLineColors.begin() + pos, color);
    list->MarkDirty();
  });
  if (mScrollbar) mScrollbar->SetMaxValue(GetLineCount());
  return at;
}

void ListWidget::SetLine(int idx, const std::wstring& line) {
  if (!ValidIndex(idx)) return;
  mLines[idx] = line;
  MarkDirty();
}

int ListWidget::GetLineCount() { return static_cast<int>(mLines.size()); }

int ListWidget::FindLine(const std::wstring& line) {
  for (int i = 0; i < GetLineCount(); ++i)
    if (CompareZ(mLines[i], line) == 0) return i;
  return -1;
}

void ListWidget::SetLineColor(const std::wstring& line, const Color& color) { SetLineColor(FindLine(line), color); }

void ListWidget::SetLineColor(int idx, const Color& color) {
  if (!ValidIndex(idx)) return;
  ForEachInChain([&](ListWidget* list) {
    if (!list->ValidIndex(idx)) return;
    list->mLineColors[idx] = color;
    list->MarkDirty();
  });
}

void ListWidget::RemoveLine(int idx) {
  if (idx != -1) {
    ForEachInChain([&](ListWidget* list) {
      if (!list->ValidIndex(idx)) return;
      list->mLines.erase(list->mLines.begin() + idx);
      list->mLineColors.erase(list->mLineColors.begin() + idx);
      list->MarkDirty();
    });
  }
  if (mScrollbar) mScrollbar->SetMaxValue(GetLineCount());
}

void ListWidget::RemoveAll() {
  ForEachInChain([](ListWidget* list) {
    list->mLines.clear();
    list->mLineColors.clear();
    list->mSelectIdx = -1;
    list->mHighlightIdx = -1;
    list->MarkDirty();
  });
  if (mScrollbar) mScrollbar->SetMaxValue(0);
}

int ListWidget::GetOptimalWidth() {
  int widest = 0;
  if (mFont)
    for (const std::wstring& line : mLines) widest = std::max(widest, mFont->StringWidth(line));
  return widest + 16;
}

int ListWidget::GetOptimalHeight() { return GetItemHeight() * GetLineCount() + 8; }

void ListWidget::SetSelected(int idx) {
  ForEachInChain([&](ListWidget* list) {
    list->mSelectIdx = idx;
    list->MarkDirty();
  });
}

void ListWidget::SetHighlight(int idx, bool notify) {
  const int old = mHighlightIdx;
  mHighlightIdx = idx;
  if (old != idx && notify && mListener) mListener->ListHighlightChanged(mId, old, idx);
}

void ListWidget::RemovedFromManager(WidgetManager* manager) {
  Widget::RemovedFromManager(manager);
  if (mListener) mListener->ListRemoved(mId);
}

void ListWidget::StackingOrderChanged() {
  // Columns and scroll bar are siblings of the list: they stay in front of it.
  if (!mParent) return;
  if (mChildList && mChildList != this) mParent->PlaceInFront(mChildList, this);
  if (mScrollbar) mParent->PlaceInFront(mScrollbar, this);
}

void ListWidget::SetColor(int index, const Color& color) { Widget::SetColor(index, color); }

void ListWidget::Resize(int x, int y, int width, int height) {
  Widget::Resize(x, y, width, height);
  const int ih = GetItemHeight();
  mPageSize = height > ih + 8 ? (height - 8.0) / ih : 1.0;
  if (mScrollbar) mScrollbar->SetPageSize(mPageSize);
}

void ListWidget::ScrollPositionChanged(int id, double position) {
  if (mChildList && mChildList != this) mChildList->ScrollPositionChanged(id, position);
  mPosition = position;
  MarkDirty();
}

void ListWidget::MouseWheel(int delta) {
  if (!mScrollbar || delta == 0) return;
  mScrollbar->SetValue(delta > 0 ? mScrollbar->mValue - 5 : mScrollbar->mValue + 5);
}

void ListWidget::MouseMove(int x, int y) {
  int idx = TruncToInt((y - 4) / static_cast<double>(GetItemHeight()) + mPosition);
  if (!ValidIndex(idx)) idx = -1;
  if (idx == mHighlightIdx) return;
  WidgetWatch self(this);
  ForEachInChain([&](ListWidget* list) {
    list->SetHighlight(idx, true);
    list->MarkDirty();
  });
  if (!self.Alive()) return;
  if (WidgetAppServices* app = GetWidgetAppServices(this))
    app->SetCursor(mHighlightIdx != -1 && mHandCursorOnHighlight ? 1 : 0);
}

void ListWidget::MouseLeave() {
  WidgetWatch self(this);
  ForEachInChain([](ListWidget* list) {
    list->SetHighlight(-1, true);
    list->MarkDirty();
  });
  if (!self.Alive()) return;
  if (WidgetAppServices* app = GetWidgetAppServices(this)) app->SetCursor(0);
}

void ListWidget::MouseDown(int, int, int, int clicks) {
  if (mHighlightIdx != -1 && mListener) mListener->ListClicked(mId, mHighlightIdx, clicks);
}

void ListWidget::Draw(Graphics* g) {
  const int w = mWidth;
  const int hgt = mHeight;
  g->SetColor(GetColor(0));
  g->FillRect(0, 0, w, hgt);
  std::unique_ptr<Graphics> text(g->Create());
  text->ClipRect(4, 4, w - 8, hgt - 8);
  text->SetFont(mFont);
  std::unique_ptr<Graphics> band(g->Create());
  band->ClipRect(0, 4, w, hgt - 8);

  const int count = GetLineCount();
  const int first = std::max(0, TruncToInt(mPosition));
  const long long lastWanted = static_cast<long long>(TruncToInt(mPosition)) + TruncToInt(mPageSize) + 1;
  const int last = static_cast<int>(std::min<long long>(count - 1, lastWanted));
  const int fontHeight = mFont ? mFont->GetHeight() : 0;
  const int h = GetItemHeight();
  const int offset = mItemHeight != -1 ? (mItemHeight - fontHeight) / 2 : 0;
  const int ascent = mFont ? mFont->GetAscent() : 0;
  const bool selectColor = mColors.size() > 5;
  for (int i = first; i <= last; ++i) {
    const int y = TruncToInt((i - mPosition) * h) + 4;
    if (i == mSelectIdx || (i == mHighlightIdx && mFillHighlight)) {
      band->SetColor(GetColor(4));
      band->FillRect(0, y, w, h);
    }
    if (i == mHighlightIdx)
      text->SetColor(GetColor(3));
    else if (i == mSelectIdx && selectColor)
      text->SetColor(GetColor(5));
    else
      text->SetColor(static_cast<size_t>(i) < mLineColors.size() ? mLineColors[i] : GetColor(2));
    if (!mFont) continue;
    const int sw = mFont->StringWidth(mLines[i]);
    const int x = mJustify == 0 ? 4 : mJustify == 1 ? (w - sw) / 2 : w - sw - 4;
    text->DrawString(mLines[i], x, ascent + y + offset);
  }
  if (mDrawOutline) {
    g->SetColor(GetColor(1));
    g->DrawRect(0, 0, w - 1, hgt - 1);
  }
}

}  // namespace Vireo
