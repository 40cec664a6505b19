/*
 * Opens an existing file as a kernel handle that carries only its three times, taken from stat at
 * opening; no file descriptor is kept. CreateFileA fills an OpenFile and passes its ownership to
 * OpenKernelHandle, and GetFileTime finds it again through KernelObjectOf. FileTimeToSystemTime
 * and GetSystemDirectoryA need no handle.
 */
#include "platform/win32/FileHandle.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include "platform/win32/FileTime.h"
#include "platform/win32/KernelObject.h"
#include "platform/win32/LastError.h"
#include "platform/win32/NativePath.h"

namespace {

struct OpenFile : win32::KernelObject {
  FILETIME creation{};
  FILETIME lastAccess{};
  FILETIME lastWrite{};
};

constexpr char kSystemFolder[] = "/usr/lib";

}  // namespace

HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD, HANDLE) {
  if (fileName == nullptr || disposition != OPEN_EXISTING || (access & ~GENERIC_READ) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  struct stat info {};
  if (stat(win32::NativePath(fileName).c_str(), &info) != 0) {
    SetLastErrorFromErrno(errno);
    return INVALID_HANDLE_VALUE;
  }
  if (S_ISDIR(info.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  auto file = std::make_unique<OpenFile>();
  file->lastWrite = UnixTimeToFileTime(info.st_mtim);
  file->lastAccess = UnixTimeToFileTime(info.st_atim);
  file->creation = UnixTimeToFileTime(info.st_ctim);
  return win32::OpenKernelHandle(std::move(file));
}

BOOL GetFileTime(HANDLE handle, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  // The cast gives null for a handle to another kind of kernel object too, so it ends in the same
  // error as one with no object.
  auto* file = dynamic_cast<OpenFile*>(win32::KernelObjectOf(handle));
  if (file == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (creation != nullptr) *creation = file->creation;
  if (lastAccess != nullptr) *lastAccess = file->lastAccess;
  if (lastWrite != nullptr) *lastWrite = file->lastWrite;
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* out) {
  if (fileTime == nullptr || out == nullptr) return FALSE;
  const ULONGLONG ticks = FileTimeToU64(*fileTime);
  // Refusing the upper half of the range keeps the signed cast below from turning negative.
  if (ticks >= 0x8000000000000000ull) return FALSE;
  const auto units = static_cast<long long>(ticks) - static_cast<long long>(kFileTimeUnixEpoch);
  long long seconds = units / 10000000;
  long long rest = units % 10000000;
  // Division truncates toward zero, so times before 1970 need a borrow: units of -1 gives seconds
  // 0 and rest -1, corrected to -1 and 9999999, which is 23:59:59.999 on 31 December 1969.
  if (rest < 0) {
    rest += 10000000;
    --seconds;
  }
  const auto t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (gmtime_r(&t, &tm) == nullptr) return FALSE;
  out->wYear = static_cast<WORD>(tm.tm_year + 1900);
  out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  out->wDay = static_cast<WORD>(tm.tm_mday);
  out->wHour = static_cast<WORD>(tm.tm_hour);
  out->wMinute = static_cast<WORD>(tm.tm_min);
  out->wSecond = static_cast<WORD>(tm.tm_sec);
  out->wMilliseconds = static_cast<WORD>(rest / 10000);
  return TRUE;
}

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
  const UINT length = sizeof(kSystemFolder) - 1;
  // The folder has 8 characters: a size of 8 returns 9, a size of 9 copies and returns 8.
  if (buffer == nullptr || size <= length) return length + 1;
  std::memcpy(buffer, kSystemFolder, length + 1);
  return length;
}
