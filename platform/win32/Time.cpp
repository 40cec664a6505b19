#include "platform/win32/Time.h"

#include <sched.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <thread>

namespace {

constexpr LONGLONG kNanosPerSecond = 1000000000;
constexpr LONGLONG kNanosPerMilli = 1000000;

LONGLONG ReadClock(clockid_t id) {
  timespec ts;
  clock_gettime(id, &ts);
  return static_cast<LONGLONG>(ts.tv_sec) * kNanosPerSecond + ts.tv_nsec;
}

// The clocks' state. The virtual reading is one atomic count that only the
// clock's thread moves; the offsets keep each clock going on from where the
// other stood when the process switched.
std::mutex gSwitchLock;
std::atomic<bool> gVirtual{false};
std::atomic<LONGLONG> gVirtualNanos{0};
std::atomic<LONGLONG> gRealOffset{0};  // added to the monotonic clock
std::atomic<LONGLONG> gWallOffset{0};  // wall time = virtual reading + this
std::atomic<std::thread::id> gClockThread{};

LONGLONG RealNanos() { return ReadClock(CLOCK_MONOTONIC) + gRealOffset.load(); }

LONGLONG MonotonicNanos() { return gVirtual.load() ? gVirtualNanos.load() : RealNanos(); }

LONGLONG WallNanos() { return gVirtual.load() ? gVirtualNanos.load() + gWallOffset.load() : ReadClock(CLOCK_REALTIME); }

void RealSleep(DWORD milliseconds) {
  timespec ts;
  ts.tv_sec = static_cast<time_t>(milliseconds / 1000);
  ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1 January 1601 to the date (proleptic Gregorian calendar).
LONGLONG DaysSince1601(int year, int month, int day) {
  const LONGLONG y = year - 1601;
  LONGLONG days = y * 365 + y / 4 - y / 100 + y / 400;
  for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
  return days + day - 1;
}

}  // namespace

void GetLocalTime(SYSTEMTIME* time) {
  if (time == nullptr) return;
  const LONGLONG wall = WallNanos();
  const time_t seconds = static_cast<time_t>(wall / kNanosPerSecond);
  const long nanos = static_cast<long>(wall % kNanosPerSecond);
  tm local{};
  localtime_r(&seconds, &local);
  time->wYear = static_cast<WORD>(local.tm_year + 1900);
  time->wMonth = static_cast<WORD>(local.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  time->wDay = static_cast<WORD>(local.tm_mday);
  time->wHour = static_cast<WORD>(local.tm_hour);
  time->wMinute = static_cast<WORD>(local.tm_min);
  // A leap second reads as the last second of its minute.
  time->wSecond = static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec);
  time->wMilliseconds = static_cast<WORD>(nanos / 1000000);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* fileTime) {
  if (time == nullptr || fileTime == nullptr) return FALSE;
  const SYSTEMTIME& t = *time;
  if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
      t.wDay > DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
      t.wMilliseconds > 999)
    return FALSE;
  const LONGLONG seconds =
      DaysSince1601(t.wYear, t.wMonth, t.wDay) * 86400 + t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
  const auto units = static_cast<ULONGLONG>(seconds * 10000000 + static_cast<LONGLONG>(t.wMilliseconds) * 10000);
  fileTime->dwLowDateTime = static_cast<DWORD>(units);
  fileTime->dwHighDateTime = static_cast<DWORD>(units >> 32);
  return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (count == nullptr) return FALSE;
  count->QuadPart = MonotonicNanos();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (frequency == nullptr) return FALSE;
  frequency->QuadPart = kNanosPerSecond;
  return TRUE;
}

DWORD GetTickCount() { return static_cast<DWORD>(static_cast<ULONGLONG>(MonotonicNanos() / kNanosPerMilli)); }

DWORD timeGetTime() { return GetTickCount(); }

void Sleep(DWORD milliseconds) {
  if (gVirtual.load() && gClockThread.load() == std::this_thread::get_id()) {
    // The wait is the time it stands for; the processor is only offered to
    // the other threads for a moment.
    gVirtualNanos += static_cast<LONGLONG>(milliseconds) * kNanosPerMilli;
    sched_yield();
    return;
  }
  RealSleep(milliseconds);
}

MMRESULT timeBeginPeriod(UINT period) { return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }

MMRESULT timeEndPeriod(UINT period) { return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }

namespace win32 {

void UseVirtualClock(bool on) {
  std::lock_guard hold(gSwitchLock);
  if (on) {
    gClockThread = std::this_thread::get_id();
    if (gVirtual.load()) return;
    const LONGLONG now = RealNanos();
    gVirtualNanos = now;
    gWallOffset = ReadClock(CLOCK_REALTIME) - now;
    gVirtual = true;
    return;
  }
  if (!gVirtual.load()) return;
  // The real readings go on from the virtual one where that is ahead.
  const LONGLONG ahead = gVirtualNanos.load() - RealNanos();
  if (ahead > 0) gRealOffset += ahead;
  gVirtual = false;
}

bool VirtualClockOn() { return gVirtual.load(); }

void SleepForOtherThread(DWORD milliseconds) { RealSleep(milliseconds); }

}  // namespace win32
