#pragma once
// Folder and file calls of the kernel: creation and removal, deletion, the
// current folder. Paths are Windows-style and go through NativePath.

#include "platform/win32/WinTypes.h"

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// FALSE with ERROR_ALREADY_EXISTS when the folder (or a file of that name)
// exists, ERROR_PATH_NOT_FOUND when its parent does not.
BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
// Only an empty folder is removed (ERROR_DIR_NOT_EMPTY otherwise); a link
// to a folder is removed itself, never followed.
BOOL RemoveDirectoryA(LPCSTR lpPathName);
// Only files; a folder gives ERROR_ACCESS_DENIED as on Windows.
BOOL DeleteFileA(LPCSTR lpFileName);
// The length copied (without the terminator), or the buffer size needed
// (with it) when nBufferLength is too small; 0 on failure.
DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);
BOOL SetCurrentDirectoryA(LPCSTR lpPathName);
