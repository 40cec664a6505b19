/*
 * Lets callers look up this folder's functions by library and function name. RegisterSystemModules
 * gives the module table one lookup function per library, and each of those searches its own fixed
 * list through Find. A name that is not listed gives null.
 */
#include "platform/win32/SystemModules.h"

#include <cstring>

#include "platform/win32/FileVersion.h"
#include "platform/win32/InputState.h"
#include "platform/win32/ModuleTable.h"
#include "platform/win32/Shell.h"

namespace win32 {

namespace {

// The pointer has lost its type, so whoever calls through it must cast it back to the function's
// exact signature.
struct Export {
  const char* name;
  void* proc;
};

// The list's length comes from the array type, so a new entry needs no count. Names are compared
// with their letter case.
template <size_t N>
void* Find(const Export (&exports)[N], const char* name) {
  for (const Export& e : exports)
    if (std::strcmp(e.name, name) == 0) return e.proc;
  return nullptr;
}

void* Shell32(const char* name) {
  static const Export exports[] = {{"SHGetFolderPathA", reinterpret_cast<void*>(&SHGetFolderPathA)},
                                   {"ShellExecuteA", reinterpret_cast<void*>(&ShellExecuteA)}};
  return Find(exports, name);
}

// Offers the same SHGetFolderPathA as Shell32, so both libraries lead to one implementation.
void* ShFolder(const char* name) {
  static const Export exports[] = {{"SHGetFolderPathA", reinterpret_cast<void*>(&SHGetFolderPathA)}};
  return Find(exports, name);
}

void* User32(const char* name) {
  static const Export exports[] = {{"GetLastInputInfo", reinterpret_cast<void*>(&GetLastInputInfo)}};
  return Find(exports, name);
}

void* Version(const char* name) {
  static const Export exports[] = {{"GetFileVersionInfoSizeA", reinterpret_cast<void*>(&GetFileVersionInfoSizeA)},
                                   {"GetFileVersionInfoA", reinterpret_cast<void*>(&GetFileVersionInfoA)},
                                   {"VerQueryValueA", reinterpret_cast<void*>(&VerQueryValueA)}};
  return Find(exports, name);
}

}  // namespace

void RegisterSystemModules() {
  RegisterModule("shell32.dll", &Shell32);
  RegisterModule("shfolder.dll", &ShFolder);
  RegisterModule("user32.dll", &User32);
  RegisterModule("version.dll", &Version);
}

}  // namespace win32
