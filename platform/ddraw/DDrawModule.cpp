/*
 * Ties the name ddraw.dll to the lookup of its entry points.
 */
#include "platform/ddraw/DDrawModule.h"

#include "platform/ddraw/DDraw.h"
#include "platform/win32/ModuleTable.h"

void DDrawRegisterModule() { win32::RegisterModule("ddraw.dll", &DDrawGetProcAddress); }
