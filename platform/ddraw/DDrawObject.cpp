/*
 * Implements the DirectDraw object behind both of its interfaces, the entry points that create it,
 * and the process-wide state that its instances share. An object first claims exclusive mode
 * through SetCooperativeLevel; only then does SetDisplayMode accept a mode, which raises the mode
 * serial and marks the registered surfaces that can be lost. Surfaces come from
 * DDrawSurface::Create and ask their object for screen size, format and video memory. Calls
 * consult DDrawFault before doing their work, so a test can make them fail without side effects on
 * the object.
 */
#include "platform/ddraw/DDrawObject.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>

#include "platform/ddraw/DDrawClipper.h"
#include "platform/ddraw/DDrawFaults.h"
#include "platform/ddraw/DDrawPalette.h"
#include "platform/ddraw/DDrawPresenter.h"
#include "platform/ddraw/DDrawSurface.h"
#include "platform/win32/ProcessInfo.h"

namespace {

// Guards gSurfaces, gExclusiveOwner and gTestAdapter. It is not recursive, so nothing that runs
// under it may call a function here that locks it again.
std::mutex gMutex;
std::set<DDrawSurface*> gSurfaces;
// At most one object in the process holds exclusive mode; this pointer carries no reference.
DDrawObject* gExclusiveOwner = nullptr;
std::atomic<int> gModeSerial{0};
std::atomic<DDrawInterfaceHook> gInterfaceHook{nullptr};
std::optional<DDDEVICEIDENTIFIER2> gTestAdapter;
// Changes only the total that is reported; reservations are still measured against kVideoMemory.
std::atomic<DWORD> gVideoTotal{DDrawObject::kVideoMemory};
// The one adapter of this display, the same on every run.
constexpr GUID kAdapterGuid = {0x5652454F, 0x4D45, 0x4D44, {0x49, 0x53, 0x50, 0x4C, 0x41, 0x59, 0x00, 0x07}};

void LoseScreenSurfaces() {
  std::lock_guard lock(gMutex);
  // Runs with gMutex held, so CanBeLost and MarkLost must not register or unregister a surface.
  // The set spans all DirectDraw objects, not just the one whose mode changed.
  for (DDrawSurface* s : gSurfaces)
    if (s->CanBeLost()) s->MarkLost();
}

}  // namespace

void DDrawSetInterfaceHook(DDrawInterfaceHook hook) { gInterfaceHook = hook; }

int DDrawModeSerial() { return gModeSerial.load(); }

void DDrawLoseSurfaces() { LoseScreenSurfaces(); }

void DDrawRegisterSurface(DDrawSurface* surface) {
  std::lock_guard lock(gMutex);
  gSurfaces.insert(surface);
}

void DDrawUnregisterSurface(DDrawSurface* surface) {
  std::lock_guard lock(gMutex);
  gSurfaces.erase(surface);
}

DDrawObject::~DDrawObject() {
  if (IsExclusive()) SetCooperativeLevel(mWindow, DDSCL_NORMAL);
}

HRESULT DDrawObject::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  if (HRESULT fault = DDrawFault("DirectDraw::QueryInterface")) return fault;
  // The casts matter: the two interfaces are separate bases with their own addresses, and void*
  // keeps whichever address is stored.
  if (IsEqualGUID(iid, IID_IDirectDraw7))
    *object = static_cast<IDirectDraw7*>(this);
  else if (IsEqualGUID(iid, IID_IDirectDraw))
    *object = static_cast<IDirectDraw*>(this);
  else if (DDrawInterfaceHook hook = gInterfaceHook.load())
    return hook(this, iid, object);
  else
    return E_NOINTERFACE;
  // Reached only for the object's own interfaces. The hook's answer has already returned, so the
  // hook must take the reference for what it hands out.
  AddRef();
  return DD_OK;
}

