#pragma once
// Time sources of the kernel and multimedia interfaces, all from the monotonic
// clock. The millisecond counters are 32 bits wide and wrap as on Windows
// (about every 49.7 days); callers compare them by subtraction.

#include "platform/win32/WinTypes.h"

using MMRESULT = UINT;
inline constexpr MMRESULT TIMERR_NOERROR = 0;
inline constexpr MMRESULT TIMERR_NOCANDO = 97;

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
DWORD GetTickCount();
DWORD timeGetTime();
void Sleep(DWORD milliseconds);
// The timer resolution is always fine here; the calls only check the period.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
