#pragma once
// The software Direct3D 7 device on one render-target surface: the render
// and texture-stage states, the scene bracket, the viewport, the bound
// texture, and the drawing calls that hand primitives to D3DRaster.

#include <cstdint>

#include "platform/d3d/D3D.h"
#include "platform/d3d/D3DDeviceSettings.h"
#include "platform/d3d/D3DRaster.h"
#include "platform/ddraw/DDrawUnknown.h"

class DDrawSurface;

class D3DDevice final : public DDrawUnknown<IDirect3DDevice7> {
 public:
  // Takes a reference on the target; refuses targets it cannot draw into.
  static HRESULT Create(IDirectDrawSurface7* target, IDirect3DDevice7** out);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  HRESULT GetCaps(D3DDEVICEDESC7* desc) override;
  HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT SetRenderTarget(IDirectDrawSurface7* surface, DWORD flags) override;
  HRESULT GetRenderTarget(IDirectDrawSurface7** surface) override;
  HRESULT Clear(DWORD count, D3DRECT* rects, DWORD flags, D3DCOLOR color, D3DVALUE z, DWORD stencil) override;
  HRESULT SetViewport(D3DVIEWPORT7* viewport) override;
  HRESULT GetViewport(D3DVIEWPORT7* viewport) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertexFormat, LPVOID vertices, DWORD count, DWORD flags) override;
  HRESULT GetTexture(DWORD stage, IDirectDrawSurface7** texture) override;
  HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture) override;
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override;

 private:
  explicit D3DDevice(DDrawSurface* target);
  ~D3DDevice();
  static HRESULT CheckTarget(DDrawSurface* surface);
  bool MakeTarget(D3DRasterTarget* target) const;
  bool MakeTexture(D3DRasterTexture* texture) const;
  D3DRasterState MakeState(bool textured) const;
  bool Culled(const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c, bool flipped) const;

  DDrawSurface* mTarget;             // referenced
  DDrawSurface* mTexture = nullptr;  // stage 0, referenced
  D3DVIEWPORT7 mViewport{};
  bool mInScene = false;
  DWORD mRenderStates[kD3DRenderStateCount] = {};
  DWORD mStageStates[kD3DStageStateCount] = {};
  // The bound palette's entries as the rasteriser takes them, made again
  // only when the palette's version changes (0: no palette seen yet).
  mutable std::uint64_t mPaletteVersion = 0;
  mutable std::uint32_t mPaletteColours[256] = {};
};
