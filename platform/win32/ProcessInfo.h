#pragma once
// What the program knows about itself: its file, its module handle and its
// command line.

#include "platform/win32/WinTypes.h"

// The module of the program itself (the only one with a file here).
HMODULE GetModuleHandleA(LPCSTR moduleName);
// The program file's path for the program's module (or null), or the file of
// a module given by its allocation base (VirtualQuery). A buffer too
// small gets the path cut to size - 1 characters, the result size and
// ERROR_INSUFFICIENT_BUFFER, as on Windows.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
// The program and its arguments as one line: each part that holds a blank,
// a tab or a double quote is put in double quotes, a double quote inside as
// \" (and the backslashes before it doubled), as programs on Windows quote it.
LPSTR GetCommandLineA();
