#pragma once
// Handles of kernel objects (mutexes, ...) and the one call that closes every
// kind of them. Each kind derives its record from KernelObject.

#include <memory>

#include "platform/win32/WinTypes.h"

// FALSE with ERROR_INVALID_HANDLE for a handle that is not open.
BOOL CloseHandle(HANDLE handle);

namespace win32 {

struct KernelObject {
  virtual ~KernelObject() = default;
};

HANDLE OpenKernelHandle(std::unique_ptr<KernelObject> object);
// The record of an open handle, or null.
KernelObject* KernelObjectOf(HANDLE handle);

}  // namespace win32
