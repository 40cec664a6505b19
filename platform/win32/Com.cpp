/*
 * Keeps a process-wide table of class factories, guarded by gComLock, beside a per-thread count
 * and model of COM initialisation. RegisterComClass fills the table; CoCreateInstance looks a
 * factory up there and lets it make the object. The thread state and the table do not depend on
 * each other.
 */
#include "platform/win32/Com.h"

#include <mutex>
#include <vector>

namespace {

struct ComClass {
  GUID clsid;
  IClassFactory* factory;
};

std::mutex gComLock;
std::vector<ComClass> gClasses;
thread_local int gInitCount = 0;
thread_local int gInitModel = -1;  // -1: not initialised

IClassFactory* FindFactory(REFCLSID clsid) {
  for (ComClass& c : gClasses)
    if (IsEqualGUID(c.clsid, clsid)) return c.factory;
  return nullptr;
}

}  // namespace

HRESULT CoInitializeEx(void*, DWORD coInit) {
  const int model = (coInit & COINIT_APARTMENTTHREADED) ? 1 : 0;
  // A refused call is not counted, so it must not be paired with CoUninitialize.
  if (gInitModel != -1 && gInitModel != model) return RPC_E_CHANGED_MODE;
  ++gInitCount;
  const bool first = gInitModel == -1;
  gInitModel = model;
  return first ? S_OK : S_FALSE;
}

void CoUninitialize() {
  if (gInitCount > 0 && --gInitCount == 0) gInitModel = -1;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsContext, REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  IClassFactory* factory = nullptr;
  {
    std::lock_guard lock(gComLock);
    factory = (clsContext & CLSCTX_INPROC_SERVER) ? FindFactory(clsid) : nullptr;
    // This reference keeps the factory alive after the lock is dropped, even if another thread
    // replaces the registration. CreateInstance then runs unlocked and may itself use the table;
    // gComLock is not recursive.
    if (factory) factory->AddRef();
  }
  if (factory == nullptr) return REGDB_E_CLASSNOTREG;
  const HRESULT hr = factory->CreateInstance(outer, riid, object);
  factory->Release();
  return hr;
}

namespace win32 {

void RegisterComClass(REFCLSID clsid, IClassFactory* factory) {
  std::lock_guard lock(gComLock);
  for (auto it = gClasses.begin(); it != gClasses.end(); ++it) {
    if (!IsEqualGUID(it->clsid, clsid)) continue;
    it->factory->Release();
    gClasses.erase(it);
    break;
  }
  if (factory == nullptr) return;
  factory->AddRef();
  gClasses.push_back(ComClass{clsid, factory});
}

void ForgetComClasses() {
  std::lock_guard lock(gComLock);
  for (ComClass& c : gClasses) c.factory->Release();
  gClasses.clear();
}

int ComInitCount() { return gInitCount; }

}  // namespace win32
