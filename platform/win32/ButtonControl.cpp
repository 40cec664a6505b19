// The push button: BM_CLICK, or a press and release of the left button
// inside it, tells its parent BN_CLICKED; a disabled button ignores
// BM_CLICK.

#include "platform/win32/DialogControl.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/WindowInternal.h"

namespace win32 {

LRESULT ButtonMessage(Control& c, UINT m, WPARAM wp, LPARAM lp) {
  if (m == BM_CLICK) {
    WindowObject* w = FindWindowObject(c.handle);
    if (w == nullptr || w->enabled) Notify(c, BN_CLICKED);
    return 0;
  }
  if (m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK) c.pressed = true;
  if (m == WM_LBUTTONUP && c.pressed) {
    c.pressed = false;
    const RECT r = ChildRect(c.handle);
    const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
    if (x >= 0 && y >= 0 && x < r.right - r.left && y < r.bottom - r.top) Notify(c, BN_CLICKED);
  }
  return 0;
}

}  // namespace win32
