#pragma once
// Shows primary surfaces in SDL windows. The application frame binds each
// window handle to its SDL window on the main thread. A change of a primary
// surface, made on any thread, only marks its window as needing a present;
// the main thread presents marked windows with DDrawPresentPending (at the
// end of the display's redraw and in the pump step, for cursor moves), so a
// frame reaches the window once, whole, through a streaming texture of the
// surface's own format (scaled to fit and letterboxed when the window's size
// differs, as in full screen). With SDL's software renderer, which draws
// into the window's own surface, the frame is copied there directly instead,
// the same pixels in one pass.

#include <cstdint>
#include <vector>

#include "platform/win32/WinTypes.h"

struct SDL_Window;
class DDrawSurface;

void DDrawBindWindow(HWND window, SDL_Window* sdlWindow);
void DDrawUnbindWindow(HWND window);
// Main thread only: presents every window marked since its last present.
void DDrawPresentPending();
// Window pixel coordinates to primary-surface coordinates (through the
// letterbox); false when the window is unbound or nothing was shown yet.
// The display makes mouse messages carry these.
bool DDrawMapMouse(HWND window, int* x, int* y);

// How a frame lies in a window: the window's size in points, the renderer's
// output in pixels, where the frame lands in the output, and its own size.
struct DDrawPresentGeometry {
  int windowWidth = 0, windowHeight = 0;
  int outputWidth = 0, outputHeight = 0;
  int targetX = 0, targetY = 0, targetWidth = 0, targetHeight = 0;
  int surfaceWidth = 0, surfaceHeight = 0;
};
// The mapping DDrawMapMouse makes, for a given geometry; false when it has
// no size.
bool DDrawWindowToSurface(const DDrawPresentGeometry& geometry, int* x, int* y);
// The other way: a pixel of the frame to the middle one of the window
// points DDrawWindowToSurface maps to it; where no point reaches the pixel
// (a frame shown smaller than its size), a point beside it. Pixels outside
// the frame follow the same scale. False when it has no size.
bool DDrawSurfaceToWindow(const DDrawPresentGeometry& geometry, int* x, int* y);
// A point of the screen moved by (dx, dy) pixels of the frame, for a window
// whose client area starts at clientOrigin on the screen: the frame's pixel
// under it, moved, and back to the screen at that pixel's middle (so a
// pointer moved with a picture keeps its spot on it, however the frame is
// scaled and letterboxed). False, leaving the point, when it has no size.
bool DDrawMoveScreenPoint(const DDrawPresentGeometry& geometry, POINT clientOrigin, POINT* screen, int dx, int dy);
// How the last frame lies in a bound window; false when the window is
// unbound or nothing was shown yet.
bool DDrawGetPresentGeometry(HWND window, DDrawPresentGeometry* geometry);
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
