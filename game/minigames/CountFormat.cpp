/*
 * Checks a wide format string by hand before it reaches the printf-style formatter, which would
 * otherwise read arguments that were not passed.
 */
#include "game/minigames/CountFormat.h"

#include <cwctype>

#include "framework/base/FormatString.h"

namespace {
bool IsFlag(wchar_t c) { return c == L'-' || c == L'+' || c == L' ' || c == L'#' || c == L'0'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsIntConversion(wchar_t c) { return c == L'd' || c == L'i' || c == L'u' || c == L'x' || c == L'X' || c == L'o'; }
}  // namespace

bool IsSingleIntFormat(const std::wstring& format) {
  int conversions = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != L'%') continue;
    // Steps past the percent sign; if it was the last character, the bounds check below rejects
    // the format.
    ++i;
    if (i < format.size() && format[i] == L'%') continue;
    while (i < format.size() && IsFlag(format[i])) ++i;
    // Width and precision as digits only: a "*" would read a second value.
    for (int digits = 0; i < format.size() && IsDigit(format[i]); ++i)
      if (++digits > 3) return false;
    if (i < format.size() && format[i] == L'.') {
      ++i;
      for (int digits = 0; i < format.size() && IsDigit(format[i]); ++i)
        if (++digits > 3) return false;
    }
    if (i >= format.size() || !IsIntConversion(format[i])) return false;
    if (++conversions > 1) return false;
  }
  // Text without a conversion is refused too, since the count would not appear. "%3d%%" passes,
  // while "%d/%d" fails at its second conversion.
  return conversions == 1;
}

std::wstring FormatCount(const std::wstring& format, int value) {
  if (!IsSingleIntFormat(format)) return std::to_wstring(value);
  return Vireo::FormatWString(format.c_str(), value);
}
