#pragma once
// What the system says about its screen: the desktop's size, pixel format and
// refresh rate and the list of display modes, from SDL's first display. A
// test can replace all of it (DDrawSetTestDesktop) and a setting chooses the
// desktop's pixel format, so that the 16-bit paths run on any machine.

#include <vector>

#include "platform/win32/WinTypes.h"

// The pixel formats a surface can have here. The desktop's comes from
// DDrawSetDesktopFormat, else from VIREO_DDRAW_FORMAT ("x8r8g8b8", "r5g6b5",
// "x1r5g5b5", "r8g8b8"), else X8R8G8B8.
enum class DDrawFormat { X8R8G8B8, R5G6B5, X1R5G5B5, R8G8B8 };

struct DDrawMode {
  int width;
  int height;
  int bitsPerPixel;
};

struct DDrawDesktop {
  int width = 1024;
  int height = 768;
  int refreshRate = 60;  // 0 when the system does not know it
  std::vector<DDrawMode> modes;
};

void DDrawSetDesktopFormat(DDrawFormat format);
DDrawFormat DDrawGetDesktopFormat();
int DDrawFormatBits(DDrawFormat format);
// The mask triple of a format: red, green, blue.
void DDrawFormatMasks(DDrawFormat format, DWORD* red, DWORD* green, DWORD* blue);

// A desktop of the test's choosing, or null to read SDL again.
void DDrawSetTestDesktop(const DDrawDesktop* desktop);
DDrawDesktop DDrawGetDesktop();

// The system calls the display makes.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
int GetSystemMetrics(int index);

inline constexpr DWORD DM_BITSPERPEL = 0x00040000;
inline constexpr DWORD DM_PELSWIDTH = 0x00080000;
inline constexpr DWORD DM_PELSHEIGHT = 0x00100000;
inline constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;
inline constexpr DWORD ENUM_CURRENT_SETTINGS = 0xFFFFFFFFu;

// The fields of the mode description the display reads.
struct DEVMODEA {
  WORD dmSize;
  DWORD dmFields;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFrequency;
};

// Mode number index of the default device (device null), or the current
// desktop for ENUM_CURRENT_SETTINGS; FALSE past the last mode.
BOOL EnumDisplaySettingsA(LPCSTR device, DWORD index, DEVMODEA* mode);
