/*
 * Formats the arguments as wide text, converts the result to a narrow string and passes it to the
 * debugger in one call.
 */
#include "framework/base/OutputDebugFormat.h"

#include <cstdarg>
#include <string>

#include "framework/base/FormatString.h"
#include "framework/base/StringHelpers.h"
#include "platform/win32/DebugOutput.h"

namespace Vireo {

void OutputDebugFormat(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring text = FormatWStringV(format, args);
  va_end(args);
  OutputDebugStringA(WStringToString(text).c_str());
}

}  // namespace Vireo
