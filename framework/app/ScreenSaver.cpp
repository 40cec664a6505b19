/*
 * Decides when screen-saver mode ends and when a normal run blanks its screen for idleness. The
 * filter sees window messages first: it swallows some, lets others pass, and on real input posts
 * WM_CLOSE to the main window. The idle rule is separate and is meant to be called repeatedly with
 * the current tick, comparing the last input with a threshold taken from the system settings.
 */
#include "framework/app/ScreenSaver.h"

#include "platform/win32/InputState.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Time.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"

namespace Vireo {

ScreenSaverFilterState gScreenSaverFilterState;
ScreenSaverIdleState gScreenSaverIdleState;
DWORD gLastMonitorPowerTick = 0;

namespace {

constexpr WPARAM kSC_NEXTWINDOW = 0xF040;
constexpr WPARAM kSC_PREVWINDOW = 0xF050;
constexpr UINT kWM_NCACTIVATE = 0x0086;
// The first three changes of position are swallowed and the fourth ends the saver, so a slight
// nudge does not.
constexpr int kMovesToEnd = 4;

bool IsActivation(UINT message) {
  return message == WM_ACTIVATE || message == WM_ACTIVATEAPP || message == kWM_NCACTIVATE;
}

// Ends the saver from the main window; the message itself goes on unhandled.
bool EndSaver(HWND window, bool isMainWindow, UINT message) {
  ScreenSaverFilterState& s = gScreenSaverFilterState;
  if (!isMainWindow) return false;
  // A monitor switching off or on moves the mouse and activates windows.
  if (GetTickCount() - gLastMonitorPowerTick < 1000 &&
      (message == WM_MOUSEMOVE || IsActivation(message) || message == WM_CLOSE))
    return false;
  if (s.mVerifyPassword != nullptr) {
    // The check may run its own message loop; with the flag set, messages arriving meanwhile pass
    // the filter and cannot start a second check.
    s.mClosing = true;
    const BOOL accepted = s.mVerifyPassword(window);
    s.mClosing = false;
    if (!accepted) {
      // After a refusal the count starts again from the present position, so ending by mouse takes
      // four new moves.
      s.mMouseMoves = 0;
      GetCursorPos(&s.mLastMouse);
      return false;
    }
    s.mVerifyPassword = nullptr;
  }
  // The flag now stays set, so the posted WM_CLOSE passes the filter and does not post yet
  // another.
  s.mClosing = true;
  PostMessageA(window, WM_CLOSE, 0, 0);
  return false;
}

}  // namespace

bool ScreenSaverFilterMessage(HWND window, bool isMainWindow, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT* result) {
  ScreenSaverFilterState& s = gScreenSaverFilterState;
  if (s.mClosing) return false;
  switch (message) {
    case WM_CREATE:
      // The Windows 9x password set-up has no counterpart here: the saver
      // ends without a password.
      if (!s.mStarted) {
        s.mStarted = true;
        GetCursorPos(&s.mLastMouse);
      }
      return false;
    case WM_SYSCOMMAND:
      // Answering these here keeps them from the default handling, which would start a screen
      // saver, close the window or switch to another.
      if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE || wParam == kSC_NEXTWINDOW || wParam == kSC_PREVWINDOW) {
        *result = 0;
        return true;
      }
      return false;
    case WM_MOUSEMOVE: {
      const POINT p{LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam))};
      // Windows also sends WM_MOUSEMOVE when the pointer has not moved, so only a new position
      // counts.
      if (p.x != s.mLastMouse.x || p.y != s.mLastMouse.y) {
        s.mLastMouse = p;
        ++s.mMouseMoves;
      }
      if (s.mMouseMoves < kMovesToEnd) {
        *result = 0;
        return true;
      }
      return EndSaver(window, isMainWindow, message);
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CLOSE: return EndSaver(window, isMainWindow, message);
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case kWM_NCACTIVATE:
      // Zero means activation is being lost; gaining it does not end the saver.
      if (wParam == 0) return EndSaver(window, isMainWindow, message);
      return false;
    default: return false;
  }
}

DWORD ScreenSaverIdleThreshold(UINT timeoutSeconds) {
  // Signed, so that a timeout of 0 gives -2 and then the one-second minimum, not a huge unsigned
  // number. 60 gives 58000 ms.
  const long seconds = static_cast<long>(timeoutSeconds) - 2;
  return static_cast<DWORD>(seconds < 1 ? 1 : seconds) * 1000;
}

bool UpdateScreenSaverIdle(DWORD now, DWORD* lastInputTick) {
  ScreenSaverIdleState& s = gScreenSaverIdleState;
  if (now - s.mLastCheck > 10000) {
    s.mLastCheck = now;
    UINT timeout = 0;
    BOOL active = FALSE;
    SystemParametersInfoA(SPI_GETSCREENSAVETIMEOUT, 0, &timeout, 0);
    SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
    s.mThreshold = ScreenSaverIdleThreshold(timeout);
    s.mSystemSaverActive = active != FALSE;
    if (!s.mSystemSaverActive) s.mIdle = false;
  }
  LASTINPUTINFO info{sizeof(LASTINPUTINFO), 0};
  // Input may arrive after now was read. With now 1000 and input at 1005 the unsigned difference
  // would be about 49 days and blank the screen at once, so the time is held to now.
  if (GetLastInputInfo(&info)) *lastInputTick = static_cast<LONG>(info.dwTime - now) > 0 ? now : info.dwTime;
  if (!s.mSystemSaverActive) return false;
  const DWORD idle = now - *lastInputTick;
  if (s.mIdle) {
    BOOL running = FALSE;
    SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
    // While the system's own saver runs the flag is kept; the redraw is reported once that has
    // ended and input is recent.
    if (running) return false;
    if (idle < s.mThreshold) {
      s.mIdle = false;
      return true;
    }
    return false;
  }
  if (idle > s.mThreshold) s.mIdle = true;
  return false;
}

}  // namespace Vireo
