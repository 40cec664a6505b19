#include "platform/win32/KernelObject.h"

#include <map>
#include <mutex>

#include "platform/win32/LastError.h"

namespace {

std::mutex gLock;
std::map<HANDLE, std::unique_ptr<win32::KernelObject>>& Handles() {
  static std::map<HANDLE, std::unique_ptr<win32::KernelObject>> handles;
  return handles;
}

}  // namespace

BOOL CloseHandle(HANDLE handle) {
  std::unique_ptr<win32::KernelObject> object;
  {
    std::lock_guard guard(gLock);
    auto it = Handles().find(handle);
    if (it == Handles().end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    object = std::move(it->second);
    Handles().erase(it);
  }
  return TRUE;  // the record goes away outside the lock
}

namespace win32 {

HANDLE OpenKernelHandle(std::unique_ptr<KernelObject> object) {
  std::lock_guard guard(gLock);
  // The record's address is unique while it is open, and never a pseudo
  // handle value.
  HANDLE handle = object.get();
  Handles()[handle] = std::move(object);
  return handle;
}

KernelObject* KernelObjectOf(HANDLE handle) {
  std::lock_guard guard(gLock);
  auto it = Handles().find(handle);
  return it == Handles().end() ? nullptr : it->second.get();
}

}  // namespace win32
