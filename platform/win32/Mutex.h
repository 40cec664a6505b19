#pragma once
// Named mutexes, as a program uses them to find out whether it already runs:
// a named mutex is a lock file in the runtime folder held with flock, so it
// goes away with the process that holds it, also after a crash. Creating a
// name that another handle (of any process) holds gives a handle too, with
// the last error ERROR_ALREADY_EXISTS.

#include "platform/win32/FileSystem.h"
#include "platform/win32/KernelObject.h"
#include "platform/win32/WinTypes.h"

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
BOOL ReleaseMutex(HANDLE mutex);
