#pragma once
// Internal to platform/win32 (not installed).
// SDL's events as the window messages Windows would send: mouse messages
// with client coordinates packed as signed words and the MK_ state in wParam,
// double clicks (in classes with CS_DBLCLKS) from SDL's click count, the wheel
// in steps of WHEEL_DELTA, key messages with their virtual key and the lParam
// fields (repeat count, scan code, extended key, Alt, previous state,
// transition), characters as UTF-16 units plus the control characters,
// activation and focus, size, move, paint, close and display changes.
// Input goes to the capturing window, or the focus window for keys and wheel.

union SDL_Event;

namespace win32 {

struct KeyInfo {
  int virtualKey = 0;  // 0: a key Windows has no code for
  int scanCode = 0;
  bool extended = false;
};

// The one table from SDL's keys to Windows keys. Letter keys follow the
// keyboard layout (the letter SDL reports), every other key its position.
KeyInfo KeyFromSdl(int sdlScancode, int sdlKeycode);

// Posts or sends what the event means; events for windows not of this
// program are dropped.
void TranslateSdlEvent(const SDL_Event& event);

}  // namespace win32
