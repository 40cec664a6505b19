#pragma once
// What the program knows about itself: its file, its module handle and its
// command line; and the refused start of another program.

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

struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute, dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE* lpReserved2;
  HANDLE hStdInput, hStdOutput, hStdError;
};

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};

inline constexpr DWORD ERROR_NOT_SUPPORTED = 50;

// Starting a program: there are no Windows programs to start here, so every
// call is refused with FALSE and ERROR_NOT_SUPPORTED; the handles stay null.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, void* processAttributes, void* threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, void* environment, LPCSTR currentDirectory,
                    STARTUPINFOA* startupInfo, PROCESS_INFORMATION* processInformation);
