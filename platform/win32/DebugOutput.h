#pragma once
// The debugger output. With no debugger to attach, the text goes to standard
// error as it is, without a line end of its own.

#include "platform/win32/WinTypes.h"

void OutputDebugStringA(LPCSTR text);
