#pragma once
// printf-style formatting into strings, with the Windows runtime's format
// semantics (platform/win32/WinFormat.h): in a wide format %s is a wide
// string, %S and %hs narrow ones. A text longer than kMaxFormatLength units
// is cut to that length.

#include <cstdarg>
#include <string>

namespace Vireo {

inline constexpr int kMaxFormatLength = 1310720;

std::string FormatString(const char* format, ...);
std::string FormatStringV(const char* format, va_list args);
std::wstring FormatWString(const wchar_t* format, ...);
std::wstring FormatWStringV(const wchar_t* format, va_list args);

}  // namespace Vireo
