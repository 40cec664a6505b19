/*
 * Maps critical sections onto pthread mutexes and answers the thread calls with fixed pseudo
 * handles. A thread's priority is just a remembered number and is not passed to the scheduler.
 */
#include "platform/win32/Threads.h"

#include <unistd.h>

#include <cstdint>

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  // The owning thread may enter again, as on Windows; a default mutex could deadlock there. Each
  // enter needs its own leave.
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&section->mutex, &attr);
  pthread_mutexattr_destroy(&attr);
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_destroy(&section->mutex); }

void EnterCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_lock(&section->mutex); }

void LeaveCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_unlock(&section->mutex); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  return pthread_mutex_trylock(&section->mutex) == 0 ? TRUE : FALSE;
}

namespace {
// One value per thread, which is why only the current thread's handle is accepted below.
thread_local int tThreadPriority = THREAD_PRIORITY_NORMAL;
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));
}  // namespace

HANDLE GetCurrentThread() { return kCurrentThread; }
DWORD GetCurrentThreadId() { return static_cast<DWORD>(gettid()); }
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)); }

int GetThreadPriority(HANDLE thread) {
  if (thread != kCurrentThread) return THREAD_PRIORITY_ERROR_RETURN;
  return tThreadPriority;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  if (thread != kCurrentThread) return FALSE;
  bool inRange = priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST;
  // Besides the range from lowest to highest, just the two extremes are valid; a refused value
  // leaves the old priority in place.
  if (!inRange && priority != THREAD_PRIORITY_IDLE && priority != THREAD_PRIORITY_TIME_CRITICAL) return FALSE;
  tThreadPriority = priority;
  return TRUE;
}
