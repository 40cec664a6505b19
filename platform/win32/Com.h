#pragma once
// The COM runtime calls that callers make: apartment initialisation and
// in-process object creation by class id. No class is registered with the
// system here, so CoCreateInstance answers REGDB_E_CLASSNOTREG for every
// class, unless a test has registered a class factory for it.

#include "platform/win32/Unknown.h"

using REFCLSID = const GUID&;
using CLSID = GUID;
using IID = GUID;

inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

inline constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);

// {00000000-0000-0000-C000-000000000046}
inline constexpr GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00000001-0000-0000-C000-000000000046}
inline constexpr GUID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// The class-object entry point that an in-process server exports.
using LPFNGETCLASSOBJECT = HRESULT (*)(REFCLSID clsid, REFIID riid, void** object);

// S_OK the first time on a thread, S_FALSE after; RPC_E_CHANGED_MODE when
// the thread was initialised in the other model.
HRESULT CoInitializeEx(void* reserved, DWORD coInit);
void CoUninitialize();
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsContext, REFIID riid, void** object);

namespace win32 {

// Test hooks: CoCreateInstance makes objects of the class through the
// factory (which the registration holds one reference to); null forgets it.
void RegisterComClass(REFCLSID clsid, IClassFactory* factory);
void ForgetComClasses();
// How often CoInitializeEx ran on this thread, counting repeats.
int ComInitCount();

}  // namespace win32
