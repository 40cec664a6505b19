/*
 * Offers the Win32 file search over a POSIX directory. FindFirstFileA reads the whole directory at
 * once, keeps the entries that match the pattern, sorts them and returns the first; FindNextFileA
 * then only steps through that stored list. Files created or deleted after the first call
 * therefore do not change a running search. The handle is a pointer to a heap FindState, which the
 * caller must release with FindClose.
 */
#include "platform/win32/FileFind.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/CodePage.h"
#include "platform/win32/FileTime.h"
#include "platform/win32/LastError.h"
#include "platform/win32/NativePath.h"

namespace {

struct FindState {
  std::vector<WIN32_FIND_DATAA> matches;
  std::size_t next = 0;
};

bool FillFindData(const std::string& dir, const std::string& name, WIN32_FIND_DATAA* data) {
  // The name and its terminator must fit in MAX_PATH bytes; a longer one is left out of the
  // results, not cut.
  if (name.size() >= MAX_PATH) return false;
  struct stat st;
  std::string full = dir;
  if (!full.empty()) full += '/';
  full += name;
  // Also the way out for an entry deleted since readdir named it.
  if (::lstat(full.c_str(), &st) != 0) return false;
  DWORD attributes = 0;
  if (S_ISLNK(st.st_mode)) {
    attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    struct stat target;
    // Size, times and type come from the link's target, so a link to a folder is listed as a
    // directory and still carries the reparse flag.
    if (::stat(full.c_str(), &target) == 0) st = target;  // a dangling link stays a plain entry
  }
  std::memset(data, 0, sizeof *data);
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if ((st.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  // Names with a leading dot count as hidden, such as ".profile", but "." and ".." do not.
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  // FILE_ATTRIBUTE_NORMAL is valid only alone, so it is used just when no other attribute was set.
  data->dwFileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
  data->ftCreationTime = UnixTimeToFileTime(st.st_ctim);
  data->ftLastAccessTime = UnixTimeToFileTime(st.st_atim);
  data->ftLastWriteTime = UnixTimeToFileTime(st.st_mtim);
  const auto size = S_ISDIR(st.st_mode) ? 0ull : static_cast<ULONGLONG>(st.st_size);
  // A 5 GiB file (0x140000000 bytes) gives 1 here and 0x40000000 in the low half.
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  std::memcpy(data->cFileName, name.c_str(), name.size() + 1);
  return true;
}

int CompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    // The cast keeps bytes above 127 from reaching tolower as negative values.
    const int x = crt::tolower(static_cast<unsigned char>(*a));
    const int y = crt::tolower(static_cast<unsigned char>(*b));
    if (x != y || x == 0) return x - y;
  }
}

}  // namespace

namespace win32 {

bool MatchesPattern(const char* name, const char* pattern) {
  // By Windows custom this pattern also matches names without a dot, such as "README", which the
  // walk below would refuse.
  if (std::strcmp(pattern, "*.*") == 0) return true;
  // Greedy match with one backtrack point, the usual linear wildcard walk.
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  while (*name != 0) {
    if (*pattern == '*') {
      // The star first stands for nothing; each later mismatch lets it swallow one more character
      // and retries the rest. For "*ab" against "aab", b fails on the second a, the star takes the
      // first a, and "ab" then matches.
      starPattern = ++pattern;
      starName = name;
    } else if (*pattern == '?' || (*pattern != 0 && crt::tolower(static_cast<unsigned char>(*pattern)) ==
                                                        crt::tolower(static_cast<unsigned char>(*name)))) {
      ++pattern;
      ++name;
    } else if (starPattern != nullptr) {
      pattern = starPattern;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  // The name is used up, so only trailing stars may remain: "a*" matches "a", "a?" does not.
  return *pattern == 0;
}

}  // namespace win32

HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
  if (lpFileName == nullptr || lpFindFileData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string path(lpFileName);
  std::replace(path.begin(), path.end(), '\\', '/');
  const std::size_t slash = path.rfind('/');
  std::string dir;
  std::string pattern = path;
  if (slash != std::string::npos) {
    // "data\*.sav" splits into "data" and "*.sav". A slash at position 0 is kept, since an empty
    // dir would mean the current folder instead of the root.
    dir.assign(path, 0, slash == 0 ? 1 : slash);
    pattern.erase(0, slash + 1);
  }
  const std::string nativeDir = dir.empty() ? std::string() : win32::NativePath(dir);

  DIR* d = ::opendir(nativeDir.empty() ? "." : nativeDir.c_str());
  if (d == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto* state = new FindState;
  // A path ending in a slash has no pattern and finds nothing, so it ends in ERROR_FILE_NOT_FOUND.
  if (!pattern.empty()) {
    while (const dirent* e = ::readdir(d)) {
      if (!win32::MatchesPattern(e->d_name, pattern.c_str())) continue;
      WIN32_FIND_DATAA data;
      if (FillFindData(nativeDir, e->d_name, &data)) state->matches.push_back(data);
    }
  }
  ::closedir(d);
  if (state->matches.empty()) {
    delete state;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // readdir returns entries in no particular order. Names equal except for case are decided by
  // strcmp, which keeps the result the same on every run: "A" comes before "a".
  std::sort(state->matches.begin(), state->matches.end(), [](const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
    const int c = CompareNoCase(a.cFileName, b.cFileName);
    return c != 0 ? c < 0 : std::strcmp(a.cFileName, b.cFileName) < 0;
  });
  *lpFindFileData = state->matches[0];
  // Entry 0 has just been handed out, so FindNextFileA goes on with entry 1.
  state->next = 1;
  SetLastError(ERROR_SUCCESS);
  return state;
}

BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
  if (hFindFile == nullptr || hFindFile == INVALID_HANDLE_VALUE || lpFindFileData == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto* state = static_cast<FindState*>(hFindFile);
  // The end is not an automatic close: further calls keep failing this way until FindClose frees
  // the state.
  if (state->next >= state->matches.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *lpFindFileData = state->matches[state->next++];
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  if (hFindFile == nullptr || hFindFile == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete static_cast<FindState*>(hFindFile);
  return TRUE;
}
