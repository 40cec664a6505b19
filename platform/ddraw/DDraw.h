/*
 * Defines the flags, plain structs, interface ids and abstract interfaces through which callers
 * reach the display objects; apart from three function declarations there is nothing here to link.
 * A caller gets an object from an entry point, sets its cooperative level, and then creates
 * surfaces, palettes and clippers through it. The older and the version 7 interfaces are stamped
 * from shared templates, so a pure method added to a template must be implemented for both. Calls
 * report through an HRESULT and hand objects back through pointer arguments, and what they hand
 * back is given up with Release.
 */
#pragma once
// DirectDraw 7 as the display back end calls it: the objects, surfaces,
// clippers and palettes, their descriptions and flags. Every surface lives in
// memory; the primary surface is shown through SDL (DDrawPresenter.h).

#include "platform/ddraw/DDrawErrors.h"
#include "platform/win32/Unknown.h"

// Surface description fields in use.
inline constexpr DWORD DDSD_CAPS = 0x00000001;
// By DirectDraw convention a field of a description counts only when its DDSD_ bit is set in
// dwFlags, so set the bit along with the field.
inline constexpr DWORD DDSD_HEIGHT = 0x00000002;
inline constexpr DWORD DDSD_WIDTH = 0x00000004;
inline constexpr DWORD DDSD_PITCH = 0x00000008;
inline constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x00000020;
inline constexpr DWORD DDSD_LPSURFACE = 0x00000800;
inline constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;
inline constexpr DWORD DDSD_CKSRCBLT = 0x00010000;
inline constexpr DWORD DDSD_MIPMAPCOUNT = 0x00020000;
// This bit and DDSD_MIPMAPCOUNT name two members of one union, so a description should carry at
// most one of them.
inline constexpr DWORD DDSD_REFRESHRATE = 0x00040000;
inline constexpr DWORD DDSD_TEXTURESTAGE = 0x00100000;

// Surface capabilities.
inline constexpr DWORD DDSCAPS_ALPHA = 0x00000002;
inline constexpr DWORD DDSCAPS_BACKBUFFER = 0x00000004;
inline constexpr DWORD DDSCAPS_COMPLEX = 0x00000008;
inline constexpr DWORD DDSCAPS_FLIP = 0x00000010;
inline constexpr DWORD DDSCAPS_FRONTBUFFER = 0x00000020;
inline constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
inline constexpr DWORD DDSCAPS_PALETTE = 0x00000100;
inline constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
inline constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;
inline constexpr DWORD DDSCAPS_TEXTURE = 0x00001000;
inline constexpr DWORD DDSCAPS_3DDEVICE = 0x00002000;
inline constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x00004000;
inline constexpr DWORD DDSCAPS_VISIBLE = 0x00008000;
inline constexpr DWORD DDSCAPS_LOCALVIDMEM = 0x10000000;
// Belongs in dwCaps2, not dwCaps: its value 0x10 equals DDSCAPS_FLIP, so in the wrong word it
// would read as a flip chain.
inline constexpr DWORD DDSCAPS2_TEXTUREMANAGE = 0x00000010;

// Cooperative levels.
inline constexpr DWORD DDSCL_FULLSCREEN = 0x00000001;
inline constexpr DWORD DDSCL_ALLOWREBOOT = 0x00000002;
inline constexpr DWORD DDSCL_NOWINDOWCHANGES = 0x00000004;
inline constexpr DWORD DDSCL_NORMAL = 0x00000008;
// DDrawObject takes this only together with DDSCL_FULLSCREEN and without DDSCL_NORMAL: 0x11 is
// accepted, 0x10 alone is refused.
inline constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010;
inline constexpr DWORD DDSCL_MULTITHREADED = 0x00000400;
inline constexpr DWORD DDSCL_FPUSETUP = 0x00000800;

// Blt, Lock and Flip flags.
inline constexpr DWORD DDBLT_COLORFILL = 0x00000400;
inline constexpr DWORD DDBLT_WAIT = 0x01000000;
inline constexpr DWORD DDBLT_KEYSRC = 0x00008000;
inline constexpr DWORD DDBLT_DONOTWAIT = 0x08000000;
// Zero, so it names the default and cannot be tested for with a bitwise and.
inline constexpr DWORD DDLOCK_SURFACEMEMORYPTR = 0x00000000;
inline constexpr DWORD DDLOCK_WAIT = 0x00000001;
inline constexpr DWORD DDLOCK_READONLY = 0x00000010;
inline constexpr DWORD DDLOCK_WRITEONLY = 0x00000020;
inline constexpr DWORD DDLOCK_NOSYSLOCK = 0x00000800;
// The wait bits are not interchangeable: this one equals DDLOCK_WAIT, but for Blt the same request
// is 0x01000000.
inline constexpr DWORD DDFLIP_WAIT = 0x00000001;
inline constexpr DWORD DDFLIP_NOVSYNC = 0x00000008;