void DDrawObject::ScreenSize(int* width, int* height) const {
  if (IsExclusive() && mModeSet) {
    *width = mModeWidth;
    *height = mModeHeight;
    return;
  }
  // Falls through to the desktop size when there is no window, and also when WindowSize returns
  // false.
  if (mWindow != nullptr && DDrawPresenter::WindowSize(mWindow, width, height)) return;
  DDrawDesktop desktop = DDrawGetDesktop();
  *width = desktop.width;
  *height = desktop.height;
}

DDrawFormat DDrawObject::ScreenFormat() const {
  return IsExclusive() && mModeSet ? mModeFormat : DDrawGetDesktopFormat();
}

// Claims the bytes without a lock: when another thread changes the count first, the failed
// exchange reloads used and the limit is checked again. Comparing with the remainder avoids
// overflow in used + bytes. With 100 MB used, 28 MB remain and a request for 30 MB is refused with
// the count unchanged.
bool DDrawObject::ReserveVideoMemory(size_t bytes) {
  size_t used = mVideoUsed.load();
  do {
    if (bytes > kVideoMemory - used) return false;
  } while (!mVideoUsed.compare_exchange_weak(used, used + bytes));
  return true;
}

// Pass exactly what was reserved; the count is unsigned, and freeing too much would wrap it.
void DDrawObject::FreeVideoMemory(size_t bytes) { mVideoUsed -= bytes; }

HRESULT DDrawObject::CreateClipper(DWORD, IDirectDrawClipper** clipper, IUnknown* outer) {
  // A non-null outer asks for COM aggregation, which the factories here refuse.
  if (clipper == nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
  *clipper = nullptr;
  if (HRESULT fault = DDrawFault("DirectDraw::CreateClipper")) return fault;
  *clipper = new DDrawClipper();
  return DD_OK;
}

HRESULT DDrawObject::CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** palette, IUnknown* outer) {
  if (palette == nullptr || entries == nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
  *palette = nullptr;
  if (HRESULT fault = DDrawFault("DirectDraw::CreatePalette")) return fault;
  if (!(flags & DDPCAPS_8BIT)) return DDERR_UNSUPPORTED;
  *palette = new DDrawPalette(flags, entries);
  return DD_OK;
}

template <class Desc, class Surface>
HRESULT DDrawObject::CreateSurfaceFrom(Desc* desc, Surface** surface, IUnknown* outer) {
  // Both overloads share this body, so dwSize is what shows that the caller filled in the struct
  // type it passed.
  if (desc == nullptr || surface == nullptr || outer != nullptr || desc->dwSize != sizeof(Desc))
    return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  if (HRESULT fault = DDrawFault("DirectDraw::CreateSurface")) return fault;
  // Both descriptions share their layout up to the capabilities.
  DDSURFACEDESC2 full{};
  // Stops before ddsCaps because that member is 4 bytes in the older struct and 16 in the newer;
  // copying a whole DDSURFACEDESC2 would read past the end of an older one.
  std::memcpy(&full, desc, offsetof(DDSURFACEDESC2, ddsCaps));
  full.dwSize = sizeof(full);
  full.ddsCaps.dwCaps = desc->ddsCaps.dwCaps;
  DDrawSurface* made = nullptr;
  HRESULT result = DDrawSurface::Create(this, full, &made);
  // The conversion picks the base that matches the caller's interface; on failure the caller's
  // pointer stays null.
  if (SUCCEEDED(result)) *surface = made;
  return result;
}

HRESULT DDrawObject::CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, IUnknown* outer) {
  return CreateSurfaceFrom(desc, surface, outer);
}

HRESULT DDrawObject::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface, IUnknown* outer) {
  return CreateSurfaceFrom(desc, surface, outer);
}

HRESULT DDrawObject::FlipToGDISurface() {
  if (HRESULT fault = DDrawFault("DirectDraw::FlipToGDISurface")) return fault;
  return DD_OK;  // the screen here is always what was last presented
}

