/*
 * Edits and draws one line of text. ProcessKey holds the positions to the text, applies one key,
 * enforces the width and length limits, asks the listener, and only then records an undo step. An
 * anchor of -1 means no selection; otherwise the selection lies between anchor and cursor, in
 * either order. GetCharAt and Draw both centre the text from its width in mFont, so a change to
 * one offset has to be matched in the other or clicks land beside the letters.
 */
#include "game/dialogs/MyEditWidget.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "framework/base/StringHelpers.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/WidgetAppServices.h"
#include "framework/widgets/WidgetManager.h"
#include "framework/widgets/WidgetWatch.h"
#include "game/services/ProfileManager.h"

namespace {
constexpr int kKeyShift = 16, kKeyControl = 17;
constexpr int kKeyLeft = 37, kKeyRight = 39, kKeyBackspace = 8, kKeyDelete = 46, kKeyHome = 36, kKeyEnd = 35,
              kKeyReturn = 13;
// The control characters that Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z produce; they arrive as ch, not as
// key.
constexpr wchar_t kCopy = 3, kCut = 24, kPaste = 22, kUndo = 26;
// In a field 200 wide a text of 140 pixels fits and one of 141 is turned back.
constexpr int kMargin = 60;  // pixels the text leaves free of the field's width

// Also true for an empty text, so the caller tests for that first.
bool AllBlanks(const std::wstring& text) { return text.find_first_not_of(L' ') == std::wstring::npos; }
}  // namespace

MyEditWidget::MyEditWidget(int id, Vireo::EditListener* listener, int profileIndex)
    : EditWidget(id, listener), mProfileIndex(profileIndex) {}

// Without a font each width is 0, which also stops typing, since a typed character must be at
// least 1 pixel wide.
int MyEditWidget::TextWidth(const std::wstring& text) { return mFont ? mFont->StringWidth(text) : 0; }

// Needs an anchor other than -1, or the erase would start before the text. With the cursor at 5
// and the anchor at 2 it removes characters 2 to 4 and leaves the cursor at 2.
void MyEditWidget::EraseSelection() {
  const int from = std::min(mCursorPos, mAnchorPos), to = std::max(mCursorPos, mAnchorPos);
  mText.erase(from, to - from);
  mCursorPos = from;
  mAnchorPos = -1;
}

bool MyEditWidget::IsBadName(std::wstring& name) const {
  // For a name of blanks alone the search gives npos, which min turns into the full size, so
  // everything is erased.
  name.erase(0, std::min(name.find_first_not_of(L' '), name.size()));
  const std::size_t last = name.find_last_not_of(L' ');
  name.erase(last == std::wstring::npos ? 0 : last + 1);
  if (name.empty()) return true;
  const std::vector<PlayerProfile>& profiles = GetProfileManager().profiles;
  // An mProfileIndex of -1 matches no index, so a new name is compared with every profile. The
  // comparison is exact, upper and lower case included.
  for (std::size_t i = 0; i < profiles.size(); ++i)
    if (static_cast<int>(i) != mProfileIndex && profiles[i].name == name) return true;
  return false;
}

void MyEditWidget::ClearText() {
  mText.clear();
  mCursorPos = 0;
  UpdateCaretPos();
}