// Colour keys, pixel formats, palettes.
inline constexpr DWORD DDCKEY_COLORSPACE = 0x00000001;
inline constexpr DWORD DDCKEY_SRCBLT = 0x00000008;
inline constexpr DWORD DDPF_ALPHAPIXELS = 0x00000001;
inline constexpr DWORD DDPF_PALETTEINDEXED8 = 0x00000020;
inline constexpr DWORD DDPF_RGB = 0x00000040;
// CreatePalette answers DDERR_UNSUPPORTED when this bit is missing.
inline constexpr DWORD DDPCAPS_8BIT = 0x00000004;
inline constexpr DWORD DDPCAPS_ALLOW256 = 0x00000040;
inline constexpr DWORD DDPCAPS_ALPHA = 0x00000400;
inline constexpr DWORD DDGDI_GETHOSTIDENTIFIER = 0x00000001;

// A range of raw pixel values in the surface's own format, both ends included; a single colour has
// the same value in both fields.
struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};

// The masks cut the channels out of a pixel value: 16-bit 5-6-5 has red 0xF800, green 0x07E0 and
// blue 0x001F. The alpha mask counts only with DDPF_ALPHAPIXELS, and dwFlags tells a palette
// format from an RGB one.
struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS {
  DWORD dwCaps;
};

// Starts with dwCaps just as DDSCAPS does, so code templated on the description type can read
// ddsCaps.dwCaps from either.
struct DDSCAPS2 {
  DWORD dwCaps;
  DWORD dwCaps2;
  DWORD dwCaps3;
  DWORD dwCaps4;
};

// The older description. Its dwSize is sizeof(DDSURFACEDESC) (108 bytes in the
// 32-bit layout; more here, where the surface pointer has 64 bits).
struct DDSURFACEDESC {
  // The caller fills this in before the call; CreateSurface compares it with the size of the
  // struct its overload expects and refuses a mismatch.
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  // Bytes from one row to the next, which can be more than the pixels need: 100 pixels of 16 bits
  // take 200 bytes, but step by lPitch and never by the width.
  LONG lPitch;
  DWORD dwBackBufferCount;
  union {
    DWORD dwMipMapCount;
    DWORD dwRefreshRate;
  };
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  LPVOID lpSurface;
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
};

// Everything before ddsCaps must keep the order and types of DDSURFACEDESC, since
// CreateSurfaceFrom copies that stretch as raw bytes from either struct. New fields go after
// ddsCaps.
struct DDSURFACEDESC2 {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;
  DWORD dwBackBufferCount;
  union {
    DWORD dwMipMapCount;
    DWORD dwRefreshRate;
  };
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  LPVOID lpSurface;
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS2 ddsCaps;
  DWORD dwTextureStage;
};

// Only the fields the callers set; dwSize is sizeof(DDBLTFX).
struct DDBLTFX {
  DWORD dwSize;
  DWORD dwDDFX;
  // Used with DDBLT_COLORFILL; a pixel value already in the destination's format, not a general
  // RGB colour.
  DWORD dwFillColor;
  DDCOLORKEY ddckDestColorkey;
  DDCOLORKEY ddckSrcColorkey;
};

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  // Holds the entry's alpha when the palette is made with DDPCAPS_ALPHA.
  BYTE peFlags;
};

struct DDDEVICEIDENTIFIER2 {
  // Fixed arrays, so whoever fills them must bound the write by sizeof and leave room for the
  // terminator.
  char szDriver[512];
  char szDescription[512];
  LARGE_INTEGER liDriverVersion;
  DWORD dwVendorId;
  DWORD dwDeviceId;
  DWORD dwSubSysId;
  DWORD dwRevision;
  GUID guidDeviceIdentifier;
  DWORD dwWHQLLevel;
};

