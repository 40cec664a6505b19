#pragma once
// Shows primary surfaces in SDL windows. The application frame binds each
// window handle to its SDL window on the main thread; from then on every
// change of a primary surface made on the main thread is presented at once
// through a streaming texture of the surface's own format (scaled to fit and
// letterboxed when the window's size differs, as in full screen). Changes made
// on other threads (the cursor thread) are only marked: the main thread shows
// them with DDrawPresentPending, called while it holds the display lock.

#include <cstdint>
#include <vector>

#include "platform/win32/WinTypes.h"

struct SDL_Window;
class DDrawSurface;

void DDrawBindWindow(HWND window, SDL_Window* sdlWindow);
void DDrawUnbindWindow(HWND window);
void DDrawPresentPending();
// Window pixel coordinates to primary-surface coordinates (through the
// letterbox); false when the window is unbound or nothing was shown yet.
bool DDrawMapMouse(HWND window, int* x, int* y);
// What the window shows, read back from the renderer as 0xAARRGGBB pixels.
bool DDrawCaptureWindow(HWND window, std::vector<std::uint32_t>* pixels, int* width, int* height);
// How many frames the window has presented.
int DDrawPresentCount(HWND window);
// Where the primary lands in the window, in window pixels.
bool DDrawPresentRect(HWND window, int* x, int* y, int* width, int* height);

class DDrawPresenter {
 public:
  static void Attach(HWND window, DDrawSurface* primary);
  static void Detach(DDrawSurface* primary);
  static void Show(DDrawSurface* primary);
  static void SetFullScreen(HWND window, bool fullScreen);
  static bool WindowSize(HWND window, int* width, int* height);
};
