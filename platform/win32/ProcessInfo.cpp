#include "platform/win32/ProcessInfo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/LastError.h"
#include "platform/win32/VirtualMemory.h"

namespace {

HMODULE ProgramModule() {
  static int anchor;
  return reinterpret_cast<HMODULE>(&anchor);
}

std::string Quote(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  size_t slashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    if (c == '"')
      out.append(slashes * 2 + 1, '\\');
    else
      out.append(slashes, '\\');
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, '\\');
  return out + "\"";
}

// The program's file as it was started. The kernel marks the link of a
// program whose file was replaced or removed while it runs (an update
// installed, a rebuild) with " (deleted)"; the module keeps its name, as a
// module does on Windows, so its folder and file (whose date the software
// display reports as its driver's) are still found under it. A file that is
// really named so is the running program's own and keeps its name.
ssize_t ReadProgramPath(char* path, std::size_t size) {
  ssize_t n = readlink("/proc/self/exe", path, size - 1);
  if (n <= 0) return n;
  path[n] = 0;
  constexpr char kMark[] = " (deleted)";
  constexpr ssize_t kMarkLength = sizeof kMark - 1;
  if (n <= kMarkLength || std::strcmp(path + n - kMarkLength, kMark) != 0) return n;
  struct stat running = {};
  struct stat named = {};
  const bool same = stat("/proc/self/exe", &running) == 0 && stat(path, &named) == 0 &&
                    running.st_dev == named.st_dev && running.st_ino == named.st_ino;
  if (!same) {
    n -= kMarkLength;
    path[n] = 0;
  }
  return n;
}

}  // namespace

HMODULE GetModuleHandleA(LPCSTR moduleName) {
  if (moduleName == nullptr) return ProgramModule();
  SetLastError(126);  // ERROR_MOD_NOT_FOUND
  return nullptr;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  char path[4096];
  ssize_t n = 0;
  if (module != nullptr && module != ProgramModule()) {
    // A module's allocation base (VirtualQuery) names its file.
    const std::string file = win32::ModuleFileFromBase(module);
    if (file.empty() || file.size() >= sizeof path) {
      SetLastError(126);
      return 0;
    }
    std::memcpy(path, file.data(), file.size());
    n = static_cast<ssize_t>(file.size());
  } else {
    n = ReadProgramPath(path, sizeof path);
  }
  if (n <= 0 || fileName == nullptr || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const size_t length = static_cast<size_t>(n);
  if (length >= size) {
    std::memcpy(fileName, path, size - 1);
    fileName[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(fileName, path, length);
  fileName[length] = 0;
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(length);
}

LPSTR GetCommandLineA() {
  static std::once_flag once;
  static std::string line;
  std::call_once(once, [] {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find('\0', start);
      if (end == std::string::npos) end = all.size();
      if (!line.empty()) line += ' ';
      line += Quote(all.substr(start, end - start));
      start = end + 1;
    }
  });
  return line.data();
}

BOOL CreateProcessA(LPCSTR, LPSTR, void*, void*, BOOL, DWORD, void*, LPCSTR, STARTUPINFOA*,
                    PROCESS_INFORMATION* processInformation) {
  if (processInformation) *processInformation = PROCESS_INFORMATION{};
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}
