#pragma once
// The shell calls: opening a web address (or an Internet shortcut file that
// names one) in the user's browser, and the per-user application-data folder.

#include <cstddef>
#include <string>

#include "platform/win32/WinTypes.h"

inline constexpr int SE_ERR_ACCESSDENIED = 5;
inline constexpr int SE_ERR_OOM = 8;
inline constexpr int SE_ERR_NOASSOC = 31;

inline constexpr int CSIDL_APPDATA = 0x001A;
inline constexpr int CSIDL_FLAG_CREATE = 0x8000;
inline constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// "open" (or no verb) of an http or https address starts the desktop's
// opener (xdg-open) with the address as its one argument, without a shell;
// the result is then greater than 32. Any other verb, scheme or file is
// refused with SE_ERR_NOASSOC, an address with blanks or control characters
// with SE_ERR_ACCESSDENIED; a failed start gives ERROR_FILE_NOT_FOUND (2).
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCommand);

inline constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
inline constexpr ULONG SEE_MASK_FLAG_DDEWAIT = 0x00000100;
inline constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;

struct SHELLEXECUTEINFOA {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCSTR lpVerb;
  LPCSTR lpFile;
  LPCSTR lpParameters;
  LPCSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;
  void* lpIDList;
  LPCSTR lpClass;
  void* hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;
};

// As ShellExecuteA, with two more things it opens: a file whose name ends in
// ".url" (an Internet shortcut, read from disk) opens the address of its
// first "URL=" line, under the same checks (so only http and https). The
// result code goes to hInstApp; TRUE when it is greater than 32. No process
// handle is ever given back.
BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info);

// CSIDL_APPDATA is $XDG_DATA_HOME (default ~/.local/share), without a
// trailing separator; CSIDL_FLAG_CREATE creates it. Other folders:
// E_INVALIDARG.
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);

namespace win32 {

// The address of an Internet shortcut's text: the value of its first line
// that starts (after blanks) with "URL=", any letter case, cut at the line's
// end. False when no line does.
bool ShortcutAddress(const char* data, size_t size, std::string* url);

// The program ShellExecuteA starts for addresses (tests put a recorder here);
// null restores xdg-open.
void SetShellOpenProgram(const char* program);
// Waits until every program the shell started has ended (tests).
void WaitForShellPrograms();

}  // namespace win32
