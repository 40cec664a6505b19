#pragma once
// Time sources of the kernel and multimedia interfaces. The counters come from
// the monotonic clock; the millisecond counters are 32 bits wide and wrap as
// on Windows (about every 49.7 days), so callers compare them by subtraction.
// The calendar time of GetLocalTime is the wall clock in the local time zone.

#include "platform/win32/WinTypes.h"

using MMRESULT = UINT;
inline constexpr MMRESULT TIMERR_NOERROR = 0;
inline constexpr MMRESULT TIMERR_NOCANDO = 97;

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;      // 1 to 12
  WORD wDayOfWeek;  // 0 Sunday to 6 Saturday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

// The current date and time in the local time zone.
void GetLocalTime(SYSTEMTIME* time);
// The calendar date as a count of 100-nanosecond units since 1 January 1601,
// the date taken as it stands (no time zone is applied). FALSE for a field out
// of its range (month, day of that month, hour, minute, second, millisecond)
// or a year before 1601 or after 30827.
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* fileTime);

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
DWORD GetTickCount();
DWORD timeGetTime();
void Sleep(DWORD milliseconds);
// The timer resolution is always fine here; the calls only check the period.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
