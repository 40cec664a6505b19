#pragma once
// The screen-saver mode's message filter and, for normal windowed runs, the
// imitation of the system screen saver's idle rule. Both keep process-wide
// state: the filter's runs once per process, the idle rule's survives window
// re-creation.

#include "platform/win32/WinTypes.h"

namespace Vireo {

struct ScreenSaverFilterState {
  bool mClosing = false;  // the saver is ending; nothing more is handled
  bool mStarted = false;  // WM_CREATE was seen
  POINT mLastMouse{0, 0};
  int mMouseMoves = 0;  // changes of mouse position so far
  // The system's password check (Windows 9x only; never present here).
  BOOL (*mVerifyPassword)(HWND) = nullptr;
};

struct ScreenSaverIdleState {
  bool mIdle = false;        // the screen is blanked: no updates, no draws
  DWORD mThreshold = 60000;  // ms of idle time before blanking
  bool mSystemSaverActive = true;
  DWORD mLastCheck = 0;  // tick of the last settings check
};

extern ScreenSaverFilterState gScreenSaverFilterState;
extern ScreenSaverIdleState gScreenSaverIdleState;
// Tick of the last monitor-power system command (the window procedure sets it).
extern DWORD gLastMonitorPowerTick;

// True when the message is handled and *result is the answer. Ending the
// saver (only from the main window) posts WM_CLOSE to it.
bool ScreenSaverFilterMessage(HWND window, bool isMainWindow, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT* result);

// The idle rule at time now (ms): refreshes the system settings every 10 s,
// takes the last input time into *lastInputTick and sets or clears the idle
// flag. True when the flag was cleared and the whole screen needs a redraw.
bool UpdateScreenSaverIdle(DWORD now, DWORD* lastInputTick);

// (timeout - 2) seconds, at least one second, in ms.
DWORD ScreenSaverIdleThreshold(UINT timeoutSeconds);

}  // namespace Vireo