inline constexpr GUID IID_IDirectDraw = {0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
inline constexpr GUID IID_IDirectDraw7 = {0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
inline constexpr GUID IID_IDirectDrawSurface = {
    0x6C14DB81, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
inline constexpr GUID IID_IDirectDrawSurface7 = {
    0x06675A80, 0x3B9B, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};

struct IDirectDrawClipper : IUnknown {
  virtual HRESULT GetHWnd(HWND* window) = 0;
  virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;

 protected:
  // Protected and not virtual, here and in the interfaces below, so deleting through an interface
  // pointer does not compile; an object's life ends through Release.
  ~IDirectDrawClipper() = default;
};

struct IDirectDrawPalette : IUnknown {
  virtual HRESULT GetEntries(DWORD flags, DWORD base, DWORD count, PALETTEENTRY* entries) = 0;
  virtual HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries) = 0;

 protected:
  ~IDirectDrawPalette() = default;
};

// The two surface interfaces differ only in the types they pass, so both are
// made from one template: Self is the interface, Desc its description, Caps
// its capabilities and UnlockArg what its Unlock takes.
template <class Self, class Desc, class Caps, class UnlockArg>
struct DirectDrawSurfaceMethods : IUnknown {
  // Source and override surfaces are passed as Self, so an older surface and a version 7 one
  // cannot be mixed in one call.
  virtual HRESULT Blt(RECT* destRect, Self* src, RECT* srcRect, DWORD flags, DDBLTFX* fx) = 0;
  virtual HRESULT Flip(Self* override, DWORD flags) = 0;
  virtual HRESULT GetAttachedSurface(Caps* caps, Self** attached) = 0;
  virtual HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
  virtual HRESULT GetDC(HDC* dc) = 0;
  virtual HRESULT GetPalette(IDirectDrawPalette** palette) = 0;
  virtual HRESULT GetSurfaceDesc(Desc* desc) = 0;
  virtual HRESULT IsLost() = 0;
  // Fills desc with the pixel address and pitch; pair each successful Lock with an Unlock before
  // using the surface for anything else.
  virtual HRESULT Lock(RECT* rect, Desc* desc, DWORD flags, HANDLE event) = 0;
  virtual HRESULT ReleaseDC(HDC dc) = 0;
  virtual HRESULT Restore() = 0;
  virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;
  virtual HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) = 0;
  virtual HRESULT SetPalette(IDirectDrawPalette* palette) = 0;
  virtual HRESULT Unlock(UnlockArg arg) = 0;

 protected:
  ~DirectDrawSurfaceMethods() = default;
};

struct IDirectDrawSurface : DirectDrawSurfaceMethods<IDirectDrawSurface, DDSURFACEDESC, DDSCAPS, LPVOID> {
 protected:
  ~IDirectDrawSurface() = default;
};
// Unlock takes the locked rectangle here, while the older interface takes the address that Lock
// gave.
struct IDirectDrawSurface7 : DirectDrawSurfaceMethods<IDirectDrawSurface7, DDSURFACEDESC2, DDSCAPS2, RECT*> {
 protected:
  ~IDirectDrawSurface7() = default;
};

// SetDisplayMode stays out of the shared part because its parameters differ between the two
// interfaces. DDrawObject derives from both instances: one override serves a method with equal
// signatures, such as RestoreDisplayMode, while CreateSurface needs one overload for each
// description type.
template <class Self, class Desc, class Surface>
struct DirectDrawMethods : IUnknown {
  virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) = 0;
  virtual HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** palette, IUnknown* outer) = 0;
  virtual HRESULT CreateSurface(Desc* desc, Surface** surface, IUnknown* outer) = 0;
  virtual HRESULT FlipToGDISurface() = 0;
  virtual HRESULT GetMonitorFrequency(DWORD* frequency) = 0;
  virtual HRESULT RestoreDisplayMode() = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;

 protected:
  ~DirectDrawMethods() = default;
};

struct IDirectDraw : DirectDrawMethods<IDirectDraw, DDSURFACEDESC, IDirectDrawSurface> {
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) = 0;

 protected:
  ~IDirectDraw() = default;
};

struct IDirectDraw7 : DirectDrawMethods<IDirectDraw7, DDSURFACEDESC2, IDirectDrawSurface7> {
  // DDrawObject ignores refreshRate and flags and forwards to the three-argument form.
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate, DWORD flags) = 0;
  virtual HRESULT GetAvailableVidMem(DDSCAPS2* caps, DWORD* total, DWORD* free) = 0;
  virtual HRESULT GetDeviceIdentifier(DDDEVICEIDENTIFIER2* identifier, DWORD flags) = 0;

 protected:
  ~IDirectDraw7() = default;
};

using LPDIRECTDRAW = IDirectDraw*;
using LPDIRECTDRAW7 = IDirectDraw7*;
using LPDIRECTDRAWSURFACE = IDirectDrawSurface*;
using LPDIRECTDRAWSURFACE7 = IDirectDrawSurface7*;
using LPDIRECTDRAWCLIPPER = IDirectDrawClipper*;
using LPDIRECTDRAWPALETTE = IDirectDrawPalette*;

// The library's two entry points; the framework finds them by name
// (DDrawGetProcAddress) as it would in the loaded library.
HRESULT DirectDrawCreate(GUID* device, LPDIRECTDRAW* object, IUnknown* outer);
// Succeeds only for a null device, a null outer and IID_IDirectDraw7. The result must be cast to
// IDirectDraw7* and not IDirectDraw*: they are separate bases of one object, and a cast from void*
// adjusts no address.
HRESULT DirectDrawCreateEx(GUID* device, LPVOID* object, REFIID iid, IUnknown* outer);
using LPDIRECTDRAWCREATE = HRESULT (*)(GUID*, LPDIRECTDRAW*, IUnknown*);
using LPDIRECTDRAWCREATEEX = HRESULT (*)(GUID*, LPVOID*, REFIID, IUnknown*);

// The library's exported names ("DirectDrawCreate", "DirectDrawCreateEx"),
// null for any other name; the module table serves "ddraw.dll" from here.
void* DDrawGetProcAddress(const char* name);
