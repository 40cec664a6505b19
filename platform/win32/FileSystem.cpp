/*
 * Carries out the Windows folder and file calls with their POSIX counterparts. Paths given by the
 * caller pass through NativePath first, and failed system calls mostly reach the last error
 * through Fail, which translates errno.
 */
#include "platform/win32/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/win32/LastError.h"
#include "platform/win32/NativePath.h"

namespace {

// Call it right after the failing call, before anything else can change errno. The false it
// returns becomes FALSE, or 0 where a length is returned.
bool Fail() {
  SetLastErrorFromErrno(errno);
  return false;
}

}  // namespace

BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  if (lpPathName == nullptr || lpPathName[0] == 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  const std::string path = win32::NativePath(lpPathName);
  if (::mkdir(path.c_str(), 0777) != 0) {
    // Here ENOENT means that a parent folder is missing, so it is reported as a path error.
    if (errno == ENOENT) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return FALSE;
    }
    return Fail();
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR lpPathName) {
  if (lpPathName == nullptr || lpPathName[0] == 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  const std::string path = win32::NativePath(lpPathName);
  // A link to a folder is removed itself, as a directory link is on Windows;
  // what it points to is never touched.
  struct stat st, target;
  // lstat sees the link itself, and rmdir would refuse a link, hence the unlink. A link that is
  // broken or leads to a file gives ERROR_DIRECTORY.
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (::stat(path.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
    if (::unlink(path.c_str()) != 0) return Fail();
    return TRUE;
  }
  if (::rmdir(path.c_str()) != 0) return Fail();
  return TRUE;
}

BOOL DeleteFileA(LPCSTR lpFileName) {
  if (lpFileName == nullptr || lpFileName[0] == 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  const std::string path = win32::NativePath(lpFileName);
  struct stat st;
  // lstat keeps a link to a folder from counting as a folder, so unlink removes the link and
  // leaves its target alone.
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (::unlink(path.c_str()) != 0) return Fail();
  return TRUE;
}

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  char stackBuffer[4096];
  if (::getcwd(stackBuffer, sizeof stackBuffer) == nullptr) return Fail();
  const std::size_t length = std::strlen(stackBuffer);
  // In "/tmp" a buffer of 4 returns 5, the size needed; a buffer of 5 is filled and returns 4.
  if (lpBuffer == nullptr || nBufferLength <= length) return static_cast<DWORD>(length + 1);
  std::memcpy(lpBuffer, stackBuffer, length + 1);
  return static_cast<DWORD>(length);
}

BOOL SetCurrentDirectoryA(LPCSTR lpPathName) {
  if (lpPathName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (::chdir(win32::NativePath(lpPathName).c_str()) != 0) return Fail();
  return TRUE;
}
