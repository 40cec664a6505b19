/*
 * Looks up, creates, deletes and replaces files and folders through the Win32 layer. The existence
 * and date queries take the first match of a directory search and close the search handle before
 * using the result.
 */
#include "framework/base/FileHelpers.h"

#include <cstring>

#include "platform/win32/FileFind.h"
#include "platform/win32/FileReplacement.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/FileTime.h"
#include "platform/win32/NativePath.h"

namespace Vireo {

bool FileExists(const std::string& path) {
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(path.c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return false;
  FindClose(h);
  return true;
}

void MakeDirectories(const std::string& path) {
  // Parents come first, because CreateDirectoryA makes only the last component: "C:\a\b" tries
  // "C:", "C:\a" and then the whole path.
  for (std::size_t i = 0; i < path.size(); ++i)
    if (path[i] == '\\' || path[i] == '/') CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
  CreateDirectoryA(path.c_str(), nullptr);
}

bool Deltree(const std::string& path) {
  // An empty path has no last character for back() to read, and a lone separator would name the
  // root.
  if (path.size() < 2) return false;
  std::string folder = path;
  if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA((folder + "*.*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return false;
  // One failure makes the final result false, but the loop goes on with the remaining entries;
  // each deletion stands before "&& ok" so that it still runs.
  bool ok = true;
  do {
    const bool isLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // A link to a folder goes, not what lies behind it.
      if (isLink)
        ok = RemoveDirectoryA((folder + data.cFileName).c_str()) && ok;
      else if (std::strcmp(data.cFileName, ".") != 0 && std::strcmp(data.cFileName, "..") != 0)
        ok = Deltree(folder + data.cFileName) && ok;
    } else if (!DeleteFileA((folder + data.cFileName).c_str())) {
      ok = false;
    }
  } while (FindNextFileA(h, &data));
  // The search must be closed first, since its open handle can keep the folder from being removed.
  FindClose(h);
  if (!RemoveDirectoryA(path.c_str())) ok = false;
  return ok;
}

bool ReplaceFileBytes(const std::string& path, const void* data, std::size_t size) {
  return win32::ReplaceFileContents(win32::NativePath(path), data, size);
}

std::int64_t GetFileDate(const std::string& path) {
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(path.c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return 0;
  FindClose(h);
  const auto ticks = static_cast<std::int64_t>(FileTimeToU64(data.ftLastWriteTime));
  // File times count 100-nanosecond steps, 10000000 to the second.
  return (ticks - static_cast<std::int64_t>(kFileTimeUnixEpoch)) / 10000000;
}

}  // namespace Vireo
