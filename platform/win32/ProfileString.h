#pragma once
// The Windows profile-string calls over our INI reader. Every call reads the
// file afresh, as the system does without a cache. Lists (of sections, or of
// keys when the key is null) are names one after another, each ending with a
// NUL, and one more NUL after the last; a list that does not fit holds the
// whole names that do, still ends with two NULs, and the call returns the
// buffer size minus two.

#include "platform/win32/WinTypes.h"

// The value of key in section app, else the default (null: ""), cut to
// size - 1 characters and NUL-terminated; returns the characters copied. A
// null app lists the sections, a null key the section's keys.
DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName);

// The names of all sections of the file, in file order, as a list.
DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName);
