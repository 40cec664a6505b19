/*
 * Converts Unix times to FILETIME and joins a FILETIME's two halves into one 64-bit number.
 */
#pragma once
// Windows file times: 100-nanosecond intervals since 1 January 1601 UTC.

#include <ctime>

#include "platform/win32/WinTypes.h"

inline constexpr ULONGLONG kFileTimeUnixEpoch = 116444736000000000ull;

inline FILETIME UnixTimeToFileTime(const std::timespec& t) {
  // Nanoseconds are cut to whole hundreds: 1 s and 250 ns after 1970 add 10000002 to the epoch.
  const auto v = static_cast<ULONGLONG>(static_cast<LONGLONG>(t.tv_sec) * 10000000 + t.tv_nsec / 100 +
                                        static_cast<LONGLONG>(kFileTimeUnixEpoch));
  return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

inline ULONGLONG FileTimeToU64(const FILETIME& f) {
  return (static_cast<ULONGLONG>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
}
