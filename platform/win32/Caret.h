#pragma once
// The system caret of a window, kept as state only: there is no pen input
// panel here to follow it, so the calls record the owner, size, position and
// show count that a Windows caret would have, for callers and tests to read.

#include "platform/win32/WinTypes.h"

// One caret per thread's focus window: a new one replaces the old, hidden.
BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight);
BOOL DestroyCaret();
// FALSE when no caret exists or it belongs to another window (a null
// window means the thread's caret).
BOOL ShowCaret(HWND hWnd);
BOOL HideCaret(HWND hWnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* lpPoint);

namespace win32 {

struct CaretState {
  bool exists = false;
  HWND owner = nullptr;
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  int hideCount = 1;  // shown while 0
};

CaretState GetCaretState();

}  // namespace win32