HRESULT DDrawObject::GetMonitorFrequency(DWORD* frequency) {
  if (frequency == nullptr) return DDERR_INVALIDPARAMS;
  if (HRESULT fault = DDrawFault("DirectDraw::GetMonitorFrequency")) return fault;
  int rate = DDrawGetDesktop().refreshRate;
  *frequency = rate > 0 ? static_cast<DWORD>(rate) : 0;
  return DD_OK;
}

// Stores the mode and raises the serial before marking surfaces, so code reacting to the loss
// already reads the new size and format. This happens even when the same mode is set again.
HRESULT DDrawObject::ChangeMode(int width, int height, DDrawFormat format) {
  mModeSet = true;
  mModeWidth = width;
  mModeHeight = height;
  mModeFormat = format;
  ++gModeSerial;
  LoseScreenSurfaces();
  return DD_OK;
}

HRESULT DDrawObject::RestoreDisplayMode() {
  if (HRESULT fault = DDrawFault("DirectDraw::RestoreDisplayMode")) return fault;
  // Without a set mode this does nothing, so a repeated restore costs no surfaces.
  if (mModeSet) {
    mModeSet = false;
    ++gModeSerial;
    LoseScreenSurfaces();
  }
  return DD_OK;
}

HRESULT DDrawObject::SetCooperativeLevel(HWND window, DWORD flags) {
  if (HRESULT fault = DDrawFault("DirectDraw::SetCooperativeLevel")) return fault;
  bool fullScreen = (flags & DDSCL_FULLSCREEN) != 0;
  bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
  bool normal = (flags & DDSCL_NORMAL) != 0;
  // Full screen and exclusive must come together, and exactly one of that pair or normal must be
  // chosen. 0x11 and 0x08 pass; 0x01 fails the first test, while 0 and 0x19 fail the second.
  if (fullScreen != exclusive || normal == fullScreen) return DDERR_INVALIDPARAMS;
  if (exclusive && window == nullptr) return DDERR_NOHWND;
  {
    // Check and claim share one lock, so two objects cannot both become the owner. The present
    // owner may call again.
    std::lock_guard lock(gMutex);
    if (exclusive && gExclusiveOwner != nullptr && gExclusiveOwner != this) return DDERR_EXCLUSIVEMODEALREADYSET;
    if (exclusive)
      gExclusiveOwner = this;
    else if (gExclusiveOwner == this)
      gExclusiveOwner = nullptr;
  }
  // Must follow the locked block, since RestoreDisplayMode takes gMutex itself, and must precede
  // the change of mCoopFlags, since IsExclusive still has to see the old level.
  if (!exclusive && IsExclusive()) RestoreDisplayMode();
  // A null window at normal level keeps the earlier one, which can then still be taken out of full
  // screen below.
  if (window != nullptr) mWindow = window;
  mCoopFlags = flags;
  if (mWindow != nullptr) DDrawPresenter::SetFullScreen(mWindow, exclusive);
  return DD_OK;
}

HRESULT DDrawObject::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
  if (HRESULT fault = DDrawFault("DirectDraw::SetDisplayMode")) return fault;
  if (!IsExclusive()) return DDERR_NOEXCLUSIVEMODE;
  if (width == 0 || height == 0 || width > 16384 || height > 16384) return DDERR_INVALIDMODE;
  DDrawFormat format;
  switch (bitsPerPixel) {
    case 32: format = DDrawFormat::X8R8G8B8; break;
    case 24: format = DDrawFormat::R8G8B8; break;
    case 16:
      // 16 bits can mean two layouts: the desktop's 5-5-5 is kept if it has that, and any other
      // desktop gives 5-6-5.
      format = DDrawGetDesktopFormat() == DDrawFormat::X1R5G5B5 ? DDrawFormat::X1R5G5B5 : DDrawFormat::R5G6B5;
      break;
    default: return DDERR_INVALIDMODE;
  }
  return ChangeMode(static_cast<int>(width), static_cast<int>(height), format);
}

