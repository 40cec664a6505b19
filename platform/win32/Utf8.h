#pragma once
// Internal to platform/win32 (not installed).
// UTF-16 units (one per wchar_t, as wide text is kept here) to UTF-8 and
// back, for the texts handed to SDL and the terminal. Unpaired surrogates and
// malformed bytes become U+FFFD, so the result is always well-formed.

#include <string>

namespace win32 {

std::string Utf16ToUtf8(const std::wstring& text);
std::wstring Utf8ToUtf16(const std::string& text);
// A narrow text in the current ANSI code page to UTF-8.
std::string AnsiToUtf8(const std::string& text);

}  // namespace win32
