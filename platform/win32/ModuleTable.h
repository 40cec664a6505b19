#pragma once
// Modules without a disk: LoadLibraryA and GetProcAddress look names up in a
// table of built-in modules, each registered by the platform folder that
// implements it (a module name and a function that maps exported names to
// our functions). Nothing is ever loaded from disk, so no library can be
// planted next to the program. Tests can hide a module or one entry point to
// reach the failure paths of the callers.

#include "platform/win32/WinTypes.h"

// A generic function pointer that callers cast to the entry point's type.
using FARPROC = void (*)();

inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

// Maps an exported name to its function, or null for a name the module does
// not export.
using ModuleProcLookup = void* (*)(const char* exportName);

// Module names compare without regard to case; a folder in the name given
// to LoadLibraryA is ignored and ".dll" is implied when there is no extension.
HMODULE LoadLibraryA(LPCSTR lpLibFileName);
BOOL FreeLibrary(HMODULE hLibModule);
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);

namespace win32 {

// Adds (or replaces) a built-in module. Registering again is harmless.
void RegisterModule(const char* moduleName, ModuleProcLookup lookup);

// Test hooks: a hidden module fails LoadLibraryA, a hidden entry point fails
// GetProcAddress, as if the library or the export were missing.
void HideModule(const char* moduleName, bool hidden);
void HideExport(const char* moduleName, const char* exportName, bool hidden);
// Forgets every hidden module and entry point.
void ShowAllModules();

// The thread's last error as set by the calls above.
DWORD ModuleLastError();

}  // namespace win32
