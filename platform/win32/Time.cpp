#include "platform/win32/Time.h"

#include <cerrno>
#include <ctime>

namespace {

constexpr LONGLONG kNanosPerSecond = 1000000000;

LONGLONG MonotonicNanos() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<LONGLONG>(ts.tv_sec) * kNanosPerSecond + ts.tv_nsec;
}

}  // namespace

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

DWORD GetTickCount() { return static_cast<DWORD>(static_cast<ULONGLONG>(MonotonicNanos() / 1000000)); }

DWORD timeGetTime() { return GetTickCount(); }

void Sleep(DWORD milliseconds) {
  timespec ts;
  ts.tv_sec = static_cast<time_t>(milliseconds / 1000);
  ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

MMRESULT timeBeginPeriod(UINT period) { return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }

MMRESULT timeEndPeriod(UINT period) { return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }
