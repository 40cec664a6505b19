/*
 * Takes a fresh reading of the local clock on each call, as a 64-bit count, an age in seconds or
 * printable text.
 */
#include "game/services/TimeStamp.h"

#include "framework/base/FormatString.h"
#include "platform/win32/Time.h"

std::uint64_t GetLocalFileTime() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  FILETIME file{};
  if (!SystemTimeToFileTime(&now, &file)) return 0;
  // The high half counts units of 2^32: high 1 and low 5 give 4,294,967,301.
  return (static_cast<std::uint64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

float GetSecondsSince(const std::uint64_t* stamp) {
  if (stamp == nullptr) return 0.0f;
  const std::uint64_t now = GetLocalFileTime();
  // Signed, so a clock set back gives a negative count instead of a huge one.
  const auto difference = static_cast<std::int64_t>(now - *stamp);
  // Scaled in double before narrowing: 25,000,000 units give 2.5 seconds.
  return static_cast<float>(static_cast<double>(difference) * 1e-7);
}

std::wstring GetTimeStampString() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return Vireo::FormatWString(L"%04d.%02d.%02d at %02d:%02d:%02d.", now.wYear, now.wDay, now.wMonth, now.wHour,
                              now.wMinute, now.wSecond);
}