HRESULT DDrawObject::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD, DWORD) {
  return SetDisplayMode(width, height, bitsPerPixel);
}

HRESULT DDrawObject::GetAvailableVidMem(DDSCAPS2*, DWORD* total, DWORD* free) {
  if (HRESULT fault = DDrawFault("DirectDraw::GetAvailableVidMem")) return fault;
  // Either pointer may be null when the caller wants just one figure; the capabilities are
  // ignored.
  if (total != nullptr) *total = gVideoTotal.load();
  if (free != nullptr) *free = static_cast<DWORD>(kVideoMemory - mVideoUsed.load());
  return DD_OK;
}

HRESULT DDrawObject::GetDeviceIdentifier(DDDEVICEIDENTIFIER2* identifier, DWORD) {
  if (identifier == nullptr) return DDERR_INVALIDPARAMS;
  if (HRESULT fault = DDrawFault("DirectDraw::GetDeviceIdentifier")) return fault;
  // Leaves the fields not set below, such as the vendor and device ids, at zero.
  std::memset(identifier, 0, sizeof(*identifier));
  std::lock_guard lock(gMutex);
  if (gTestAdapter.has_value()) {
    *identifier = *gTestAdapter;
    return DD_OK;
  }
  // The driver is the program file itself: its date is the driver's date.
  GetModuleFileNameA(nullptr, identifier->szDriver, sizeof(identifier->szDriver));
  std::snprintf(identifier->szDescription, sizeof(identifier->szDescription), "Vireo memory display");
  // Four 16-bit parts, highest first: this value reads as version 1.0.0.0.
  identifier->liDriverVersion.QuadPart = 0x0001000000000000LL;
  identifier->guidDeviceIdentifier = kAdapterGuid;
  return DD_OK;
}

// Keeps a copy, so the caller's struct need not outlive the call.
void DDrawSetTestAdapter(const DDDEVICEIDENTIFIER2* identifier) {
  std::lock_guard lock(gMutex);
  if (identifier != nullptr)
    gTestAdapter = *identifier;
  else
    gTestAdapter.reset();
}

void DDrawSetTestVideoMemory(DWORD total) { gVideoTotal = total != 0 ? total : DDrawObject::kVideoMemory; }

HRESULT DirectDrawCreate(GUID* device, LPDIRECTDRAW* object, IUnknown* outer) {
  if (object == nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  if (HRESULT fault = DDrawFault("DirectDrawCreate")) return fault;
  // Only the default device, named by null, is accepted; even the GUID that GetDeviceIdentifier
  // reports is refused.
  if (device != nullptr) return DDERR_INVALIDDIRECTDRAWGUID;
  *object = new DDrawObject();
  return DD_OK;
}

HRESULT DirectDrawCreateEx(GUID* device, LPVOID* object, REFIID iid, IUnknown* outer) {
  if (object == nullptr || outer != nullptr) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  if (HRESULT fault = DDrawFault("DirectDrawCreateEx")) return fault;
  if (device != nullptr) return DDERR_INVALIDDIRECTDRAWGUID;
  // The older interface is refused here although the object has it; DirectDrawCreate or
  // QueryInterface gives that one.
  if (!IsEqualGUID(iid, IID_IDirectDraw7)) return DDERR_INVALIDPARAMS;
  *object = static_cast<IDirectDraw7*>(new DDrawObject());
  return DD_OK;
}

// Names must match exactly, including case. The caller has to cast the result back to the pointer
// type of the function it asked for, as the two signatures differ.
void* DDrawGetProcAddress(const char* name) {
  if (name == nullptr) return nullptr;
  if (std::strcmp(name, "DirectDrawCreate") == 0) return reinterpret_cast<void*>(&DirectDrawCreate);
  if (std::strcmp(name, "DirectDrawCreateEx") == 0) return reinterpret_cast<void*>(&DirectDrawCreateEx);
  return nullptr;
}
