#pragma once
// The debugger output. With no debugger to attach, it goes nowhere, as on a
// player's machine where nothing listens; with ALEMBRA_DEBUG_OUTPUT set (to
// anything but empty or "0") the text goes to standard error as it is,
// without a line end of its own.

#include "platform/win32/WinTypes.h"

void OutputDebugStringA(LPCSTR text);

namespace win32 {

// Whether ALEMBRA_DEBUG_OUTPUT asks for the debugger output (read at each
// call, so a test may set it for a part of its run).
bool DebugOutputWanted();

}  // namespace win32
