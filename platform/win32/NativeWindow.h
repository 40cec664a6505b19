#pragma once
// The window system's own ids of top-level windows, for the crash report's
// process: it hides the frozen window of the process that faulted, which
// itself makes no call into the display any more.

#include <cstdint>

#include "platform/win32/WinTypes.h"

namespace win32 {

// A top-level window's id on its window system (an X11 window), 0 when it
// has none that another program could use. Read from SDL's record of the
// window as it is now (SDL may have made it anew since it was created),
// without a request to the display, so a faulting thread may ask.
std::uint64_t NativeWindowId(HWND window);
// Hides a window of another process of the same display by its id; false
// when there is no display or no such window.
bool HideNativeWindow(std::uint64_t id);

}  // namespace win32
