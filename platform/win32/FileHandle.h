#pragma once
// Files opened as kernel handles, as far as the display's 3D test uses them:
// open an existing file for reading, read its last-write time, turn a file
// time into a calendar date; and the system folder.

#include "platform/win32/FileSystem.h"

inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD FILE_SHARE_READ = 0x00000001;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

// Only reading existing files (OPEN_EXISTING with GENERIC_READ) is offered;
// INVALID_HANDLE_VALUE with the last error otherwise. CloseHandle closes it.
HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
// The file's times as of its opening; any pointer may be null.
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
// UTC calendar fields of a file time.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
// The system folder (the shared-library folder here); the length copied, or
// the size needed when the buffer is too small.
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
