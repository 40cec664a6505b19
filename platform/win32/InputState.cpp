#include "platform/win32/InputState.h"

#include <SDL.h>

#include <array>
#include <atomic>

#include "platform/win32/Time.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowInternal.h"

namespace {

// Read from any thread (the cursor thread asks for the cursor position).
std::array<std::atomic<bool>, 256> gDown{};
std::array<std::atomic<bool>, 256> gToggled{};
std::array<std::atomic<bool>, 256> gPressedSinceAsked{};
std::atomic<int> gCursorX{0};
std::atomic<int> gCursorY{0};
std::atomic<DWORD> gLastInput{0};
HWND gCapture = nullptr;

bool Valid(int vk) { return vk > 0 && vk < 256; }

// SDL knows the pointer position on the desktop only with a real display,
// and may be asked only on its own thread.
bool HasGlobalMouse() {
  if (!win32::OnVideoThread()) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && SDL_strcmp(driver, "dummy") != 0 && SDL_strcmp(driver, "offscreen") != 0;
}

}  // namespace

SHORT GetAsyncKeyState(int vk) {
  if (!Valid(vk)) return 0;
  int result = gDown[vk].load() ? 0x8000 : 0;
  if (gPressedSinceAsked[vk].exchange(false)) result |= 1;
  return static_cast<SHORT>(result);
}

SHORT GetKeyState(int vk) {
  if (!Valid(vk)) return 0;
  return static_cast<SHORT>((gDown[vk].load() ? 0x8000 : 0) | (gToggled[vk].load() ? 1 : 0));
}

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  if (HasGlobalMouse()) {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    win32::SetCursorScreenPos(x, y);
    point->x = x;
    point->y = y;
    return TRUE;
  }
  point->x = gCursorX.load();
  point->y = gCursorY.load();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  win32::SetCursorScreenPos(x, y);
  if (HasGlobalMouse()) SDL_WarpMouseGlobal(x, y);
  return TRUE;
}

HWND SetCapture(HWND window) {
  HWND old = gCapture;
  if (win32::FindWindowObject(window) == nullptr) return old;
  gCapture = window;
  // Not every video driver can capture; the window keeps its mouse input
  // while a button is held in any case.
  if (win32::GetSDLWindow(window) != nullptr) SDL_CaptureMouse(SDL_TRUE);
  if (old != nullptr && old != window)
    win32::CallWindowProcedure(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return old;
}

BOOL ReleaseCapture() {
  HWND old = gCapture;
  gCapture = nullptr;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_CaptureMouse(SDL_FALSE);
  if (old != nullptr) win32::CallWindowProcedure(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return win32::FindWindowObject(gCapture) != nullptr ? gCapture : nullptr; }

BOOL ClipCursor(const RECT* rect) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return rect == nullptr ? TRUE : FALSE;
  for (HWND h : win32::TopLevelWindows()) {
    SDL_Window* sdl = win32::GetSDLWindow(h);
    if (sdl == nullptr) continue;
    if (rect == nullptr) {
      SDL_SetWindowMouseRect(sdl, nullptr);
      continue;
    }
    POINT origin{0, 0};
    ClientToScreen(h, &origin);
    SDL_Rect r{rect->left - origin.x, rect->top - origin.y, rect->right - rect->left, rect->bottom - rect->top};
    if (h == GetActiveWindow()) SDL_SetWindowMouseRect(sdl, &r);
  }
  return TRUE;
}

BOOL GetLastInputInfo(LASTINPUTINFO* info) {
  if (info == nullptr || info->cbSize != sizeof(LASTINPUTINFO)) return FALSE;
  info->dwTime = gLastInput.load();
  return TRUE;
}

namespace win32 {

void SetKeyDown(int vk, bool down) {
  if (!Valid(vk)) return;
  if (down && !gDown[vk].load()) {
    gToggled[vk].store(!gToggled[vk].load());
    gPressedSinceAsked[vk].store(true);
  }
  gDown[vk].store(down);
}

bool IsKeyDown(int vk) { return Valid(vk) && gDown[vk].load(); }

void SetCursorScreenPos(int x, int y) {
  gCursorX.store(x);
  gCursorY.store(y);
}

POINT LastCursorScreenPos() { return POINT{gCursorX.load(), gCursorY.load()}; }

void NoteInput() { gLastInput.store(GetTickCount()); }

void ClearKeyState() {
  for (int i = 0; i < 256; ++i) {
    gDown[i].store(false);
    gPressedSinceAsked[i].store(false);
  }
}

}  // namespace win32
