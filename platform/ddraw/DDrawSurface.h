#pragma once
// One DirectDraw surface: pixels in memory in one of the display's formats,
// seen through both surface interfaces. A primary surface is shown through
// the presenter of its object's window whenever it changes.

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/ddraw/DDraw.h"
#include "platform/ddraw/DDrawUnknown.h"

class DDrawObject;

class DDrawSurface final : public DDrawUnknown<IDirectDrawSurface, IDirectDrawSurface7> {
 public:
  // Makes the surface a description asks for (with its back buffers for a
  // flip chain) and holds one reference to it in *out.
  static HRESULT Create(DDrawObject* owner, const DDSURFACEDESC2& desc, DDrawSurface** out);

  static DDrawSurface* From(IDirectDrawSurface* s) { return static_cast<DDrawSurface*>(s); }
  static DDrawSurface* From(IDirectDrawSurface7* s) { return static_cast<DDrawSurface*>(s); }

  HRESULT QueryInterface(REFIID iid, void** object) override;

  HRESULT Blt(RECT* d, IDirectDrawSurface* src, RECT* s, DWORD flags, DDBLTFX* fx) override {
    return DoBlt(d, src != nullptr ? From(src) : nullptr, s, flags, fx);
  }
  HRESULT Blt(RECT* d, IDirectDrawSurface7* src, RECT* s, DWORD flags, DDBLTFX* fx) override {
    return DoBlt(d, src != nullptr ? From(src) : nullptr, s, flags, fx);
  }
  HRESULT Flip(IDirectDrawSurface* over, DWORD flags) override { return DoFlip(over != nullptr, flags); }
  HRESULT Flip(IDirectDrawSurface7* over, DWORD flags) override { return DoFlip(over != nullptr, flags); }
  HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) override;
  HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** out) override;
  HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) override { return FillDesc(desc, false); }
  HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) override { return FillDesc(desc, false); }
  HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE) override { return DoLock(rect, desc, flags); }
  HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE) override { return DoLock(rect, desc, flags); }
  HRESULT Unlock(LPVOID) override { return DoUnlock(); }
  HRESULT Unlock(RECT*) override { return DoUnlock(); }
  HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) override;
  HRESULT GetDC(HDC* dc) override;
  HRESULT GetPalette(IDirectDrawPalette** palette) override;
  HRESULT IsLost() override;
  HRESULT ReleaseDC(HDC dc) override;
  HRESULT Restore() override;
  HRESULT SetClipper(IDirectDrawClipper* clipper) override;
  HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) override;
  HRESULT SetPalette(IDirectDrawPalette* palette) override;

  // What the presenter, the GDI stand-in and the object read.
  BYTE* Bits() const { return mBits.get(); }
  LONG Pitch() const { return mPitch; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  const DDPIXELFORMAT& Format() const { return mFormat; }
  DWORD Caps() const { return mCaps; }
  bool IsFrontBuffer() const { return (mCaps & DDSCAPS_PRIMARYSURFACE) != 0; }
  DDrawObject* Owner() const { return mOwner; }
  // Video-memory and primary surfaces are lost when the display mode changes.
  bool CanBeLost() const { return (mCaps & (DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_VIDEOMEMORY)) != 0; }
  void MarkLost() { mLost = true; }
  bool DCOut() const { return mDCOut; }
  bool IsLocked() const { return mLocked; }
  bool IsLostNow() const { return mLost; }
  IDirectDrawPalette* Palette() const { return mPalette; }
  // A device drew into the pixels: a front buffer shows them.
  void MarkChanged() {
    MarkRows(0, mHeight);
    Changed();
  }
  // The surfaces a window shows (a primary and the buffers of its flip
  // chain) keep a flag for each row written since their pixels were last
  // copied to the window: the presenter copies only those rows, then flags
  // on the chain's other buffers the rows it copied, which the window no
  // longer shows from them. The flags travel with the pixels in a flip; null
  // on other surfaces. A flag of kRowDiffersFromWindow says more: a copy
  // found the row's new pixels unlike those it replaced, which the window
  // showed, so the presenter need not compare it again.
  static constexpr std::uint8_t kRowDiffersFromWindow = 2;
  std::uint8_t* UnshownRows() const { return mUnshown.get(); }
  DDrawSurface* BackBuffer() const { return mBackBuffer; }

 private:
  DDrawSurface(DDrawObject* owner, int width, int height, const DDPIXELFORMAT& format, DWORD caps);
  ~DDrawSurface();

  bool Allocate();
  HRESULT DoBlt(RECT* destRect, DDrawSurface* src, RECT* srcRect, DWORD flags, DDBLTFX* fx);
  HRESULT DoFlip(bool hasOverride, DWORD flags);
  template <class Desc>
  HRESULT FillDesc(Desc* desc, bool withBits);
  template <class Desc>
  HRESULT DoLock(RECT* rect, Desc* desc, DWORD flags);
  HRESULT DoUnlock();
  void Changed();  // a front buffer shows its new pixels
  void MarkRows(LONG top, LONG bottom);

  DDrawObject* mOwner;  // holds a reference
  int mWidth;
  int mHeight;
  LONG mPitch = 0;
  DDPIXELFORMAT mFormat;
  DWORD mCaps;
  std::unique_ptr<BYTE[]> mBits;
  std::unique_ptr<std::uint8_t[]> mUnshown;
  size_t mBytes = 0;
  int mModeSerial;
  std::atomic<bool> mLost{false};
  bool mLocked = false;
  bool mLockWrites = false;
  LONG mLockTop = 0, mLockBottom = 0;
  bool mDCOut = false;
  bool mVideoRefused = false;
  bool mHasKey = false;
  DDCOLORKEY mKey{};
  IDirectDrawClipper* mClipper = nullptr;
  IDirectDrawPalette* mPalette = nullptr;
  DDrawSurface* mBackBuffer = nullptr;  // a flip chain's next buffer, referenced
};
