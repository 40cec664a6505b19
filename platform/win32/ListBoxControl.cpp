// The list box: entries with a value each, one selection, the entry under
// a click selected (with LBN_SELCHANGE and, on a double click, LBN_DBLCLK
// when the box notifies), and every index checked against the entries.

#include <algorithm>

#include "platform/win32/DialogControl.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/WindowInternal.h"

namespace win32 {

namespace {

int EntryAt(const Control& c, int y, int itemHeight) {
  if (y < 0 || itemHeight <= 0) return -1;
  const int index = c.topIndex + y / itemHeight;
  return index < static_cast<int>(c.entries.size()) ? index : -1;
}

}  // namespace

LRESULT ListBoxMessage(Control& c, int itemHeight, UINT m, WPARAM wp, LPARAM lp) {
  const int count = static_cast<int>(c.entries.size());
  const int index = static_cast<int>(static_cast<INT_PTR>(wp));
  const bool valid = index >= 0 && index < count;
  switch (m) {
    case LB_ADDSTRING:
      if (lp == 0) return LB_ERR;
      c.entries.emplace_back(reinterpret_cast<LPCWSTR>(lp), Length(reinterpret_cast<LPCWSTR>(lp)));
      c.entryData.push_back(0);
      return count;
    case LB_SETITEMDATA:
      if (!valid) return LB_ERR;
      c.entryData[index] = lp;
      return TRUE;
    case LB_GETITEMDATA: return valid ? c.entryData[index] : LB_ERR;
    case LB_GETCURSEL: return c.curSel >= 0 ? c.curSel : LB_ERR;
    case LB_SETCURSEL: c.curSel = valid ? index : -1; return valid ? index : LB_ERR;
    case LB_GETCOUNT: return count;
    case LB_GETTEXTLEN: return valid ? static_cast<LRESULT>(c.entries[index].size()) : LB_ERR;
    case LB_GETTEXT: {
      // The buffer holds LB_GETTEXTLEN units and the terminator.
      if (!valid || lp == 0) return LB_ERR;
      auto* out = reinterpret_cast<WCHAR*>(lp);
      std::copy(c.entries[index].begin(), c.entries[index].end(), out);
      out[c.entries[index].size()] = 0;
      return static_cast<LRESULT>(c.entries[index].size());
    }
    case LB_SETHORIZONTALEXTENT: c.extent = static_cast<int>(wp); return 0;
    case LB_GETHORIZONTALEXTENT: return c.extent;
    case LB_GETITEMRECT: {
      if (!valid || lp == 0) return LB_ERR;
      const RECT r = ChildRect(c.handle);
      const int top = (index - c.topIndex) * itemHeight;
      *reinterpret_cast<RECT*>(lp) = RECT{0, top, r.right - r.left, top + itemHeight};
      return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const int hit = EntryAt(c, GET_Y_LPARAM(lp), itemHeight);
      if (hit < 0) return 0;
      const bool changed = hit != c.curSel;
      c.curSel = hit;
      WindowObject* w = FindWindowObject(c.handle);
      const bool notify = w != nullptr && (w->style & LBS_NOTIFY) != 0;
      if (notify && changed) Notify(c, LBN_SELCHANGE);
      if (notify && m == WM_LBUTTONDBLCLK && FindControl(c.handle) != nullptr) Notify(c, LBN_DBLCLK);
      return 0;
    }
    default: return 0;
  }
}

}  // namespace win32
