// The single-line (or multi-line) edit field: typed characters replace the
// selection, backspace takes the selection or the character before the
// caret, EM_SETSEL selects; a read-only field takes no typing.

#include <algorithm>

#include "platform/win32/DialogControl.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/WindowInternal.h"

namespace win32 {

namespace {

void EditChar(Control& c, WCHAR ch) {
  const int from = std::min(c.selStart, c.selEnd), to = std::max(c.selStart, c.selEnd);
  if (ch == 8) {
    if (from != to)
      c.text.erase(from, to - from), c.selStart = c.selEnd = from;
    else if (from > 0)
      c.text.erase(from - 1, 1), c.selStart = c.selEnd = from - 1;
  } else if (ch >= 32 || ch == 13 || ch == 10) {
    c.text.replace(from, to - from, 1, ch);
    c.selStart = c.selEnd = from + 1;
  }
}

}  // namespace

LRESULT EditMessage(Control& c, UINT m, WPARAM wp, LPARAM lp) {
  const int length = static_cast<int>(c.text.size());
  if (m == EM_SETSEL) {
    const int start = static_cast<int>(static_cast<INT_PTR>(wp)), end = static_cast<int>(lp);
    if (start < 0) {
      c.selStart = c.selEnd;
    } else {
      c.selStart = std::min(start, length);
      c.selEnd = end < 0 ? length : std::min(end, length);
    }
  } else if (m == WM_CHAR) {
    WindowObject* w = FindWindowObject(c.handle);
    const DWORD style = w != nullptr ? w->style : 0;
    if ((style & ES_READONLY) != 0) return 0;
    // A line break in a multi-line field is CR LF, as the field returns it.
    if (wp == 13 && (style & ES_MULTILINE) != 0) {
      EditChar(c, 13);
      EditChar(c, 10);
    } else {
      EditChar(c, static_cast<WCHAR>(wp));
    }
  } else if (m == WM_LBUTTONDOWN) {
    c.selStart = c.selEnd = length;
  }
  return 0;
}

}  // namespace win32
