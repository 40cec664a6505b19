#include "platform/win32/NativeWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <chrono>
#include <thread>

#include "platform/win32/DebugOutput.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowInternal.h"

namespace win32 {

std::uint64_t NativeWindowId(HWND window) {
  const WindowObject* w = FindWindowObject(window);
  if (w == nullptr || w->sdl == nullptr) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w->sdl, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return static_cast<std::uint64_t>(info.info.x11.window);
#endif
  return 0;
}

bool HideNativeWindow(std::uint64_t id) {
  if (id == 0 || !EnsureVideo()) return false;
  // SDL takes the other process's window as a foreign one of this process;
  // it is left to end with its own process.
  SDL_Window* foreign = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(id)));
  if (foreign == nullptr) return false;
  SDL_HideWindow(foreign);
  return true;
}

bool ShowSdlWindow(SDL_Window* window) {
  if (window == nullptr) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
  const char* driver = SDL_GetCurrentVideoDriver();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) == 0 && driver != nullptr && SDL_strcmp(driver, "x11") == 0 &&
      SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    // The waits are on the display's real time, whatever clock the program
    // runs on: it is the window manager, another process, that answers.
    using Clock = std::chrono::steady_clock;
    constexpr auto kAskAgain = std::chrono::milliseconds(400);
    constexpr auto kGiveUp = std::chrono::seconds(6);
    Display* display = info.info.x11.display;
    const ::Window id = info.info.x11.window;
    const auto start = Clock::now();
    int asks = 0;
    for (auto asked = start - kAskAgain;; std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display, id, &attributes) == 0) return false;
      // Mapped: SDL's own show finds it so (its map notice is queued) and
      // does not wait.
      if (attributes.map_state != IsUnmapped) break;
      const auto now = Clock::now();
      if (now - start >= kGiveUp) {
        OutputDebugStringA("The window manager did not map the window; going on without it shown.\n");
        return false;
      }
      if (now - asked >= kAskAgain) {
        if (asks++ > 0) OutputDebugStringA("The window manager has not mapped the window; asking again.\n");
        XMapRaised(display, id);
        XFlush(display);
        asked = now;
      }
    }
  }
#endif
  SDL_ShowWindow(window);
  return true;
}

}  // namespace win32
