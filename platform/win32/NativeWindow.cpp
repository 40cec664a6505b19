#include "platform/win32/NativeWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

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

}  // namespace win32
