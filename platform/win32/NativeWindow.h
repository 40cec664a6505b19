#pragma once
// The window system's own ids of top-level windows, for the crash report's
// process: it hides the frozen window of the process that faulted, which
// itself makes no call into the display any more. And the showing of a
// top-level window, which on X11 rests on the window manager's answer.

#include <cstdint>

#include "platform/win32/WinTypes.h"

struct SDL_Window;

namespace win32 {

// A top-level window's id on its window system (an X11 window), 0 when it
// has none that another program could use. Read from SDL's record of the
// window as it is now (SDL may have made it anew since it was created),
// without a request to the display, so a faulting thread may ask.
std::uint64_t NativeWindowId(HWND window);
// Hides a window of another process of the same display by its id; false
// when there is no display or no such window.
bool HideNativeWindow(std::uint64_t id);

// Shows a top-level window. On X11 a window manager maps the window when
// asked, and SDL waits for that map with no end; a manager that is still
// starting drops the request (the window would never show and the program
// would hang), so the map is asked for again until the window is on the
// screen. After a few seconds without it the program goes on, the window
// asked for and shown as soon as the manager maps it; false then.
bool ShowSdlWindow(SDL_Window* window);

}  // namespace win32
