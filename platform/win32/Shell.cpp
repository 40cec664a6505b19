/*
 * Opens web addresses by starting a separate opener program, and finds the per-user data folder
 * from the environment. ShellExecuteExA takes the address out of a shortcut file and passes it to
 * ShellExecuteA, so both routes meet the same check in CheckAddress. Each started opener is
 * counted in gRunning until a detached thread has reaped it, and WaitForShellPrograms polls that
 * count.
 */
#include "platform/win32/Shell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/NativePath.h"
#include "platform/win32/ReadOnlyFile.h"
#include "platform/win32/Time.h"

extern char** environ;

namespace {

std::string gOpenProgram = "xdg-open";
// Raised before the reaping thread starts and lowered after waitpid ends, so zero means no started
// opener is still waiting to be reaped.
std::atomic<int> gRunning{0};

constexpr int ERROR_FILE_NOT_FOUND_CODE = 2;

// The shell calls return a small number dressed as a handle: above 32 is success, the rest are
// error codes.
HINSTANCE Result(int code) { return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(code)); }

// The prefix must be given in lower case, as only s is folded. A shorter s stops at its
// terminating zero, which matches no prefix character.
bool StartsWithNoCase(const char* s, const char* prefix) {
  for (; *prefix != 0; ++s, ++prefix) {
    char c = *s;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *prefix) return false;
  }
  return true;
}

// An address the browser may be handed: http or https, a host, and nothing
// that a terminal or an opener could read as a second argument or a command.
int CheckAddress(const char* url) {
  size_t scheme = StartsWithNoCase(url, "http://") ? 7 : StartsWithNoCase(url, "https://") ? 8 : 0;
  if (scheme == 0) return SE_ERR_NOASSOC;
  const size_t n = std::strlen(url);
  if (n == scheme || url[scheme] == '/') return SE_ERR_ACCESSDENIED;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (c <= 0x20 || c == 0x7F) return SE_ERR_ACCESSDENIED;
  }
  return 0;
}

// Creates each level in turn: for "/a/b" first "/a", then "/a/b". Starting at 1 skips the root,
// and levels that exist already are accepted.
bool MakeFolders(const std::string& folder) {
  for (size_t i = 1; i <= folder.size(); ++i) {
    if (i < folder.size() && folder[i] != '/') continue;
    if (mkdir(folder.substr(0, i).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool EndsWithNoCase(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  // The length test comes first, as the pointer would otherwise start before the string.
  return s.size() >= n && StartsWithNoCase(s.c_str() + s.size() - n, suffix);
}

// The shortcut file's text, unless it is larger than a shortcut can be.
bool ReadShortcutAddress(const std::string& file, std::string* url) {
  constexpr size_t kMaxShortcut = 64 * 1024;
  std::vector<unsigned char> text;
  if (win32::ReadRegularFile(win32::NativePath(file), kMaxShortcut, text) != win32::FileOpenResult::Ok) return false;
  return win32::ShortcutAddress(reinterpret_cast<const char*>(text.data()), text.size(), url);
}

}  // namespace

BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info) {
  if (info == nullptr || info->cbSize != sizeof(SHELLEXECUTEINFOA)) return FALSE;
  info->hProcess = nullptr;
  std::string target = info->lpFile ? info->lpFile : "";
  HINSTANCE result = Result(SE_ERR_NOASSOC);
  // A shortcut that cannot be read or has no URL line gives code 2. The address found goes to
  // ShellExecuteA, which takes only http and https, so a shortcut cannot lead to another shortcut
  // file.
  if (EndsWithNoCase(target, ".url")) {
    std::string url;
    result = ReadShortcutAddress(target, &url)
                 ? ShellExecuteA(info->hwnd, info->lpVerb, url.c_str(), nullptr, nullptr, info->nShow)
                 : Result(ERROR_FILE_NOT_FOUND_CODE);
  } else if (info->lpFile != nullptr) {
    result = ShellExecuteA(info->hwnd, info->lpVerb, info->lpFile, info->lpParameters, info->lpDirectory, info->nShow);
  }
  info->hInstApp = result;
  return reinterpret_cast<std::intptr_t>(result) > 32 ? TRUE : FALSE;
}

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT) {
  if (file == nullptr || (verb != nullptr && std::strcmp(verb, "open") != 0)) return Result(SE_ERR_NOASSOC);
  if (int refused = CheckAddress(file); refused != 0) return Result(refused);
  std::string program = gOpenProgram;
  std::string url = file;
  // argv needs writable strings, hence the local copies. They have to live only until posix_spawnp
  // returns.
  char* argv[] = {program.data(), url.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return Result(2);
  // The opener is reaped in the background so that it leaves no zombie.
  ++gRunning;
  // pid is captured by value because the detached thread outlives this call. A wait interrupted by
  // a signal is started again.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    --gRunning;
  }).detach();
  return Result(42);
}

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path) {
  // The low byte selects the folder and the higher bits carry flags such as CSIDL_FLAG_CREATE, so
  // they are masked off before comparing.
  if (path == nullptr || (folder & 0xFF) != CSIDL_APPDATA) return E_INVALIDARG;
  std::string result;
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') {
    result = data;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return E_FAIL;
    result = std::string(home) + "/.local/share";
  }
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  // Leaves room for the terminating zero, so the caller's buffer must hold MAX_PATH characters.
  if (result.size() >= MAX_PATH) return E_FAIL;
  if ((folder & CSIDL_FLAG_CREATE) != 0 && !MakeFolders(result)) return E_FAIL;
  std::memcpy(path, result.c_str(), result.size() + 1);
  return S_OK;
}

namespace win32 {

bool ShortcutAddress(const char* data, size_t size, std::string* url) {
  size_t at = 0;
  while (at < size) {
    const char* start = data + at;
    const char* newline = static_cast<const char*>(std::memchr(start, '\n', size - at));
    const size_t end = newline ? static_cast<size_t>(newline - data) : size;
    std::string line(start, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line.size() - first < 4) continue;
    if (!StartsWithNoCase(line.c_str() + first, "url=")) continue;
    *url = line.substr(first + 4);
    return true;
  }
  return false;
}

void SetShellOpenProgram(const char* program) { gOpenProgram = program != nullptr ? program : "xdg-open"; }

void WaitForShellPrograms() {
  while (gRunning.load() > 0) SleepForOtherThread(5);
}

}  // namespace win32
