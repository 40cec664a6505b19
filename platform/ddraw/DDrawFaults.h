#pragma once
// Makes chosen DirectDraw calls fail, so that tests reach every result code
// and failure text of the callers. A call is named as "Object::Method"
// ("DirectDraw::CreateSurface", "Surface::Blt", "Clipper::SetHWnd") or by the
// entry point's name ("DirectDrawCreateEx").

#include "platform/win32/WinTypes.h"

// The call fails with result after skip successful calls, once.
void DDrawFailNext(const char* call, HRESULT result, int skip = 0);
void DDrawClearFaults();
// The armed failure for this call, or S_OK; counts the call.
HRESULT DDrawFault(const char* call);
// Loses every primary and video-memory surface, as when another program takes
// the screen; Restore gets them back.
void DDrawLoseSurfaces();
