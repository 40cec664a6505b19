/*
 * Declares the constants, structures and abstract interfaces a caller needs to draw. IDirect3D7
 * creates an IDirect3DDevice7 on a target surface; the caller then sets states and a texture, and
 * passes vertices to DrawPrimitive between BeginScene and EndScene. State enumerators serve as
 * array indices in the device, so their values matter as much as their names. The interfaces have
 * protected destructors, so holders end their use through the reference count of IUnknown and
 * cannot delete them.
 */
#pragma once
// Direct3D 7 as the display back end calls it: the Direct3D object reached
// from the DirectDraw object, the device on a render-target surface, their
// descriptions, states and flags. The device is software: it draws
// pre-transformed triangles and lines into the memory surfaces.

#include "platform/ddraw/DDraw.h"

inline constexpr GUID IID_IDirect3D7 = {0xF5049E77, 0x4861, 0x11D2, {0xA4, 0x07, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8}};
inline constexpr GUID IID_IDirect3DHALDevice = {
    0x84E63DE0, 0x46AA, 0x11CF, {0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E}};

// Caps2 of a texture the device manages.
inline constexpr DWORD DDSCAPS2_D3DTEXTUREMANAGE = 0x00020000;

using D3DCOLOR = DWORD;
using D3DVALUE = float;

// Primitive types.
enum D3DPRIMITIVETYPE : DWORD {
  D3DPT_POINTLIST = 1,
  D3DPT_LINELIST = 2,
  D3DPT_LINESTRIP = 3,
  // Three separate vertices make each triangle, so 6 vertices make 2.
  D3DPT_TRIANGLELIST = 4,
  // Each vertex after the second adds a triangle, so 4 vertices make 2; the winding alternates
  // from one triangle to the next.
  D3DPT_TRIANGLESTRIP = 5,
  // All triangles share the first vertex, so 5 vertices make 3.
  D3DPT_TRIANGLEFAN = 6,
};

// Render states in use.
enum D3DRENDERSTATETYPE : DWORD {
  D3DRENDERSTATE_ZENABLE = 7,
  D3DRENDERSTATE_ZWRITEENABLE = 14,
  D3DRENDERSTATE_SRCBLEND = 19,
  D3DRENDERSTATE_DESTBLEND = 20,
  D3DRENDERSTATE_CULLMODE = 22,
  D3DRENDERSTATE_DITHERENABLE = 26,
  D3DRENDERSTATE_ALPHABLENDENABLE = 27,
  D3DRENDERSTATE_SPECULARENABLE = 29,
  D3DRENDERSTATE_LIGHTING = 137,
};
// Length of the array that render states index directly. It must stay above the largest
// enumerator, here 137; larger state numbers are refused.
inline constexpr DWORD kD3DRenderStateCount = 256;

// Factors that scale the source and destination colours before they are added. D3DBLEND_SRCALPHA
// with D3DBLEND_INVSRCALPHA gives ordinary transparency.
enum D3DBLEND : DWORD {
  D3DBLEND_ZERO = 1,
  D3DBLEND_ONE = 2,
  D3DBLEND_SRCCOLOR = 3,
  D3DBLEND_INVSRCCOLOR = 4,
  D3DBLEND_SRCALPHA = 5,
  D3DBLEND_INVSRCALPHA = 6,
};

// Names the winding that is dropped, not the one that is kept.
enum D3DCULL : DWORD { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };

// Texture stage states in use.
enum D3DTEXTURESTAGESTATETYPE : DWORD {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
  D3DTSS_ADDRESS = 12,
  D3DTSS_ADDRESSU = 13,
  D3DTSS_ADDRESSV = 14,
  D3DTSS_MAGFILTER = 16,
  D3DTSS_MINFILTER = 17,
  D3DTSS_MIPFILTER = 18,
};
// Length of the stage-state array, indexed in the same way; the largest enumerator is 18.
inline constexpr DWORD kD3DStageStateCount = 32;

enum D3DTEXTUREOP : DWORD {
  D3DTOP_DISABLE = 1,
  D3DTOP_SELECTARG1 = 2,
  D3DTOP_SELECTARG2 = 3,
  D3DTOP_MODULATE = 4,
};
// Being zero, this is also what a cleared argument state selects.
inline constexpr DWORD D3DTA_DIFFUSE = 0;
inline constexpr DWORD D3DTA_TEXTURE = 2;

enum D3DTEXTUREADDRESS : DWORD { D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3 };
enum D3DTEXTUREMAGFILTER : DWORD { D3DTFG_POINT = 1, D3DTFG_LINEAR = 2 };
enum D3DTEXTUREMINFILTER : DWORD { D3DTFN_POINT = 1, D3DTFN_LINEAR = 2 };
enum D3DTEXTUREMIPFILTER : DWORD { D3DTFP_NONE = 1, D3DTFP_POINT = 2, D3DTFP_LINEAR = 3 };

// Flexible vertex format bits; the pre-transformed, lit vertex is all four.
inline constexpr DWORD D3DFVF_XYZRHW = 0x004;
inline constexpr DWORD D3DFVF_DIFFUSE = 0x040;
inline constexpr DWORD D3DFVF_SPECULAR = 0x080;
inline constexpr DWORD D3DFVF_TEX1 = 0x100;
// The bits add up to 0x1C4. The device compares a draw call's format with this whole value, so a
// subset of the bits is refused.
inline constexpr DWORD D3DFVF_TLVERTEX = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

