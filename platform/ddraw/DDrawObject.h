#pragma once
// The DirectDraw object, seen through both of its interfaces: cooperative
// level, display mode, and the factory of surfaces, clippers and palettes.

#include <atomic>

#include "platform/ddraw/DDraw.h"
#include "platform/ddraw/DDrawUnknown.h"
#include "platform/ddraw/DisplaySettings.h"

class DDrawSurface;

class DDrawObject final : public DDrawUnknown<IDirectDraw, IDirectDraw7> {
 public:
  DDrawObject() = default;

  HRESULT QueryInterface(REFIID iid, void** object) override;

  HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) override;
  HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** palette, IUnknown* outer) override;
  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, IUnknown* outer) override;
  HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface, IUnknown* outer) override;
  HRESULT FlipToGDISurface() override;
  HRESULT GetMonitorFrequency(DWORD* frequency) override;
  HRESULT RestoreDisplayMode() override;
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refresh, DWORD flags) override;
  HRESULT GetAvailableVidMem(DDSCAPS2* caps, DWORD* total, DWORD* free) override;
  HRESULT GetDeviceIdentifier(DDDEVICEIDENTIFIER2* identifier, DWORD flags) override;

  // What the surfaces ask of their object.
  HWND Window() const { return mWindow; }
  bool HasCooperativeLevel() const { return mCoopFlags != 0; }
  bool IsExclusive() const { return (mCoopFlags & DDSCL_EXCLUSIVE) != 0; }
  // The size and format of the screen: the display mode set in exclusive
  // mode, else the window's client area (the desktop without a window).
  void ScreenSize(int* width, int* height) const;
  DDrawFormat ScreenFormat() const;
  DDrawSurface* Primary() const { return mPrimary; }
  void SetPrimary(DDrawSurface* primary) { mPrimary = primary; }
  bool ReserveVideoMemory(size_t bytes);
  void FreeVideoMemory(size_t bytes);

  static constexpr DWORD kVideoMemory = 128u << 20;

 private:
  ~DDrawObject();
  HRESULT ChangeMode(int width, int height, DDrawFormat format);
  template <class Desc, class Surface>
  HRESULT CreateSurfaceFrom(Desc* desc, Surface** surface, IUnknown* outer);

  HWND mWindow = nullptr;
  DWORD mCoopFlags = 0;
  bool mModeSet = false;
  int mModeWidth = 0;
  int mModeHeight = 0;
  DDrawFormat mModeFormat = DDrawFormat::X8R8G8B8;
  DDrawSurface* mPrimary = nullptr;  // not referenced; the surface clears it
  std::atomic<size_t> mVideoUsed{0};
};

// Interfaces the object hands out besides its own (the Direct3D object):
// QueryInterface asks the hook for any other iid; without one it answers
// E_NOINTERFACE.
using DDrawInterfaceHook = HRESULT (*)(DDrawObject* owner, REFIID iid, void** object);
void DDrawSetInterfaceHook(DDrawInterfaceHook hook);

// Tests: the adapter GetDeviceIdentifier reports (null: the program's own),
// and the total video memory GetAvailableVidMem reports (0: 128 MB).
void DDrawSetTestAdapter(const DDDEVICEIDENTIFIER2* identifier);
void DDrawSetTestVideoMemory(DWORD total);

// The display mode changes with every SetDisplayMode and RestoreDisplayMode;
// surfaces made before in video memory are lost.
int DDrawModeSerial();
void DDrawRegisterSurface(DDrawSurface* surface);
void DDrawUnregisterSurface(DDrawSurface* surface);
