#pragma once
// The state of keyboard and mouse as the input translation has seen it: keys
// and buttons held, toggles, the cursor position, the mouse capture and the
// time of the last input. GetKeyState and GetAsyncKeyState give the same
// answers here, since input is translated when the queue is read.

#include "platform/win32/WinTypes.h"

struct LASTINPUTINFO {
  UINT cbSize;
  DWORD dwTime;
};

// Bit 15 set while the key is down; bit 0 when it was pressed since the last
// call.
SHORT GetAsyncKeyState(int virtualKey);
// Bit 15 set while the key is down; bit 0 its toggle (Caps Lock, Num Lock,
// Scroll Lock; every key toggles on each press).
SHORT GetKeyState(int virtualKey);
// Screen coordinates. Other threads than SDL's get the position last seen
// by the main thread (at most one pump step old).
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
// Mouse input keeps going to the capturing window, also outside it.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
// Confines the pointer to a screen rectangle (within the window that holds
// it); null frees it.
BOOL ClipCursor(const RECT* rect);
BOOL GetLastInputInfo(LASTINPUTINFO* info);

namespace win32 {

// Fed by the input translation.
void SetKeyDown(int virtualKey, bool down);
bool IsKeyDown(int virtualKey);
void SetCursorScreenPos(int x, int y);
// The position last seen, without asking SDL (cheap, any thread).
POINT LastCursorScreenPos();
void NoteInput();
// Forgets every key and button held (between tests, and when the program
// loses the keyboard).
void ClearKeyState();

}  // namespace win32
