#pragma once
// The registry: typed values (REG_DWORD, REG_SZ, REG_BINARY, ...) under key
// paths of the predefined roots. Each key is one file under the user's
// configuration folder ($XDG_CONFIG_HOME, default ~/.config), in
// "vireo/registry/<root>/", named after the key path with letter case folded,
// since key and value names ignore case as on Windows. Every write replaces
// the file through a temporary file and a rename, so a write that dies half
// way leaves the old values. A file that is damaged reads as a key without
// values and is kept aside before the next write, under the first free name
// of "<name>.damaged", "<name>.damaged.1", ... A store that cannot be read
// (no permission, not a regular file, a link leading out of the store's
// folder, larger than any store) is an error for reads and writes alike: a
// write never replaces values it could not read.

#include <string>

#include "platform/win32/FileSystem.h"
#include "platform/win32/LastError.h"
#include "platform/win32/WinTypes.h"

using REGSAM = DWORD;
using PHKEY = HKEY*;
using LSTATUS = LONG;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

inline constexpr LSTATUS ERROR_MORE_DATA = 234;

// The results are Windows error codes (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND,
// ERROR_ACCESS_DENIED for a write through a key opened for reading,
// ERROR_MORE_DATA with the size needed, ERROR_INVALID_HANDLE, ...).
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                        LPSECURITY_ATTRIBUTES security, PHKEY result, DWORD* disposition);
LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize);
LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName);
LSTATUS RegCloseKey(HKEY key);

namespace win32 {

// Called after the first half of a store file was written (tests end the
// process there to show that the old values survive).
using RegistryWriteHook = void (*)();
void SetRegistryWriteHook(RegistryWriteHook hook);
// Whether the bytes are an intact store file, and how many values it holds
// (what the calls above rely on when they read a file).
bool ParseRegistryStore(const BYTE* data, size_t size, size_t* valueCount);
// The file that holds a key of HKEY_CURRENT_USER ("" when there is none).
std::string RegistryFileOf(const char* keyPath);

}  // namespace win32
