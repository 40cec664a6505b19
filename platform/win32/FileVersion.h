#pragma once
// Internal to platform/win32 (not installed).
// Version information of program files. Files here carry no version
// resources, so only the program's own file has one, and only once the
// program has given its product version (SetProgramProductVersion); the
// block then answers "\StringFileInfo\040904B0\ProductVersion".

#include <string>

#include "platform/win32/WinTypes.h"

inline constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;

// 0 with ERROR_RESOURCE_TYPE_NOT_FOUND for a file without version information.
DWORD GetFileVersionInfoSizeA(LPCSTR fileName, DWORD* handle);
BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data);
// The value's text (zero-terminated, inside the block) and its length with
// the terminator; FALSE for a value the block does not hold.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length);

namespace win32 {

void SetProgramProductVersion(const std::string& version);
// As before the program gave one: no version block (tests).
void ForgetProgramProductVersion();

}  // namespace win32
