/*
 * Answers questions about the screen from two sources: the desktop's size, refresh rate and modes
 * are read afresh from SDL on each request unless a test desktop is set, while its pixel format is
 * settled once and kept. GetSystemMetrics and EnumDisplaySettingsA both build on DDrawGetDesktop,
 * so a test desktop reaches them too. One mutex guards the kept format and the test desktop, and
 * it is never held while SDL is called.
 */
#include "platform/ddraw/DisplaySettings.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/win32/Window.h"

namespace {

std::mutex gMutex;
std::optional<DDrawFormat> gDesktopFormat;
std::optional<DDrawDesktop> gTestDesktop;

DDrawFormat FormatFromEnvironment() {
  const char* value = std::getenv("VIREO_DDRAW_FORMAT");
  if (value == nullptr) return DDrawFormat::X8R8G8B8;
  if (std::strcmp(value, "r5g6b5") == 0 || std::strcmp(value, "565") == 0) return DDrawFormat::R5G6B5;
  if (std::strcmp(value, "x1r5g5b5") == 0 || std::strcmp(value, "555") == 0) return DDrawFormat::X1R5G5B5;
  if (std::strcmp(value, "r8g8b8") == 0 || std::strcmp(value, "24") == 0) return DDrawFormat::R8G8B8;
  // An unknown spelling, upper case included, ends here like an unset variable.
  return DDrawFormat::X8R8G8B8;
}

// SDL lists each size once per format; the display modes are offered here at
// 16 and 32 bits each, as every surface is memory and either depth works.
DDrawDesktop DesktopFromSDL() {
  DDrawDesktop desktop;
  // The desktop is the system's, known before any window: the display is
  // reached for it. (A size made up here decided the start-up's choice
  // between a window and full screen: a 1024 x 768 game never fitted.)
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && !win32::EnsureVideo()) {
    // Without video, the size and refresh rate stay at the struct's defaults, 1024 x 768 at 60.
    desktop.modes = {{640, 480, 16}, {640, 480, 32}, {800, 600, 16}, {800, 600, 32}, {1024, 768, 16}, {1024, 768, 32}};
    return desktop;
  }
  SDL_DisplayMode current;
  if (SDL_GetDesktopDisplayMode(0, &current) == 0) {
    desktop.width = current.w;
    desktop.height = current.h;
    desktop.refreshRate = current.refresh_rate;
  }
  int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
    for (int bits : {16, 32}) {
      DDrawMode m{mode.w, mode.h, bits};
      bool seen = std::any_of(desktop.modes.begin(), desktop.modes.end(), [&](const DDrawMode& o) {
        return o.width == m.width && o.height == m.height && o.bitsPerPixel == m.bitsPerPixel;
      });
      // Refresh rates and SDL's own formats are dropped: 800 x 600 listed at 60 and 75 Hz yields
      // two entries, one at 16 bits and one at 32.
      if (!seen) desktop.modes.push_back(m);
    }
  }
  // Also reached when SDL reports an error, since a negative count skips the loop; callers
  // therefore get at least two modes from this function.
  if (desktop.modes.empty()) desktop.modes = {{desktop.width, desktop.height, 16}, {desktop.width, desktop.height, 32}};
  return desktop;
}

}  // namespace

void DDrawSetDesktopFormat(DDrawFormat format) {
  std::lock_guard lock(gMutex);
  gDesktopFormat = format;
}

DDrawFormat DDrawGetDesktopFormat() {
  std::lock_guard lock(gMutex);
  // The environment is read only if no format was set before the first request; later changes to
  // the variable have no effect.
  if (!gDesktopFormat) gDesktopFormat = FormatFromEnvironment();
  return *gDesktopFormat;
}

int DDrawFormatBits(DDrawFormat format) {
  switch (format) {
    case DDrawFormat::X8R8G8B8: return 32;
    case DDrawFormat::R8G8B8: return 24;
    case DDrawFormat::R5G6B5:
    case DDrawFormat::X1R5G5B5: return 16;
  }
  return 32;
}

void DDrawFormatMasks(DDrawFormat format, DWORD* red, DWORD* green, DWORD* blue) {
  switch (format) {
    case DDrawFormat::X8R8G8B8:
    case DDrawFormat::R8G8B8:
      *red = 0xFF0000;
      *green = 0xFF00;
      *blue = 0xFF;
      return;
    case DDrawFormat::R5G6B5:
      *red = 0xF800;
      *green = 0x07E0;
      *blue = 0x001F;
      return;
    case DDrawFormat::X1R5G5B5:
      *red = 0x7C00;
      *green = 0x03E0;
      *blue = 0x001F;
      return;
  }
}

void DDrawSetTestDesktop(const DDrawDesktop* desktop) {
  std::lock_guard lock(gMutex);
  if (desktop != nullptr)
    gTestDesktop = *desktop;
  else
    gTestDesktop.reset();
}

DDrawDesktop DDrawGetDesktop() {
  {
    // The inner scope drops the lock before SDL is asked, and a test desktop is returned as a
    // copy.
    std::lock_guard lock(gMutex);
    if (gTestDesktop) return *gTestDesktop;
  }
  return DesktopFromSDL();
}

int GetSystemMetrics(int index) {
  DDrawDesktop desktop = DDrawGetDesktop();
  switch (index) {
    case SM_CXSCREEN: return desktop.width;
    case SM_CYSCREEN: return desktop.height;
    default: return 0;
  }
}

BOOL EnumDisplaySettingsA(LPCSTR device, DWORD index, DEVMODEA* mode) {
  if (device != nullptr || mode == nullptr) return FALSE;
  DDrawDesktop desktop = DDrawGetDesktop();
  DDrawMode chosen;
  if (index == ENUM_CURRENT_SETTINGS) {
    // The depth comes from the chosen pixel format, not from SDL or the test desktop, so R5G6B5
    // reports 16. DDrawGetDesktopFormat takes the mutex itself, which must not be held here.
    chosen = {desktop.width, desktop.height, DDrawFormatBits(DDrawGetDesktopFormat())};
  } else if (index < desktop.modes.size()) {
    chosen = desktop.modes[index];
  } else {
    return FALSE;
  }
  mode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
  mode->dmBitsPerPel = static_cast<DWORD>(chosen.bitsPerPixel);
  mode->dmPelsWidth = static_cast<DWORD>(chosen.width);
  mode->dmPelsHeight = static_cast<DWORD>(chosen.height);
  // An unknown rate stays 0, and a negative one becomes 0 instead of wrapping to a huge DWORD.
  mode->dmDisplayFrequency = static_cast<DWORD>(std::max(desktop.refreshRate, 0));
  return TRUE;
}
