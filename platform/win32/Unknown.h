#pragma once
// The base of the COM-style interfaces of the platform layer (DirectDraw,
// DirectSound, ...): reference counting and interface queries by GUID.

#include <cstring>

#include "platform/win32/WinTypes.h"

using REFIID = const GUID&;
using REFGUID = const GUID&;

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;  // objects go away through Release only
};
using LPUNKNOWN = IUnknown*;
