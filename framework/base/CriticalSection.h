#pragma once
// The framework's lock types: one operating-system critical section
// (recursive on its owning thread) and a scoped guard that enters it and leaves
// it on every way out of the scope, exceptions included.

#include "platform/win32/Threads.h"

namespace Vireo {

class CriticalSection {
 public:
  CRITICAL_SECTION mCriticalSection;

  CriticalSection() { InitializeCriticalSection(&mCriticalSection); }
  ~CriticalSection() { DeleteCriticalSection(&mCriticalSection); }
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void Enter() { EnterCriticalSection(&mCriticalSection); }
  void Leave() { LeaveCriticalSection(&mCriticalSection); }
};

class AutoCriticalSection {
 public:
  explicit AutoCriticalSection(CriticalSection* section) : mCritSec(&section->mCriticalSection) {
    EnterCriticalSection(mCritSec);
  }
  explicit AutoCriticalSection(CriticalSection& section) : AutoCriticalSection(&section) {}
  ~AutoCriticalSection() { LeaveCriticalSection(mCritSec); }
  AutoCriticalSection(const AutoCriticalSection&) = delete;
  AutoCriticalSection& operator=(const AutoCriticalSection&) = delete;

 private:
  CRITICAL_SECTION* mCritSec;
};

}  // namespace Vireo
