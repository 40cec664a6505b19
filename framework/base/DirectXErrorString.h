#pragma once

#include <string>

#include "platform/win32/WinTypes.h"

namespace Vireo {

// The symbolic name of a DirectDraw, Direct3D 7 or DirectSound result, or the
// code in lower-case hexadecimal ("%x") when it has none.
std::string GetDirectXErrorString(HRESULT code);

}  // namespace Vireo
