#pragma once
// PlaySoundA: the system sounds it names are not here, so any sound it is
// asked for is a short confirmation tone through the audio device (nothing
// when there is none).

#include "platform/win32/WinTypes.h"

inline constexpr DWORD SND_SYNC = 0x0000;
inline constexpr DWORD SND_ASYNC = 0x0001;
inline constexpr DWORD SND_NODEFAULT = 0x0002;
inline constexpr DWORD SND_FILENAME = 0x00020000;

BOOL PlaySoundA(LPCSTR sound, HMODULE module, DWORD flags);