inline constexpr DWORD D3DDP_WAIT = 0x00000001;
inline constexpr DWORD D3DCLEAR_TARGET = 0x00000001;
// Separate bits, so a caller may combine them; the software device acts only on D3DCLEAR_TARGET.
inline constexpr DWORD D3DCLEAR_ZBUFFER = 0x00000002;
// Cancel is zero, the same value as DD_OK, so a callback that returns DD_OK stops the enumeration
// after one format.
inline constexpr HRESULT D3DENUMRET_CANCEL = 0;
inline constexpr HRESULT D3DENUMRET_OK = 1;

// Triangle texture capabilities.
inline constexpr DWORD D3DPTEXTURECAPS_PERSPECTIVE = 0x00000001;
inline constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x00000002;
inline constexpr DWORD D3DPTEXTURECAPS_ALPHA = 0x00000004;
inline constexpr DWORD D3DPTEXTURECAPS_ALPHAPALETTE = 0x00000080;

// Eight fields of four bytes, 32 in all. DrawPrimitive casts the caller's untyped pointer to this
// type, so the order and size of the fields are part of the contract.
struct D3DTLVERTEX {
  D3DVALUE sx;
  D3DVALUE sy;
  D3DVALUE sz;
  D3DVALUE rhw;
  D3DCOLOR color;
  D3DCOLOR specular;
  D3DVALUE tu;
  D3DVALUE tv;
};

// Two corners, not a corner and a size; a rectangle with x1 equal to x2 covers nothing.
struct D3DRECT {
  LONG x1;
  LONG y1;
  LONG x2;
  LONG y2;
};

// A corner and a size, unlike D3DRECT: dwX 600 with dwWidth 100 ends at 700.
struct D3DVIEWPORT7 {
  DWORD dwX;
  DWORD dwY;
  DWORD dwWidth;
  DWORD dwHeight;
  D3DVALUE dvMinZ;
  D3DVALUE dvMaxZ;
};

struct D3DPRIMCAPS {
  DWORD dwSize;
  DWORD dwMiscCaps;
  DWORD dwRasterCaps;
  DWORD dwZCmpCaps;
  DWORD dwSrcBlendCaps;
  DWORD dwDestBlendCaps;
  DWORD dwAlphaCmpCaps;
  DWORD dwShadeCaps;
  DWORD dwTextureCaps;
  DWORD dwTextureFilterCaps;
  DWORD dwTextureBlendCaps;
  DWORD dwTextureAddressCaps;
  DWORD dwStippleWidth;
  DWORD dwStippleHeight;
};

// The device description GetCaps fills (the fields this program reads and
// their neighbours).
struct D3DDEVICEDESC7 {
  DWORD dwDevCaps;
  D3DPRIMCAPS dpcLineCaps;
  D3DPRIMCAPS dpcTriCaps;
  DWORD dwDeviceRenderBitDepth;
  DWORD dwDeviceZBufferBitDepth;
  DWORD dwMinTextureWidth;
  DWORD dwMinTextureHeight;
  DWORD dwMaxTextureWidth;
  DWORD dwMaxTextureHeight;
  DWORD dwMaxTextureRepeat;
  DWORD dwMaxTextureAspectRatio;
  DWORD dwMaxAnisotropy;
  WORD wMaxTextureBlendStages;
  WORD wMaxSimultaneousTextures;
  DWORD dwMaxActiveLights;
  GUID deviceGUID;
};

using LPD3DENUMPIXELFORMATSCALLBACK = HRESULT (*)(DDPIXELFORMAT* format, LPVOID context);

struct IDirect3DDevice7 : IUnknown {
  virtual HRESULT GetCaps(D3DDEVICEDESC7* desc) = 0;
  // Calls back once per offered format until the callback returns D3DENUMRET_CANCEL.
  virtual HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  virtual HRESULT SetRenderTarget(IDirectDrawSurface7* surface, DWORD flags) = 0;
  // The returned surface carries a new reference that the caller must release; GetTexture does the
  // same for a bound texture.
  virtual HRESULT GetRenderTarget(IDirectDrawSurface7** surface) = 0;
  virtual HRESULT Clear(DWORD count, D3DRECT* rects, DWORD flags, D3DCOLOR color, D3DVALUE z, DWORD stencil) = 0;
  virtual HRESULT SetViewport(D3DVIEWPORT7* viewport) = 0;
  virtual HRESULT GetViewport(D3DVIEWPORT7* viewport) = 0;
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertexFormat, LPVOID vertices, DWORD count,
                                DWORD flags) = 0;
  virtual HRESULT GetTexture(DWORD stage, IDirectDrawSurface7** texture) = 0;
  virtual HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture) = 0;
  virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value) = 0;
  virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) = 0;

 protected:
  ~IDirect3DDevice7() = default;
};

struct IDirect3D7 : IUnknown {
  virtual HRESULT CreateDevice(REFIID deviceGuid, IDirectDrawSurface7* target, IDirect3DDevice7** device) = 0;
  virtual HRESULT EvictManagedTextures() = 0;

 protected:
  ~IDirect3D7() = default;
};

using LPDIRECT3D7 = IDirect3D7*;
using LPDIRECT3DDEVICE7 = IDirect3DDevice7*;

// Makes the DirectDraw objects hand out the Direct3D object for
// IID_IDirect3D7; before this they answer E_NOINTERFACE. The display calls it
// when it creates its Direct3D back end; a second call does nothing.
void D3DRegister();
