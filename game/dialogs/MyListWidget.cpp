/*
 * Keeps a list's selection and its scroll bar's thumb in step. While the bar is shown and long
 * enough, Update works out the selected line from the thumb each time, so a selection lasts only
 * if the thumb is moved with it, as SetSelected does. The arrow keys go through SetSelected, while
 * the wheel moves just the thumb and leaves the selection to the next Update.
 */
#include "game/dialogs/MyListWidget.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/ScrollbarWidget.h"
#include "game/dialogs/UserDialog.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"

namespace {
constexpr int kListRect = 10;        // rect: the list's place and size in its dialog
constexpr int kBackPlace = 74;       // point: the selection picture, from the line's top
constexpr int kSelectedColour = 45;  // rects used as colours
constexpr int kHoverColour = 46;
constexpr int kLineColour = 47;
constexpr int kKeyUp = 38, kKeyDown = 40;
constexpr int kBarMargin = 25;

Vireo::Color RectColour(int index) {
  // The rect's x, y, width and height are read as red, green, blue and alpha, each held to 0 to
  // 255.
  const Vireo::Rect& r = GetParams().GetRect(index);
  auto c = [](int v) { return std::clamp(v, 0, 255); };
  return Vireo::Color(c(r.x), c(r.y), c(r.width), c(r.height));
}
}  // namespace

MyListWidget::MyListWidget(int id, Vireo::Font* font, Vireo::ListListener* listener) : ListWidget(id, font, listener) {}

bool MyListWidget::BarShown() const { return mScrollbar && mScrollbar->mVisible; }

int MyListWidget::SelectionTrack() const { return mScrollbar ? mScrollbar->mHeight - kBarMargin : 0; }

void MyListWidget::Update() {
  ListWidget::Update();
  const int count = GetLineCount();
  // A bar too short to share its track among the lines drives nothing.
  if (BarShown() && SelectionTrack() > 0) {
    // A bar 225 high has a track of 200; with 10 lines and the thumb at 45 this gives 10 * 45 /
    // 200 = 2. A thumb at 225 gives 11, which the clamp brings down to the last line, 9.
    const long long line = static_cast<long long>(count) * mScrollbar->GetThumbPosition() / SelectionTrack();
    int selection = static_cast<int>(std::clamp<long long>(line, 0, std::max(0, count - 1)));
    // The clamp yields 0 for an empty list, where no line can be selected.
    if (count == 0) selection = -1;
    if (selection != mSelectIdx) {
      mSelectIdx = selection;
      MarkDirty();
    }
  }
  if (mScrollbar && count < 4) mScrollbar->mVisible = false;
}

void MyListWidget::SetSelected(int index) {
  ListWidget::SetSelected(index);
  if (BarShown()) {
    const int count = GetLineCount();
    // The last line is tested first, so a list of one line puts the thumb at the bottom, not the
    // top.
    if (index == count - 1)
      mScrollbar->SetThumbPosition(mScrollbar->mHeight);
    else if (index <= 0 || count <= 0)
      mScrollbar->SetThumbPosition(0);
    else
      mScrollbar->SetThumbPosition(static_cast<int>(static_cast<long long>(SelectionTrack()) * index / count + 1));
  }
  MarkDirty();
}

void MyListWidget::KeyDown(int key) {
  if (key == kKeyUp && mSelectIdx > 0)
    SetSelected(mSelectIdx - 1);
  else if (key == kKeyDown && mSelectIdx + 1 < GetLineCount())
    SetSelected(mSelectIdx + 1);
}

void MyListWidget::MouseWheel(int delta) {
  if (BarShown()) mScrollbar->SetThumbPosition(mScrollbar->GetThumbPosition() - 4 * delta);
}

void MyListWidget::MouseMove(int x, int y) {
  if (x > 0 && x < mWidth) ListWidget::MouseMove(x, y);
}

void MyListWidget::MouseDown(int x, int y, int button, int clicks) {
  const Vireo::Rect& area = GetParams().GetRect(kListRect);
  // x and y are relative to the list, so only the rect's size is used, not its place.
  if (x < 0 || x >= area.width || y < 0 || y >= area.height) return;
  if (clicks == 2) {
    // A double click does not reach the base class; with a listener that is no UserDialog it does
    // nothing.
    if (auto* dialog = dynamic_cast<UserDialog*>(mListener)) dialog->ButtonDepress(UserDialog::OK_BUTTON_ID);
    return;
  }
  ListWidget::MouseDown(x, y, button, clicks);
}

void MyListWidget::Draw(Vireo::Graphics* g) {
  std::unique_ptr<Vireo::Graphics> text(g->Create());
  text->ClearClipRect();
  text->SetClipRect(0, 0, mWidth, mHeight);
  text->SetFont(mFont);
  // A second graphics, so that the picture can be clipped 4 pixels further in at top and bottom
  // than the text.
  std::unique_ptr<Vireo::Graphics> image(g->Create());
  image->ClipRect(0, 4, mWidth, mHeight - 8);
  const int count = GetLineCount();
  const int first = static_cast<int>(std::trunc(mPosition));
  const int last = std::min(count - 1, first + static_cast<int>(std::trunc(mPageSize)) + 1);
  const int fontHeight = mFont ? mFont->GetHeight() : 0;
  const int row = mItemHeight == -1 ? fontHeight : mItemHeight;
  const int textOffset = (mItemHeight == -1 ? 0 : (row - fontHeight) / 2) + 6;
  // Lines may have been removed since the selection was made; an empty list gives -1.
  if (mSelectIdx > count - 1) mSelectIdx = count - 1;
  const Vireo::Point& back = GetParams().GetPoint(kBackPlace);
  for (int i = std::max(0, first); i <= last; ++i) {
    const int y = static_cast<int>(std::trunc((i - mPosition) * row)) + 4;
    if (i == mSelectIdx || (mFillHighlight && i == mHighlightIdx)) {
      image->SetColor(GetColor(4));
      if (IMAGE_SELECTNAME_BACK) image->DrawImage(IMAGE_SELECTNAME_BACK, back.x, y + back.y);
    }
    // The hover colour wins over the selected one when both fall on the same line.
    text->SetColor(RectColour(i == mHighlightIdx ? kHoverColour : i == mSelectIdx ? kSelectedColour : kLineColour));
    const std::wstring& line = mLines[static_cast<std::size_t>(i)];
    const int width = mFont ? mFont->StringWidth(line) : 0;
    // 0 aligns left, 1 centres and anything else aligns right. Centring sits 8 pixels to the left:
    // 60 pixels of text in a width of 200 start at 70 - 8 = 62.
    const int x = mJustify == 0 ? 4 : mJustify == 1 ? (mWidth - width) / 2 - 8 : mWidth - width - 4;
    text->DrawString(line, x, y + (mFont ? mFont->GetAscent() : 0) + textOffset);
  }
}
