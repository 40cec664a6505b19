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

#include "platform/win32/Time.h"

extern char** environ;

namespace {

std::string gOpenProgram = "xdg-open";
std::atomic<int> gRunning{0};

HINSTANCE Result(int code) { return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(code)); }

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

bool MakeFolders(const std::string& folder) {
  for (size_t i = 1; i <= folder.size(); ++i) {
    if (i < folder.size() && folder[i] != '/') continue;
    if (mkdir(folder.substr(0, i).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT) {
  if (file == nullptr || (verb != nullptr && std::strcmp(verb, "open") != 0)) return Result(SE_ERR_NOASSOC);
  if (int refused = CheckAddress(file); refused != 0) return Result(refused);
  std::string program = gOpenProgram;
  std::string url = file;
  char* argv[] = {program.data(), url.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return Result(2);
  // The opener is reaped in the background so that it leaves no zombie.
  ++gRunning;
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    --gRunning;
  }).detach();
  return Result(42);
}

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path) {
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
  if (result.size() >= MAX_PATH) return E_FAIL;
  if ((folder & CSIDL_FLAG_CREATE) != 0 && !MakeFolders(result)) return E_FAIL;
  std::memcpy(path, result.c_str(), result.size() + 1);
  return S_OK;
}

namespace win32 {

void SetShellOpenProgram(const char* program) { gOpenProgram = program != nullptr ? program : "xdg-open"; }

void WaitForShellPrograms() {
  while (gRunning.load() > 0) Sleep(5);
}

}  // namespace win32
