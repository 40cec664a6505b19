#pragma once
// Time sources of the kernel and multimedia interfaces. The counters come from
// the monotonic clock; the millisecond counters are 32 bits wide and wrap as
// on Windows (about every 49.7 days), so callers compare them by subtraction.
// The calendar time of GetLocalTime is the wall clock in the local time zone.
//
// A test may switch the process to a virtual clock (win32::UseVirtualClock):
// it stands still while the program works and jumps forward by the time a
// wait of the clock's thread (the thread that switched it on, the main
// thread) would have taken, so a run's frames follow its own waits and not
// the machine's pace. Other threads read it but never move it; their waits,
// and the clock thread's waits for them, take real time.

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

namespace win32 {

// Switches every time source of the process to the virtual clock (the
// calling thread becoming the one whose waits move it), or back to the real
// one. The readings never go back: each clock goes on from where the other
// stood. The real clock is the default; only tests switch.
void UseVirtualClock(bool on);
bool VirtualClockOn();
// A wait for another thread's work (a worker to finish, a device to drain):
// real time on either clock; the virtual clock stands still meanwhile, so a
// slow worker changes nothing the clock's thread sees of time.
void SleepForOtherThread(DWORD milliseconds);

}  // namespace win32
