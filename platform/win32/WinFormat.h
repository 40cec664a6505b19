#pragma once
// The Windows C runtime's length-bounded printf family, with its format
// semantics: in a narrow format %s is a narrow string and %S a wide one, in a
// wide format %s is wide and %S narrow; h always means narrow, l and w wide;
// l on an integer is 32 bits; I64, I32 and I size integers explicitly.
// Wide text is UTF-16 units in WCHAR; a narrow string meeting a wide one
// converts through the C runtime's current code page (CodePage.h).
//
// Each call formats at most count units into buffer. When the text and its
// terminator fit, the text is terminated and its length returned; when only
// the text fits, it is stored unterminated and count returned; otherwise -1.
// %n writes nothing (it is refused, as the runtime does by default).

#include <cstdarg>
#include <cstddef>

#include "platform/win32/WinTypes.h"

namespace crt {

int _vsnprintf(char* buffer, std::size_t count, const char* format, va_list args);
int _vsnwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, va_list args);
int _snprintf(char* buffer, std::size_t count, const char* format, ...);
int _snwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, ...);

}  // namespace crt