void MyEditWidget::ProcessKey(int key, wchar_t ch) {
  // A modifier pressed alone must not reach the end of this method, where a selection can be
  // dropped.
  if (key == kKeyShift || key == kKeyControl) return;
  if (!mFont)
    if (Vireo::WidgetAppServices* app = Vireo::GetWidgetAppServices(this))
      mFont = app->CreateSysFont("Arial Unicode MS", 10, 0, false, false, false);
  // Positions an owner set directly are held to the text first.
  const int length = static_cast<int>(mText.size());
  mCursorPos = std::clamp(mCursorPos, 0, length);
  if (mAnchorPos < -1 || mAnchorPos > length) mAnchorPos = -1;
  Vireo::WidgetManager* manager = mWidgetManager;
  const bool shift = manager && manager->mKeyDown[kKeyShift];
  const bool control = manager && manager->mKeyDown[kKeyControl];
  bool keepSelection = shift;
  bool changed = false;
  // The anchor is set before the key moves the cursor, so the selection starts where the cursor
  // stood.
  if (shift && mAnchorPos == -1) mAnchorPos = mCursorPos;
  // Serves twice: to turn back a refused edit and to become the undo step of an accepted one.
  const std::wstring beforeText = mText;
  const int beforeCursor = mCursorPos, beforeAnchor = mAnchorPos;
  Vireo::WidgetAppServices* app = Vireo::GetWidgetAppServices(this);
  // The listener may close the dialog and destroy this widget, so members are touched after
  // EditTextEntered and AllowText only if the watch says it is alive.
  Vireo::WidgetWatch self(this);

  if ((ch == kCopy || ch == kCut) && HasSelection()) {
    const int from = std::min(mCursorPos, mAnchorPos), to = std::max(mCursorPos, mAnchorPos);
    if (app) app->CopyToClipboard(Vireo::ToString(mText.substr(from, to - from)));
    if (ch == kCopy) {
      keepSelection = true;
    } else {
      EraseSelection();
      changed = true;
    }
  } else if (ch == kCopy || ch == kCut) {
    // nothing is selected: nothing to copy
  } else if (ch == kPaste) {
    const std::wstring clip = app ? Vireo::ToWString(app->GetClipboard()) : std::wstring();
    if (!clip.empty()) {
      std::wstring pasted;
      for (wchar_t c : clip) {
        // Only the first line of the clipboard is taken; a line end at the very start leaves
        // nothing to insert.
        if (c == 13 || c == 10) break;
        if (!IsPartOfWord(c) || !mFont || mFont->CharWidth(c) == 0 || !mListener->AllowChar(mId, c)) continue;
        pasted += c;
      }
      if (mAnchorPos != -1) EraseSelection();
      mText.insert(static_cast<std::size_t>(mCursorPos), pasted);
      mCursorPos += static_cast<int>(pasted.size());
      changed = true;
    }
  } else if (ch == kUndo) {
    mLastModifyIdx = -1;
    // Swapping makes a second undo a redo. Since changed stays false, the swapped-out text is not
    // overwritten below.
    std::swap(mText, mUndoText);
    std::swap(mCursorPos, mUndoCursorPos);
    std::swap(mAnchorPos, mUndoAnchorPos);
    keepSelection = true;
  } else if (key == kKeyLeft) {
    // Skips blanks and the like, then the word before them: in "ab cd" the cursor goes from 5 to
    // 3.
    if (control) {
      while (mCursorPos > 0 && !IsPartOfWord(mText[mCursorPos - 1])) --mCursorPos;
      while (mCursorPos > 0 && IsPartOfWord(mText[mCursorPos - 1])) --mCursorPos;
    } else if (shift || mAnchorPos == -1) {
      // May reach -1 here; the clamp after the limits brings it back to 0.
      --mCursorPos;
    } else {
      mCursorPos = std::min(mCursorPos, mAnchorPos);
    }
  } else if (key == kKeyRight) {
    // Stops one short, and the step below completes the move: in "ab cd" from 0 the loops reach 2
    // and the increment gives 3, the start of "cd".
    if (control) {
      while (mCursorPos < length - 1 && IsPartOfWord(mText[mCursorPos + 1])) ++mCursorPos;
      while (mCursorPos < length - 1 && !IsPartOfWord(mText[mCursorPos + 1])) ++mCursorPos;
    }
    if (shift || mAnchorPos == -1)
      ++mCursorPos;
    else
      mCursorPos = std::max(mCursorPos, mAnchorPos);
  } else if ((key == kKeyBackspace || key == kKeyDelete) && !mText.empty()) {
    if (HasSelection()) {
      EraseSelection();
      changed = true;
    } else if (key == kKeyBackspace) {
      if (mCursorPos > 0) mText.erase(static_cast<std::size_t>(mCursorPos - 1), 1);
      --mCursorPos;
      mAnchorPos = -1;
      // After an undo (-1) the next deletion starts a step of its own.
      if (mLastModifyIdx == -1 || mCursorPos != mLastModifyIdx) changed = true;
      // Holds the place where the next backspace of the same run will land. From cursor 5 the
      // first one goes to 4 and stores 3; the second goes to 3, matches, and adds no undo step, so
      // the run is undone as one.
      mLastModifyIdx = mCursorPos - 1;
    } else {
      if (mCursorPos < length) mText.erase(static_cast<std::size_t>(mCursorPos), 1);
      if (mLastModifyIdx == -1 || mCursorPos != mLastModifyIdx) changed = true;
      // Delete leaves the cursor in place, so a run is recognised by an unchanged position.
      mLastModifyIdx = mCursorPos;
    }
  } else if (key == kKeyBackspace || key == kKeyDelete) {
    // an empty text has nothing to delete
  } else if (key == kKeyHome) {
    mCursorPos = 0;
  } else if (key == kKeyEnd) {
    mCursorPos = length;
  } else if (key == kKeyReturn) {
    mListener->EditTextEntered(mId, mText);
    if (!self.Alive()) return;  // the name was taken and the dialog closed
  } else if (!mListener->AllowChar(mId, ch)) {
    keepSelection = true;
  } else {
    const int limit = app && !app->AllowWideChars() ? 127 : 65535;
    if (ch >= 32 && ch <= limit && TextWidth(std::wstring(1, ch)) >= 1) {
      if (HasSelection()) {
        EraseSelection();
        mText.insert(mText.begin() + mCursorPos, ch);
        changed = true;
      } else {
        mText.insert(mText.begin() + mCursorPos, ch);
        if (mLastModifyIdx == -1 || mCursorPos != mLastModifyIdx + 1) changed = true;
        // Typing at 3 stores 3, and the next character at 4 equals 3 + 1, so it joins the same
        // undo step.
        mLastModifyIdx = mCursorPos;
      }
      ++mCursorPos;
      mAnchorPos = -1;
      ScrollToCursor(false);
    }
  }

  // The limits: a text too wide for the field, or longer than the
  // characters its dialog allows, goes back to what it was (the cursor and
  // anchor stay where the key put them, held to the text below).
  const bool tooLong = mMaxChars >= 0 && static_cast<int>(mText.size()) > mMaxChars;
  // An empty text is exempt, or a field narrower than 60 pixels could not be cleared.
  if (!mText.empty() && (tooLong || TextWidth(mText) + kMargin > mWidth)) mText = beforeText;
  const int newLength = static_cast<int>(mText.size());
  mCursorPos = std::clamp(mCursorPos, 0, newLength);
  if (mAnchorPos > newLength) mAnchorPos = newLength;
  if (mCursorPos != beforeCursor) {
    mBlinkCounter = 0;
    mCursorShown = true;
  }
  ScrollToCursor(true);
  if (!keepSelection || mAnchorPos == mCursorPos) mAnchorPos = -1;
  const bool allowed = mListener->AllowText(mId, mText);
  if (!self.Alive()) return;
  if (!allowed) {
    // Unlike the limits above, a refusal by the listener also restores the cursor and the anchor.
    mText = beforeText;
    mCursorPos = beforeCursor;
    mAnchorPos = beforeAnchor;
  } else if (changed) {
    mUndoText = beforeText;
    mUndoCursorPos = beforeCursor;
    mUndoAnchorPos = beforeAnchor;
  }
  if (!mText.empty() && AllBlanks(mText)) ClearText();
  MarkDirty();
}

