/*
 * Edits, scrolls and paints one line of text. Key codes and characters both end in ProcessKey,
 * which changes the text, cuts it to the limits, scrolls, and then lets the listener accept the
 * result or have it rolled back. The mouse handlers turn pixels into text positions and move the
 * same cursor and anchor that the keys use. Those two and the first visible character are indices
 * into the text, so they are clamped before use. Measuring needs a font, so the input handlers and
 * Draw create it first.
 */
#include "framework/widgets/EditWidget.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "framework/base/StringHelpers.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/WidgetAppServices.h"
#include "framework/widgets/WidgetManager.h"
#include "framework/widgets/WidgetWatch.h"
#include "platform/win32/Caret.h"

namespace Vireo {

namespace {

// By index: background, border, text, the band behind the selection or cursor, and text inside
// that band.
constexpr int kDefaultColors[5][3] = {
    {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255},
};

// The last index i in [lo, hi] for which test(i) holds, or lo - 1 when none
// does; test holds for a first run of indices and fails after it. The search
// gallops out from the end where the answer is expected (the low end unless
// fromTop), so that the few indices it tests lie near the answer.
template <typename Test>
int LastHolding(int lo, int hi, bool fromTop, Test test) {
  int good = lo - 1;  // test holds here (or it is before the range)
  int bad = hi + 1;   // test fails here (or it is past the range)
  if (fromTop) {
    // The distance runs 0, 1, 2, 4 and so on, in a wide type so that doubling cannot overflow.
    // With lo 0, hi 100 and the answer 97, it tests 100, 99, 98 and 96, which leaves only 97 for
    // the halving below.
    for (long long d = 0; hi - d >= lo; d = d ? d * 2 : 1) {
      const int k = static_cast<int>(hi - d);
      if (test(k)) {
        good = k;
        break;
      }
      bad = k;
    }
  } else {
    for (long long d = 0; lo + d <= hi; d = d ? d * 2 : 1) {
      const int k = static_cast<int>(lo + d);
      if (!test(k)) {
        bad = k;
        break;
      }
      good = k;
    }
  }
  // The test holds at good and fails at bad, or they lie just outside the range, so the answer is
  // good once the two are neighbours.
  while (bad - good > 1) {
    const int mid = good + (bad - good) / 2;
    if (test(mid))
      good = mid;
    else
      bad = mid;
  }
  return good;
}

}  // namespace

EditWidget::EditWidget(int id, EditListener* listener) : mId(id), mListener(listener) { SetColors(kDefaultColors, 5); }

EditWidget::~EditWidget() {
  delete mFont;
  ClearMeasureFonts();
}

void EditWidget::SetCursorNum(int cursorNum) {
  if (WidgetAppServices* app = GetWidgetAppServices(this)) app->SetCursor(cursorNum);
}

// Without application services the font stays null; widths then count as 0 and typed characters
// are refused.
void EditWidget::EnsureFont() {
  if (mFont) return;
  if (WidgetAppServices* app = GetWidgetAppServices(this))
    mFont = app->CreateSysFont("Arial Unicode MS", 10, 0, false, false, false);
}

// A cursor or scroll position out of range moves to the nearest end, but an anchor out of range
// drops the selection, since its other end is unknown.
void EditWidget::ClampPositions() {
  const int length = static_cast<int>(mText.size());
  mCursorPos = std::clamp(mCursorPos, 0, length);
  if (mAnchorPos < -1 || mAnchorPos > length) mAnchorPos = -1;
  mFirstVisibleChar = std::clamp(mFirstVisibleChar, 0, length);
}

int EditWidget::Width(const std::wstring& text) { return mFont ? mFont->StringWidth(text) : 0; }

int EditWidget::PrefixWidth(int count) { return SpanWidth(0, count); }

int EditWidget::SpanWidth(int from, int count) {
  // Measured through one reused buffer: long texts are measured several
  // times a key, and a copy each time would cost more than the measuring.
  const std::wstring& disp = GetDisplayString();
  // Both arguments are bounded because assign throws for a start past the end, and a negative
  // count would turn into a huge one and take the rest of the text.
  mMeasureBuffer.assign(disp, std::min<size_t>(from, disp.size()), std::max(count, 0));
  return Width(mMeasureBuffer);
}

void EditWidget::ClearMeasureFonts() {
  for (WidthCheck& check : mMeasureFonts) delete check.font;
  mMeasureFonts.clear();
}

void EditWidget::AddMeasureFont(Font* font, int maxPixels) {
  mMeasureFonts.push_back(WidthCheck{font->Duplicate(), maxPixels});
}

// Also discards the fonts added with AddMeasureFont, so add those after this call. The -1 makes
// the check font use the field's own pixel limit. A null font leaves EnsureFont to make the
// default one.
void EditWidget::SetFont(Font* font, Font* widthCheckFont) {
  delete mFont;
  mFont = font ? font->Duplicate() : nullptr;
  ClearMeasureFonts();
  if (widthCheckFont) AddMeasureFont(widthCheckFont, -1);
}

// The mask has one character for each character of the text, so positions in one are valid in the
// other.
const std::wstring& EditWidget::GetDisplayString() {
  if (mPasswordChar == 0) return mText;
  if (mPasswordCache.size() != mText.size()) mPasswordCache.assign(mText.size(), mPasswordChar);
  return mPasswordCache;
}

// With the anchor at 0 and the cursor at the end, the new text is wholly selected and the next
// typed character replaces it. The length limits and the listener are not consulted here.
void EditWidget::SetText(const std::wstring& newText, bool resetScroll) {
  mText = newText;
  mCursorPos = static_cast<int>(mText.size());
  mAnchorPos = 0;
  if (resetScroll)
    mFirstVisibleChar = 0;
  else
    ScrollToCursor(true);
  MarkDirty();
}

// Besides Latin letters, digits and the underscore, this takes Cyrillic U+0410 to U+044F. Other
// letters, such as accented Latin ones, separate words.
bool EditWidget::IsPartOfWord(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') ||
         (c >= 0x0410 && c <= 0x044F) || c == L'_';
}

int EditWidget::GetCharAt(int x, int) {
  ClampPositions();
  const std::wstring& disp = GetDisplayString();
  const int first = mFirstVisibleChar;
  const int length = static_cast<int>(disp.size());
  // Each character counts from its middle; the widths grow with i, so the
  // last character whose middle lies left of x is found by halving.
  auto leftOfX = [&](int i) {
    // With characters 10 pixels wide and nothing scrolled off, the thresholds are 10, 20 and 30.
    // An x of 21 passes the first two, so the result is position 2.
    const int w1 = SpanWidth(first, i - first);
    const int w2 = SpanWidth(first, i - first + 1);
    return x >= (w1 + w2) / 2 + 5;
  };
  const int i = LastHolding(first, length - 1, false, leftOfX);
  return i >= first ? i + 1 : 0;
}

void EditWidget::ScrollToCursor(bool bigJump) {
  const int step = bigJump ? 10 : 1;
  ClampPositions();
  if (mCursorPos < mFirstVisibleChar) {
    // Rounded up so that the cursor is reached: from first character 25 to cursor 12 in steps of
    // 10 takes 2 steps and lands on 5.
    const int steps = (mFirstVisibleChar - mCursorPos + step - 1) / step;
    mFirstVisibleChar = std::max(0, mFirstVisibleChar - steps * step);
    MarkDirty();
  }
  if (!mFont) return;
  // Draw keeps 4 pixels free on either side of the text.
  const int room = mWidth - 8;
  if (room <= 0) return;
  const int last = static_cast<int>(GetDisplayString().size()) - 1;
  const int cursorWidth = PrefixWidth(mCursorPos);
  const int start = mFirstVisibleChar;
  // The first visible character moves on by whole steps while the cursor
  // stands at least a field's width right of it, never past the last
  // character: a character wider than the field stops it there.
  auto stepTo = [&](int k) { return std::min(start + k * step, std::max(last, start)); };
  auto tooFar = [&](int k) { return cursorWidth - PrefixWidth(stepTo(k)) >= room; };
  if (!tooFar(0)) return;
  // Rounded up so that the last step can land exactly on the last character: from 0 to 25 in tens
  // takes 3 steps, the third cut from 30 to 25.
  const int maxSteps = last > start ? (last - start + step - 1) / step : 0;
  // For a font whose widths add up, the difference of two prefixes is the
  // width of the span between them: a cheap guess, near the cursor, that two
  // prefix measurements confirm. Any other font takes the full search.
  auto spanTooFar = [&](int k) { return SpanWidth(stepTo(k), mCursorPos - stepTo(k)) >= room; };
  int k = LastHolding(0, maxSteps, true, spanTooFar);
  if (k < 0 || !tooFar(k) || (k < maxSteps && tooFar(k + 1))) k = LastHolding(0, maxSteps, true, tooFar);
  // k is the last step that still leaves the cursor too far right, so the next one is the target.
  // With 10-pixel characters, room 92, a long text and the cursor at 30, tens leave 300, 200 and
  // 100 pixels, then 0: k is 2 and the view starts at 30.
  const int target = stepTo(std::min(k + 1, maxSteps));
  if (target != mFirstVisibleChar) {
    mFirstVisibleChar = target;
    MarkDirty();
  }
}

void EditWidget::EnforceMaxPixels() {
  if (mMaxPixels < 1 && mMeasureFonts.empty()) return;
  if (!mMeasureFonts.empty()) {
    for (WidthCheck& check : mMeasureFonts) {
      // The text must fit in each measuring font that has a limit, its own or else the field's.
      // The field's own font is not measured in this case. Characters are cut from the end of the
      // text, wherever the edit took place.
      const int limit = check.maxPixels >= 1 ? check.maxPixels : mMaxPixels;
      if (limit < 1) continue;
      while (!mText.empty() && check.font->StringWidth(mText) > limit) mText.pop_back();
    }
    return;
  }
  while (!mText.empty() && Width(mText) > mMaxPixels) mText.pop_back();
}

// Needs an anchor other than -1, which would otherwise become the start of the erased range.
void EditWidget::EraseSelection() {
  const int from = std::min(mCursorPos, mAnchorPos);
  const int to = std::max(mCursorPos, mAnchorPos);
  mText.erase(from, to - from);
  mCursorPos = from;
  mAnchorPos = -1;
}

// KeyDown passes a key code with character 0, KeyChar a character with key code 0. Clipboard and
// undo commands arrive as control characters: 3 copies, 24 cuts, 22 pastes and 26 undoes.
void EditWidget::ProcessKey(int keyCode, wchar_t c) {
  EnsureFont();
  ClampPositions();
  WidgetManager* manager = mWidgetManager;
  const bool shift = manager && manager->mKeyDown[16];
  const bool ctrl = manager && manager->mKeyDown[17];
  // Pressing Shift or Ctrl alone must leave before the code below, which would drop the selection.
  if (keyCode == 16 || keyCode == 17) return;
  bool undoPoint = false;
  bool dropHighlight = !shift;
  // The anchor is set before the cursor moves, so Shift with an arrow selects from the old
  // position. If the cursor stays where it was, the anchor is removed again near the end.
  if (shift && mAnchorPos == -1) mAnchorPos = mCursorPos;
  // This snapshot serves both the rollback after a veto and the undo step.
  const std::wstring oldText = mText;
  const int oldCursor = mCursorPos;
  const int oldHighlight = mAnchorPos;
  WidgetAppServices* app = GetWidgetAppServices(this);
  WidgetWatch self(this);
  const int length = static_cast<int>(mText.size());

  auto typed = [&](wchar_t ch) {
    const wchar_t limit = app && !app->AllowWideChars() ? 127 : 65535;
    // Control characters are refused, as are those above 127 when the application allows no wide
    // ones, and those without width in the field's font. A refused character leaves the selection
    // standing.
    if (!(ch >= 32 && ch <= limit && Width(std::wstring(1, ch)) >= 1 && mListener->AllowChar(mId, ch))) {
      dropHighlight = false;
      return;
    }
    if (!HasSelection()) {
      mText.insert(mText.begin() + mCursorPos, ch);
      // After an undo (-1) the next edit starts a new step, also at position 0.
      if (mLastModifyIdx == -1 || mCursorPos != mLastModifyIdx + 1) undoPoint = true;
      // Typing at 5 and then at 6 stays one undo step, because 6 is 5 + 1. Moving to 2 in between
      // starts a new one.
      mLastModifyIdx = mCursorPos;
      mAnchorPos = -1;
    } else {
      EraseSelection();
      mText.insert(mText.begin() + mCursorPos, ch);
      undoPoint = true;
    }
    ++mCursorPos;
    ScrollToCursor(false);
  };

  if (c == 3 || c == 24) {
    if (HasSelection()) {
      const int from = std::min(mCursorPos, mAnchorPos);
      const int to = std::max(mCursorPos, mAnchorPos);
      // Taken from the display string, so a password field puts only mask characters on the
      // clipboard.
      if (app) app->CopyToClipboard(ToString(GetDisplayString().substr(from, to - from)));
      if (c == 3) {
        dropHighlight = false;
      } else {
        EraseSelection();
        undoPoint = true;
      }
    }
  } else if (c == 22) {
    const std::wstring clip = app ? ToWString(app->GetClipboard()) : std::wstring();
    if (!clip.empty()) {
      std::wstring inserted;
      inserted.reserve(clip.size());
      for (wchar_t ch : clip) {
        // The field holds one line, so a paste ends at the first line break, while a character
        // that is refused is just left out.
        if (ch == 13 || ch == 10) break;
        if (mFont && mFont->CharWidth(ch) != 0 && mListener->AllowChar(mId, ch)) inserted += ch;
      }
      if (mAnchorPos != -1) {
        const int from = std::min(mCursorPos, mAnchorPos);
        const int to = std::max(mCursorPos, mAnchorPos);
        mText.erase(from, to - from);
        mCursorPos = from;
        mAnchorPos = -1;
      }
      mText.insert(mCursorPos, inserted);
      mCursorPos += static_cast<int>(inserted.size());
      undoPoint = true;
    }
  } else if (c == 26) {
    mLastModifyIdx = -1;
    // The current state is swapped with the saved one, so a second undo brings the undone edit
    // back.
    std::swap(mText, mUndoText);
    std::swap(mCursorPos, mUndoCursorPos);
    std::swap(mAnchorPos, mUndoAnchorPos);
    dropHighlight = false;
  } else if (keyCode == 37) {
    // Skips separators and then the word before them: from the end of "foo bar" the cursor goes to
    // 4.
    if (ctrl) {
      while (mCursorPos > 0 && !IsPartOfWord(mText[mCursorPos - 1])) --mCursorPos;
      while (mCursorPos > 0 && IsPartOfWord(mText[mCursorPos - 1])) --mCursorPos;
    } else if (!shift && mAnchorPos != -1) {
      // Without Shift, the arrow collapses the selection to its left end instead of moving one
      // character.
      mCursorPos = std::min(mCursorPos, mAnchorPos);
    } else {
      // This may give -1 at the start of the text; the clamp after the key handling corrects it.
      --mCursorPos;
    }
  } else if (keyCode == 39) {
    // The loops look one character ahead and the increment below completes the move: from 0 in
    // "foo bar" they stop at 3, and the cursor ends at 4, the start of the next word.
    if (ctrl) {
      while (mCursorPos < length - 1 && IsPartOfWord(mText[mCursorPos + 1])) ++mCursorPos;
      while (mCursorPos < length - 1 && !IsPartOfWord(mText[mCursorPos + 1])) ++mCursorPos;
    }
    if (!shift && mAnchorPos != -1)
      mCursorPos = std::max(mCursorPos, mAnchorPos);
    else
      ++mCursorPos;
  } else if (keyCode == 8 || keyCode == 46) {
    if (!mText.empty()) {
      if (HasSelection()) {
        EraseSelection();
        undoPoint = true;
      } else if (keyCode == 8) {
        if (mCursorPos > 0) mText.erase(mCursorPos - 1, 1);
        --mCursorPos;
        mAnchorPos = -1;
        if (mCursorPos != mLastModifyIdx) undoPoint = true;
        // The next backspace will put the cursor at this index, so a run of them makes one undo
        // step.
        mLastModifyIdx = mCursorPos - 1;
      } else {
        if (mCursorPos < length) mText.erase(mCursorPos, 1);
        if (mCursorPos != mLastModifyIdx) undoPoint = true;
        // Delete leaves the cursor in place, so repeated deletes match this index and also merge.
        mLastModifyIdx = mCursorPos;
      }
    }
  } else if (keyCode == 36) {
    mCursorPos = 0;
  } else if (keyCode == 35) {
    mCursorPos = length;
  } else if (keyCode == 13) {
    mListener->EditTextEntered(mId, mText);
    if (!self.Alive()) return;  // the owner closed the field's dialog
  } else {
    // Key codes without a meaning above arrive here with character 0, which is refused and so
    // keeps the selection.
    typed(c);
  }

  // Only -1 is named as no limit; any other negative limit counts as none too.
  if (mMaxChars >= 0 && static_cast<int>(mText.size()) > mMaxChars) mText.resize(mMaxChars);
  EnforceMaxPixels();
  // Must follow the cuts to the limits, which can shorten the text below the cursor. It also takes
  // back arrow steps past either end.
  mCursorPos = std::clamp(mCursorPos, 0, static_cast<int>(mText.size()));
  if (mAnchorPos > static_cast<int>(mText.size())) mAnchorPos = -1;
  if (mCursorPos != oldCursor) {
    mBlinkCounter = 0;
    mCursorShown = true;
  }
  // Typing has already scrolled by single characters; the jump of ten serves the other keys, such
  // as End in a long text.
  ScrollToCursor(true);
  if (dropHighlight || mAnchorPos == mCursorPos) mAnchorPos = -1;
  // The listener judges the text as already cut to the limits. Only an accepted change may replace
  // the saved undo state.
  const bool allowed = mListener->AllowText(mId, mText);
  if (!self.Alive()) return;
  if (!allowed) {
    mText = oldText;
    mCursorPos = oldCursor;
    mAnchorPos = oldHighlight;
  } else if (undoPoint) {
    mUndoText = oldText;
    mUndoCursorPos = oldCursor;
    mUndoAnchorPos = oldHighlight;
  }
  MarkDirty();
}

void EditWidget::SelectWordAt() {
  ClampPositions();
  // Words are sought in the shown string, so clicks on a masked text do not reveal where its words
  // end.
  const std::wstring& disp = GetDisplayString();
  const int length = static_cast<int>(disp.size());
  if (mCursorPos >= length) return;
  mAnchorPos = mCursorPos;
  // A character that belongs to no word is selected alone: scanning from
  // it would take in the words on both sides of a clicked space.
  if (!IsPartOfWord(disp[mCursorPos])) {
    ++mCursorPos;
    return;
  }
  while (mAnchorPos > 0 && IsPartOfWord(disp[mAnchorPos - 1])) --mAnchorPos;
  while (mCursorPos < length - 1 && IsPartOfWord(disp[mCursorPos + 1])) ++mCursorPos;
  // The scan stops on the word's last character, while the cursor belongs after it: a click at 5
  // in "foo bar" gives anchor 4 and cursor 7.
  ++mCursorPos;
}

void EditWidget::MouseDown(int x, int y, int, int clicks) {
  EnsureFont();
  mAnchorPos = -1;
  mCursorPos = GetCharAt(x, y);
  if (clicks > 1) {
    mWordSelectPending = true;
    SelectWordAt();
  }
  MarkDirty();
  ScrollToCursor(false);
}

void EditWidget::MouseDrag(int x, int y) {
  EnsureFont();
  ClampPositions();
  // The first movement of a drag fixes the anchor where the press put the cursor; later ones move
  // only the cursor.
  if (mAnchorPos == -1) mAnchorPos = mCursorPos;
  mCursorPos = GetCharAt(x, y);
  MarkDirty();
  ScrollToCursor(false);
}

void EditWidget::MouseUp(int x, int y, int, int) {
  EnsureFont();
  ClampPositions();
  if (mAnchorPos == mCursorPos) mAnchorPos = -1;
  // Small movements during a double click run through MouseDrag and change the selection, so the
  // word is selected anew at the point of release.
  if (mWordSelectPending) {
    mAnchorPos = -1;
    mCursorPos = GetCharAt(x, y);
    mWordSelectPending = false;
    SelectWordAt();
  }
  MarkDirty();
}

void EditWidget::MouseEnter() { SetCursorNum(3); }
void EditWidget::MouseLeave() { SetCursorNum(0); }

void EditWidget::KeyDown(int key) {
  // The letters' characters arrive through KeyChar; here they only move the
  // focus (Tab is no letter).
  if (key < 65 || key > 89) {
    WidgetWatch self(this);
    if (mListener->AllowKey(mId, key)) ProcessKey(key, 0);
    // The listener may have destroyed the field during ProcessKey, and the base class must not be
    // called then.
    if (!self.Alive()) return;
  }
  Widget::KeyDown(key);
}

void EditWidget::KeyChar(wchar_t c) { ProcessKey(0, c); }

void EditWidget::Resize(int x, int y, int width, int height) {
  Widget::Resize(x, y, width, height);
  ScrollToCursor(false);
}

void EditWidget::MarkDirty() {
  // Only an opaque background hides what lies beneath the field, so any lower alpha takes the deep
  // marking.
  if (GetColor(0).alpha == 255)
    WidgetContainer::MarkDirty();
  else
    MarkDirtyDeep();
}

void EditWidget::Update() {
  Widget::Update();
  if (!mHasFocus) return;
  WidgetAppServices* app = GetWidgetAppServices(this);
  if (app && app->IsTabletPC()) UpdateCaretPos();
  // With the default delay of 40, the cursor changes on every 41st update while nothing resets the
  // counter.
  if (++mBlinkCounter > mBlinkDelay) {
    MarkDirty();
    mBlinkCounter = 0;
    mCursorShown = !mCursorShown;
  }
}

void EditWidget::GotFocus() {
  Widget::GotFocus();
  WidgetAppServices* app = GetWidgetAppServices(this);
  if (mWidgetManager && app && app->IsTabletPC()) {
    // The caret must exist before it can be placed or shown. It is the system's own, separate from
    // the cursor that Draw paints, and LostFocus destroys it again.
    CreateCaret(app->GetMainWindow(), nullptr, 0, 0);
    UpdateCaretPos();
    ShowCaret(app->GetMainWindow());
  }
  mCursorShown = true;
  mBlinkCounter = 0;
  MarkDirty();
}

void EditWidget::LostFocus() {
  Widget::LostFocus();
  WidgetAppServices* app = GetWidgetAppServices(this);
  if (mWidgetManager && app && app->IsTabletPC()) {
    HideCaret(app->GetMainWindow());
    DestroyCaret();
  }
  mCursorShown = false;
  MarkDirty();
}

void EditWidget::UpdateCaretPos() {
  WidgetAppServices* app = GetWidgetAppServices(this);
  const int appWidth = app ? app->GetAppWidth() : 0;
  const int appHeight = app ? app->GetAppHeight() : 0;
  const Point p = GetAbsolutePosition();
  // The caret follows the field's top left corner, held 10 pixels inside the application's area:
  // in a width of 800, an x of 795 becomes 790.
  const int x = p.x < 10 ? 10 : p.x > appWidth - 10 ? appWidth - 10 : p.x;
  const int y = p.y < 10 ? 10 : p.y > appHeight - 10 ? appHeight - 10 : p.y;
  SetCaretPos(x, y);
}

void EditWidget::Draw(Graphics* g) {
  EnsureFont();
  ClampPositions();
  const std::wstring& disp = GetDisplayString();
  const int w = mWidth;
  const int h = mHeight;
  const int fh = mFont ? mFont->GetHeight() : 0;
  const int ty = (h - fh) / 2;
  g->SetColor(GetColor(0));
  g->FillRect(0, 0, w, h);
  const bool focused = mHasFocus || mHighlightUnfocused;
  const int firstWidth = PrefixWidth(mFirstVisibleChar);
  const std::wstring visible = disp.substr(mFirstVisibleChar);
  // The first pass draws the text normally; the second draws it again, clipped to the band of the
  // selection or cursor, so a character partly inside the band changes color exactly at its edge.
  for (int pass = 0; pass < 2; ++pass) {
    // Each pass gets its own graphics object, so the clip of the first does not narrow the second
    // or cut off the border drawn on g.
    std::unique_ptr<Graphics> copy(g->Create());
    copy->SetFont(mFont);
    if (pass == 0) {
      copy->ClipRect(4, 0, w - 8, h);
    } else {
      int cx = PrefixWidth(mCursorPos) - firstWidth;
      // Without a selection the band is the cursor itself, 2 pixels wide: 30 to 32 when shown, 32
      // to 32 when hidden.
      int hx = cx + 2;
      if (HasSelection()) hx = PrefixWidth(mAnchorPos) - firstWidth;
      // The cursor end of the band moves by 2 pixels with the blink: without
      // a selection the band is then empty.
      if (!mCursorShown) cx += 2;
      // A selection may reach past the visible text on either side; its band ends at the margins.
      cx = std::clamp(cx, 0, std::max(w - 8, 0));
      hx = std::clamp(hx, 0, std::max(w - 8, 0));
      copy->ClipRect(std::min(cx, hx) + 4, ty, std::abs(cx - hx), fh);
      if (focused) {
        copy->SetColor(GetColor(3));
        copy->FillRect(0, 0, w, h);
      }
    }
    // Without focus or mHighlightUnfocused, the second pass repeats the normal text color and no
    // band is filled, so no selection shows.
    copy->SetColor(GetColor(pass == 1 && focused ? 4 : 2));
    copy->DrawString(visible, 4, ty + (mFont ? mFont->GetAscent() : 0));
  }
  g->SetColor(GetColor(1));
  g->DrawRect(0, 0, w - 1, h - 1);
}

}  // namespace Vireo
