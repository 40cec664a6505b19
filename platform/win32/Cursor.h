#pragma once
// Mouse cursors: the system's standard shapes, cursors made from the two
// monochrome planes of Windows (AND and XOR, rows padded to 16 bits, most
// significant bit leftmost), the current cursor and the show count. SDL shows
// them when a display exists; under the dummy driver the records still keep
// what would be shown.

#include <cstdint>
#include <vector>

#include "platform/win32/WinTypes.h"
#include "platform/win32/Window.h"

inline const LPCSTR IDC_ARROW = MAKEINTRESOURCEA(32512);
inline const LPCSTR IDC_IBEAM = MAKEINTRESOURCEA(32513);
inline const LPCSTR IDC_WAIT = MAKEINTRESOURCEA(32514);
inline const LPCSTR IDC_CROSS = MAKEINTRESOURCEA(32515);
inline const LPCSTR IDC_UPARROW = MAKEINTRESOURCEA(32516);
inline const LPCSTR IDC_SIZENWSE = MAKEINTRESOURCEA(32642);
inline const LPCSTR IDC_SIZENESW = MAKEINTRESOURCEA(32643);
inline const LPCSTR IDC_SIZEWE = MAKEINTRESOURCEA(32644);
inline const LPCSTR IDC_SIZENS = MAKEINTRESOURCEA(32645);
inline const LPCSTR IDC_SIZEALL = MAKEINTRESOURCEA(32646);
inline const LPCSTR IDC_NO = MAKEINTRESOURCEA(32648);
inline const LPCSTR IDC_HAND = MAKEINTRESOURCEA(32649);
inline const LPCSTR IDC_APPSTARTING = MAKEINTRESOURCEA(32650);

// Only the standard cursors (instance null) exist; each name always gives the
// same shared handle. Anything else gives null.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
// Width and height 1 to 256; the planes hold height rows of ((width + 15) /
// 16) * 2 bytes each.
HCURSOR CreateCursor(HINSTANCE instance, int xHotSpot, int yHotSpot, int width, int height, const void* andPlane,
                     const void* xorPlane);
// Shared standard cursors stay; a destroyed current cursor leaves none.
BOOL DestroyCursor(HCURSOR cursor);
// The previous cursor; null hides the cursor.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The cursor shows while the count is 0 or more; returns the new count.
int ShowCursor(BOOL show);

namespace win32 {

// A cursor's picture as 0xAARRGGBB pixels (transparent 0, black, white;
// the inverting pixels are shown black) with its size and hot spot.
bool CursorImage(HCURSOR cursor, std::vector<std::uint32_t>* pixels, int* width, int* height, int* hotX, int* hotY);
// Whether a cursor is on the screen now: a current cursor and a count of 0
// or more.
bool IsCursorShown();

}  // namespace win32
