#include "framework/base/Buffer.h"
#include "platform/win32/Window.h"
