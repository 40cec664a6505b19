#pragma once

namespace Vireo {

// printf-style wide text to the debugger output, converted to the current
// narrow code page; a text that cannot be converted is sent empty. No line end
// is added.
void OutputDebugFormat(const wchar_t* format, ...);

}  // namespace Vireo
