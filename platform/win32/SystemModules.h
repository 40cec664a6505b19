#pragma once
// The system libraries of this folder in the module table, for the callers
// that reach them through LoadLibraryA and GetProcAddress: "shell32.dll" and
// "shfolder.dll" (SHGetFolderPathA; shell32 also ShellExecuteA),
// "user32.dll" (GetLastInputInfo) and "version.dll" (GetFileVersionInfoSizeA,
// GetFileVersionInfoA, VerQueryValueA). The display and sound folders
// register their own libraries.

namespace win32 {

// Registering again is harmless (and undoes a test's replacement).
void RegisterSystemModules();

}  // namespace win32