int MyEditWidget::GetCharAt(int x, int) {
  const int length = static_cast<int>(mText.size());
  const int first = std::clamp(mFirstVisibleChar, 0, length);
  if (first >= length) return 0;
  const int off = (mWidth - TextWidth(mText)) / 2;
  int result = 0;
  // A click past a character's middle, plus 5 pixels, falls behind it. With a field 200 wide and
  // three characters of 20, the text starts at 70 and the thresholds are 85, 105 and 125, so x 110
  // gives position 2.
  for (int i = first; i < length; ++i) {
    const int a = TextWidth(mText.substr(first, i - first));
    const int b = TextWidth(mText.substr(first, i - first + 1));
    if (x >= off + (a + b) / 2 + 5) result = i + 1;
  }
  return result;
}

void MyEditWidget::Draw(Vireo::Graphics* g) {
  if (!mFont)
    if (Vireo::WidgetAppServices* app = Vireo::GetWidgetAppServices(this))
      mFont = app->CreateSysFont("Arial Unicode MS", 10, 0, false, false, false);
  g->ClearClipRect();
  const int alpha = std::clamp(mAlpha, 0, 255);
  const int fontHeight = mFont ? mFont->GetHeight() : 0;
  const int ascent = mFont ? mFont->GetAscent() : 0;
  // A copy, because IsBadName trims its argument and the typed blanks must stay in the field.
  std::wstring name = mText;
  const bool bad = IsBadName(name);
  const int length = static_cast<int>(mText.size());
  // The text may have become shorter than the scroll position, and substr throws on a start beyond
  // the end.
  const int first = std::clamp(mFirstVisibleChar, 0, length);
  const std::wstring visible = mText.substr(static_cast<std::size_t>(first));
  // The first pass writes the whole text; the second is clipped to the strip between cursor and
  // anchor, paints it white when focused, and writes the text again over it.
  for (int pass = 0; pass < 2; ++pass) {
    std::unique_ptr<Vireo::Graphics> copy(g->Create());
    copy->SetFont(mFont);
    if (pass == 0) {
      copy->SetClipRect(0, 0, mWidth, mHeight);
    } else {
      const int off = (mWidth - TextWidth(mText)) / 2;
      const int cursor = std::clamp(mCursorPos, 0, length);
      int caretX = off + TextWidth(mText.substr(0, static_cast<std::size_t>(cursor))) + 2;
      int selX = caretX;
      if (HasSelection() && mAnchorPos <= length)
        selX = off + TextWidth(mText.substr(0, static_cast<std::size_t>(mAnchorPos))) + 3;
      if (!mCursorShown) caretX += 2;
      caretX = std::clamp(caretX, 0, std::max(0, mWidth - 8));
      selX = std::clamp(selX, 0, std::max(0, mWidth));
      // The anchor may lie on either side of the cursor, hence the smaller edge and the absolute
      // width.
      copy->SetClipRect(std::min(caretX, selX), (mHeight - fontHeight) / 2, std::abs(selX - caretX), fontHeight);
      if (mHasFocus) {
        copy->SetColor(Vireo::Color(255, 255, 255, alpha));
        // Larger than the strip on purpose of coverage only; the clip set above decides what is
        // painted.
        copy->FillRect(0, -10, mWidth + 10, mHeight);
      }
    }
    copy->SetColor(bad ? Vireo::Color(255, 0, 0, alpha) : Vireo::Color(255, 255, 255, alpha));
    copy->WriteString(visible, mWidth / 2 + 4, (mHeight - fontHeight) / 2 + ascent + 2, -1, 0);
  }
}
