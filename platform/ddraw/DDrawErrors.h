#pragma once
// Result codes of DirectDraw, Direct3D 7 and DirectSound, with their Windows
// names and values. Self-contained: it needs nothing but the basic types.

#include "platform/win32/WinTypes.h"

#define VIREO_DX_RESULT(name, code) inline constexpr HRESULT name = static_cast<HRESULT>(code);
#define VIREO_DX_ALIAS(name, code) inline constexpr HRESULT name = static_cast<HRESULT>(code);
#define VIREO_DX_NAMED(name)
#include "platform/ddraw/DDrawErrors.inc"
#undef VIREO_DX_RESULT
#undef VIREO_DX_ALIAS
#undef VIREO_DX_NAMED
