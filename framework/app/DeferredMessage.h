#pragma once
// One window message that the window procedure keeps for the main loop, so
// that input reaches the game at a fixed point of the update cycle.

#include "platform/win32/WinTypes.h"

namespace Vireo {

struct DeferredMessage {
  HWND mHWnd = nullptr;
  UINT mMessage = 0;
  WPARAM mWParam = 0;
  LPARAM mLParam = 0;
};

}  // namespace Vireo
