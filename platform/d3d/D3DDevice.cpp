/*
 * Implements the device as stored state that is turned into rasteriser input at each draw. The
 * setters only check and record; DrawPrimitive then has MakeTarget, MakeTexture and MakeState
 * describe the surface, texture and states, culls triangles and hands the rest to the rasteriser.
 * Drawing needs an open scene, while Clear works at any time. The device holds a reference on its
 * target and on its bound texture. Many calls first ask DDrawFault for an injected failure and
 * return it before they change anything.
 */
#include "platform/d3d/D3DDevice.h"

#include <algorithm>
#include <cstring>

#include "platform/ddraw/DDrawFaults.h"
#include "platform/ddraw/DDrawPalette.h"
#include "platform/ddraw/DDrawSurface.h"

namespace {

// Accepts three exact channel layouts and leaves the output unset on refusal. A palettised format
// is turned away even when it also carries DDPF_RGB.
bool TargetFormatOf(const DDPIXELFORMAT& f, D3DRasterTargetFormat* out) {
  if (!(f.dwFlags & DDPF_RGB) || (f.dwFlags & DDPF_PALETTEINDEXED8)) return false;
  // The masks decide, not the bit count alone: 16 bits with green 0x07E0 is 565, with green 0x03E0
  // it is 555.
  if (f.dwRGBBitCount == 32 && f.dwRBitMask == 0xFF0000 && f.dwGBitMask == 0xFF00 && f.dwBBitMask == 0xFF) {
    *out = kD3DTarget32;
  } else if (f.dwRGBBitCount == 16 && f.dwRBitMask == 0xF800 && f.dwGBitMask == 0x07E0 && f.dwBBitMask == 0x1F) {
    *out = kD3DTarget565;
  } else if (f.dwRGBBitCount == 16 && f.dwRBitMask == 0x7C00 && f.dwGBitMask == 0x03E0 && f.dwBBitMask == 0x1F) {
    *out = kD3DTarget555;
  } else {
    return false;
  }
  return true;
}

D3DRasterTextureFormat TextureFormatOf(const DDPIXELFORMAT& f) {
  // Must come before the mask tests: the palettised format that EnumTextureFormats offers also has
  // DDPF_RGB set, and its masks are all zero.
  if (f.dwFlags & DDPF_PALETTEINDEXED8) return kD3DTexPal8;
  if (!(f.dwFlags & DDPF_RGB)) return kD3DTexNone;
  if (f.dwRGBBitCount == 32 && f.dwRBitMask == 0xFF0000 && f.dwGBitMask == 0xFF00 && f.dwBBitMask == 0xFF)
    return kD3DTex8888;  // without an alpha mask the top byte is read all the same
  if (f.dwRGBBitCount == 16 && f.dwRGBAlphaBitMask == 0xF000 && f.dwRBitMask == 0x0F00) return kD3DTex4444;
  if (f.dwRGBBitCount == 16 && f.dwRBitMask == 0xF800 && f.dwGBitMask == 0x07E0) return kD3DTex565;
  return kD3DTexNone;
}

DDPIXELFORMAT Format(DWORD flags, DWORD bits, DWORD a, DWORD r, DWORD g, DWORD b) {
  DDPIXELFORMAT f{};
  f.dwSize = sizeof(f);
  f.dwFlags = flags;
  f.dwRGBBitCount = bits;
  f.dwRGBAlphaBitMask = a;
  f.dwRBitMask = r;
  f.dwGBitMask = g;
  f.dwBBitMask = b;
  return f;
}

// Reduces an operation and its two arguments to one source choice. Modulating texture with
// diffuse, in either order, gives kD3DCombineModulate; naming one source twice gives that source
// unmultiplied. Any other operation, D3DTOP_DISABLE included, falls back to diffuse.
D3DRasterCombine Combine(DWORD op, DWORD arg1, DWORD arg2) {
  auto pick = [](DWORD arg) { return arg == D3DTA_TEXTURE ? kD3DCombineTexture : kD3DCombineDiffuse; };
  switch (op) {
    case D3DTOP_MODULATE: return (pick(arg1) != pick(arg2)) ? kD3DCombineModulate : pick(arg1);
    case D3DTOP_SELECTARG1: return pick(arg1);
    case D3DTOP_SELECTARG2: return pick(arg2);
    default: return kD3DCombineDiffuse;
  }
}

}  // namespace

// Shared by Create and SetRenderTarget, so mTarget is never null and had a drawable format when it
// was taken.
HRESULT D3DDevice::CheckTarget(DDrawSurface* surface) {
  if (surface == nullptr) return DDERR_INVALIDPARAMS;
  if (!(surface->Caps() & DDSCAPS_3DDEVICE)) return DDERR_INVALIDCAPS;
  D3DRasterTargetFormat format;
  if (!TargetFormatOf(surface->Format(), &format)) return DDERR_INVALIDPIXELFORMAT;
  return DD_OK;
}

// The output is written only on success.
HRESULT D3DDevice::Create(IDirectDrawSurface7* target, IDirect3DDevice7** out) {
  DDrawSurface* surface = target != nullptr ? DDrawSurface::From(target) : nullptr;
  if (HRESULT result = CheckTarget(surface); FAILED(result)) return result;
  *out = new D3DDevice(surface);
  return DD_OK;
}

// The arrays start at zero, so only the defaults that differ are set here. Culling starts as
// D3DCULL_CCW, so a caller whose triangles wind either way must turn it off first. Blending starts
// off.
D3DDevice::D3DDevice(DDrawSurface* target) : mTarget(target) {
  mTarget->AddRef();
  // Covers the whole target with a depth range of 0 to 1.
  mViewport = {0, 0, static_cast<DWORD>(target->Width()), static_cast<DWORD>(target->Height()), 0.0f, 1.0f};
  mRenderStates[D3DRENDERSTATE_ZENABLE] = 1;
  mRenderStates[D3DRENDERSTATE_ZWRITEENABLE] = 1;
  mRenderStates[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
  mRenderStates[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
  mRenderStates[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
  mRenderStates[D3DRENDERSTATE_LIGHTING] = 1;
  mStageStates[D3DTSS_COLOROP] = D3DTOP_MODULATE;
  mStageStates[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
  mStageStates[D3DTSS_COLORARG2] = D3DTA_DIFFUSE;
  mStageStates[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
  mStageStates[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
  mStageStates[D3DTSS_ALPHAARG2] = D3DTA_DIFFUSE;
  mStageStates[D3DTSS_ADDRESS] = mStageStates[D3DTSS_ADDRESSU] = mStageStates[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
  mStageStates[D3DTSS_MAGFILTER] = D3DTFG_POINT;
  mStageStates[D3DTSS_MINFILTER] = D3DTFN_POINT;
  mStageStates[D3DTSS_MIPFILTER] = D3DTFP_NONE;
}

D3DDevice::~D3DDevice() {
  if (mTexture != nullptr) mTexture->Release();
  mTarget->Release();
}

HRESULT D3DDevice::QueryInterface(REFIID iid, void** object) {
  // Clears the output so that a caller who ignores the result holds null, not a stale pointer.
  if (object != nullptr) *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT D3DDevice::GetCaps(D3DDEVICEDESC7* desc) {
  if (desc == nullptr) return DDERR_INVALIDPARAMS;
  if (HRESULT fault = DDrawFault("Device::GetCaps")) return fault;
  // One copy serves the whole call, so the reported limits belong together even if the settings
  // change meanwhile.
  const D3DDeviceSettings s = D3DGetDeviceSettings();
  // Fields that are not filled below read as zero.
  std::memset(desc, 0, sizeof(*desc));
  desc->dpcLineCaps.dwSize = desc->dpcTriCaps.dwSize = sizeof(D3DPRIMCAPS);
  desc->dpcTriCaps.dwTextureCaps = s.textureCaps;
  desc->dpcLineCaps.dwTextureCaps = s.textureCaps;
  desc->dwDeviceRenderBitDepth = 0x500;  // 16 and 32 bits
  desc->dwMinTextureWidth = s.minTextureWidth;
  desc->dwMinTextureHeight = s.minTextureHeight;
  desc->dwMaxTextureWidth = s.maxTextureWidth;
  desc->dwMaxTextureHeight = s.maxTextureHeight;
  desc->dwMaxTextureAspectRatio = s.maxAspect;
  desc->wMaxTextureBlendStages = desc->wMaxSimultaneousTextures = 1;
  desc->deviceGUID = IID_IDirect3DHALDevice;
  return DD_OK;
}

HRESULT D3DDevice::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) {
  if (callback == nullptr) return DDERR_INVALIDPARAMS;
  if (HRESULT fault = DDrawFault("Device::EnumTextureFormats")) return fault;
  const unsigned formats = D3DGetDeviceSettings().formats;
  // The order must match the D3DDeviceTextureFormat bits, since bit i offers entry i: a mask of 5
  // offers the first and third. The callback gets a pointer into this local array, so it must copy
  // what it wants to keep.
  DDPIXELFORMAT list[4] = {
      Format(DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF),
      Format(DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xF000, 0x0F00, 0x00F0, 0x000F),
      Format(DDPF_RGB, 16, 0, 0xF800, 0x07E0, 0x001F),
      Format(DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0),
  };
  for (int i = 0; i < 4; ++i)
    if ((formats & (1u << i)) && callback(&list[i], context) == D3DENUMRET_CANCEL) break;
  return DD_OK;
}

HRESULT D3DDevice::BeginScene() {
  if (HRESULT fault = DDrawFault("Device::BeginScene")) return fault;
  if (mInScene) return D3DERR_SCENE_IN_SCENE;
  mInScene = true;
  return DD_OK;
}

HRESULT D3DDevice::EndScene() {
  if (!mInScene) return D3DERR_SCENE_NOT_IN_SCENE;
  mInScene = false;
  // Draw calls do not report their changes themselves; the whole scene is reported once, here.
  mTarget->MarkChanged();
  return DD_OK;
}

HRESULT D3DDevice::SetRenderTarget(IDirectDrawSurface7* surface, DWORD) {
  if (HRESULT fault = DDrawFault("Device::SetRenderTarget")) return fault;
  DDrawSurface* s = surface != nullptr ? DDrawSurface::From(surface) : nullptr;
  if (HRESULT result = CheckTarget(s); FAILED(result)) return result;
  if (s->IsLostNow()) return DDERR_SURFACELOST;
  // Setting the current target again keeps the viewport; a new target resets it to its full size.
  if (s != mTarget) {
    // The new reference is taken before the old one is given up, and mTarget changes only after
    // every check has passed.
    s->AddRef();
    mTarget->Release();
    mTarget = s;
    mViewport = {0, 0, static_cast<DWORD>(s->Width()), static_cast<DWORD>(s->Height()), 0.0f, 1.0f};
  }
  return DD_OK;
}

HRESULT D3DDevice::GetRenderTarget(IDirectDrawSurface7** surface) {
  if (surface == nullptr) return DDERR_INVALIDPARAMS;
  // This reference belongs to the caller.
  mTarget->AddRef();
  *surface = mTarget;
  return DD_OK;
}

// Describes the target afresh for each draw or clear, because the surface may have been lost
// since. The clip is the viewport cut to the surface; false means there is nothing to draw into.
bool D3DDevice::MakeTarget(D3DRasterTarget* target) const {
  if (mTarget->IsLostNow() || mTarget->Bits() == nullptr) return false;
  if (!TargetFormatOf(mTarget->Format(), &target->format)) return false;
  target->bits = mTarget->Bits();
  target->pitch = mTarget->Pitch();
  // Limiting each value to 2^20 before the conversion keeps it positive, and the sums below cannot
  // overflow a LONG.
  const LONG vx = static_cast<LONG>(std::min<DWORD>(mViewport.dwX, 1u << 20));
  const LONG vy = static_cast<LONG>(std::min<DWORD>(mViewport.dwY, 1u << 20));
  target->clip.left = std::min<LONG>(vx, mTarget->Width());
  target->clip.top = std::min<LONG>(vy, mTarget->Height());
  // On a surface 640 wide, a viewport at 600 with width 100 gives left 600 and right min(700, 640)
  // = 640.
  target->clip.right =
      std::min<LONG>(vx + static_cast<LONG>(std::min<DWORD>(mViewport.dwWidth, 1u << 20)), mTarget->Width());
  target->clip.bottom =
      std::min<LONG>(vy + static_cast<LONG>(std::min<DWORD>(mViewport.dwHeight, 1u << 20)), mTarget->Height());
  return true;
}

HRESULT D3DDevice::Clear(DWORD count, D3DRECT* rects, DWORD flags, D3DCOLOR color, D3DVALUE, DWORD) {
  if (HRESULT fault = DDrawFault("Device::Clear")) return fault;
  if (count > 0 && rects == nullptr) return DDERR_INVALIDPARAMS;
  // A clear of depth alone succeeds and writes nothing.
  if (!(flags & D3DCLEAR_TARGET)) return DD_OK;
  D3DRasterTarget target;
  if (!MakeTarget(&target)) return DDERR_SURFACELOST;
  auto fill = [&](LONG l, LONG t, LONG r, LONG b) {
    // Cuts the rectangle to the viewport: with a clip of 0 to 640, a span of -10 to 50 becomes 0
    // to 50. One that lies fully outside ends up with left not below right and is skipped.
    RECT rect{std::max(l, target.clip.left), std::max(t, target.clip.top), std::min(r, target.clip.right),
              std::min(b, target.clip.bottom)};
    if (rect.left < rect.right && rect.top < rect.bottom) D3DRasterFill(target, rect, color);
  };
  // No rectangles means the whole viewport, not nothing.
  if (count == 0)
    fill(target.clip.left, target.clip.top, target.clip.right, target.clip.bottom);
  else
    for (DWORD i = 0; i < count; ++i) fill(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
  // Also outside a scene: a window shows the rows of its surface that were written.
  mTarget->MarkChanged();
  return DD_OK;
}

HRESULT D3DDevice::SetViewport(D3DVIEWPORT7* viewport) {
  if (viewport == nullptr) return DDERR_INVALIDPARAMS;
  // Stored as given, even when larger than the target; MakeTarget cuts it at each use.
  mViewport = *viewport;
  return DD_OK;
}

HRESULT D3DDevice::GetViewport(D3DVIEWPORT7* viewport) {
  if (viewport == nullptr) return DDERR_INVALIDPARAMS;
  *viewport = mViewport;
  return DD_OK;
}

HRESULT D3DDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (HRESULT fault = DDrawFault("Device::SetRenderState")) return fault;
  if (state >= kD3DRenderStateCount) return DDERR_INVALIDPARAMS;
  // The value itself is not checked; it takes effect at the next draw, through MakeState.
  mRenderStates[state] = value;
  return DD_OK;
}

HRESULT D3DDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (value == nullptr || state >= kD3DRenderStateCount) return DDERR_INVALIDPARAMS;
  *value = mRenderStates[state];
  return DD_OK;
}

HRESULT D3DDevice::GetTexture(DWORD stage, IDirectDrawSurface7** texture) {
  if (texture == nullptr) return DDERR_INVALIDPARAMS;
  *texture = stage == 0 ? mTexture : nullptr;
  // The caller owns this reference. Stages other than 0 give null and still succeed.
  if (*texture != nullptr) (*texture)->AddRef();
  return DD_OK;
}

HRESULT D3DDevice::SetTexture(DWORD stage, IDirectDrawSurface7* texture) {
  if (HRESULT fault = DDrawFault("Device::SetTexture")) return fault;
  if (stage >= 8) return DDERR_INVALIDPARAMS;
  if (stage != 0) return DD_OK;  // one stage is drawn
  DDrawSurface* s = texture != nullptr ? DDrawSurface::From(texture) : nullptr;
  if (s != nullptr && !(s->Caps() & DDSCAPS_TEXTURE)) return DDERR_INVALIDCAPS;
  // Taken before the old texture is released, so binding the same texture again cannot destroy it
  // in between.
  if (s != nullptr) texture->AddRef();
  if (mTexture != nullptr) mTexture->Release();
  mTexture = s;
  return DD_OK;
}

HRESULT D3DDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value) {
  if (value == nullptr || stage >= 8 || state >= kD3DStageStateCount) return DDERR_INVALIDPARAMS;
  *value = stage == 0 ? mStageStates[state] : 0;
  return DD_OK;
}

HRESULT D3DDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) {
  if (HRESULT fault = DDrawFault("Device::SetTextureStageState")) return fault;
  if (stage >= 8 || state >= kD3DStageStateCount) return DDERR_INVALIDPARAMS;
  if (stage == 0) mStageStates[state] = value;
  return DD_OK;
}

// False means that the primitive is drawn without a texture; it does not make the draw call fail.
bool D3DDevice::MakeTexture(D3DRasterTexture* texture) const {
  if (mTexture == nullptr || mTexture->Bits() == nullptr || mTexture->IsLostNow()) return false;
  texture->format = TextureFormatOf(mTexture->Format());
  if (texture->format == kD3DTexNone) return false;
  texture->bits = mTexture->Bits();
  texture->pitch = mTexture->Pitch();
  texture->width = mTexture->Width();
  texture->height = mTexture->Height();
  if (texture->format == kD3DTexPal8) {
    auto* palette = static_cast<DDrawPalette*>(mTexture->Palette());
    if (palette == nullptr) {
      // Without a palette every index reads as opaque black.
      std::fill_n(texture->palette, 256, 0xFF000000u);
      return true;
    }
    // Every draw call takes the palette; it is converted once per change.
    if (palette->Version() != mPaletteVersion) {
      // Unless the palette has DDPCAPS_ALPHA, alpha is forced to 255; with it, peFlags is the
      // alpha. A pure red entry with zero flags becomes 0xFFFF0000 in the first case and
      // 0x00FF0000 in the second.
      const std::uint32_t alphaMask = (palette->Caps() & DDPCAPS_ALPHA) ? 0u : 0xFF000000u;
      for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = palette->Entries()[i];
        mPaletteColours[i] = (std::uint32_t{e.peFlags} << 24 | alphaMask) | std::uint32_t{e.peRed} << 16 |
                             std::uint32_t{e.peGreen} << 8 | e.peBlue;
      }
      mPaletteVersion = palette->Version();
    }
    std::memcpy(texture->palette, mPaletteColours, sizeof mPaletteColours);
  }
  return true;
}

D3DRasterState D3DDevice::MakeState(bool textured) const {
  D3DRasterState s;
  s.blend = mRenderStates[D3DRENDERSTATE_ALPHABLENDENABLE] != 0;
  s.srcBlend = mRenderStates[D3DRENDERSTATE_SRCBLEND];
  s.destBlend = mRenderStates[D3DRENDERSTATE_DESTBLEND];
  // The rasteriser has one filter switch, so linear filtering for either magnifying or minifying
  // turns it on for both.
  s.linear = mStageStates[D3DTSS_MAGFILTER] == D3DTFG_LINEAR || mStageStates[D3DTSS_MINFILTER] == D3DTFN_LINEAR;
  // Without a texture the combine choices keep the defaults of D3DRasterState.
  if (textured) {
    s.colour = Combine(mStageStates[D3DTSS_COLOROP], mStageStates[D3DTSS_COLORARG1], mStageStates[D3DTSS_COLORARG2]);
    s.alpha = Combine(mStageStates[D3DTSS_ALPHAOP], mStageStates[D3DTSS_ALPHAARG1], mStageStates[D3DTSS_ALPHAARG2]);
  }
  // Read for each draw call, so a changed flaw shows at the next one.
  s.flaws = D3DGetDeviceSettings().flaws;
  return s;
}

// Screen y grows downward, so a positive cross product is clockwise.
bool D3DDevice::Culled(const D3DTLVERTEX& a, const D3DTLVERTEX& b, const D3DTLVERTEX& c, bool flipped) const {
  const DWORD mode = mRenderStates[D3DRENDERSTATE_CULLMODE];
  // An unknown mode culls nothing, just as D3DCULL_NONE does.
  if (mode != D3DCULL_CW && mode != D3DCULL_CCW) return false;
  // For a (0,0), b (10,0) and c (0,10) this is 10 * 10 - 0 * 0 = 100, clockwise: dropped under
  // D3DCULL_CW, kept under D3DCULL_CCW.
  double cross = (static_cast<double>(b.sx) - a.sx) * (static_cast<double>(c.sy) - a.sy) -
                 (static_cast<double>(b.sy) - a.sy) * (static_cast<double>(c.sx) - a.sx);
  if (flipped) cross = -cross;
  // Both comparisons are strict, so a triangle of zero area is not culled here.
  return mode == D3DCULL_CW ? cross > 0 : cross < 0;
}

HRESULT D3DDevice::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertexFormat, LPVOID vertices, DWORD count, DWORD) {
  if (HRESULT fault = DDrawFault("Device::DrawPrimitive")) return fault;
  // The vertices are read as D3DTLVERTEX below, so no other layout may pass.
  if (vertexFormat != D3DFVF_TLVERTEX) return D3DERR_INVALIDVERTEXTYPE;
  if (vertices == nullptr && count > 0) return DDERR_INVALIDPARAMS;
  if (!mInScene) return D3DERR_SCENE_NOT_IN_SCENE;
  // Checked before anything is described, so the switch below meets only the six known types.
  if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN) return D3DERR_INVALIDPRIMITIVETYPE;
  D3DRasterTarget target;
  if (!MakeTarget(&target)) return DDERR_SURFACELOST;
  D3DRasterTexture texture;
  const bool textured = MakeTexture(&texture);
  const D3DRasterState state = MakeState(textured);
  const D3DRasterTexture* tex = textured ? &texture : nullptr;
  const auto* v = static_cast<const D3DTLVERTEX*>(vertices);
  // The indices reach the rasteriser in their given order; flipped affects only the culling test.
  auto triangle = [&](DWORD i, DWORD j, DWORD k, bool flipped) {
    if (!Culled(v[i], v[j], v[k], flipped)) D3DRasterTriangle(target, tex, state, v[i], v[j], v[k]);
  };
  switch (type) {
    case D3DPT_POINTLIST:
      for (DWORD i = 0; i < count; ++i) D3DRasterPoint(target, tex, state, v[i]);
      break;
    case D3DPT_LINELIST:
      // A leftover vertex is ignored: 5 vertices draw 2 lines.
      for (DWORD i = 0; i + 1 < count; i += 2) D3DRasterLine(target, tex, state, v[i], v[i + 1]);
      break;
    case D3DPT_LINESTRIP:
      for (DWORD i = 0; i + 1 < count; ++i) D3DRasterLine(target, tex, state, v[i], v[i + 1]);
      break;
    case D3DPT_TRIANGLELIST:
      // Incomplete triples are ignored: 7 vertices draw 2 triangles.
      for (DWORD i = 0; i + 2 < count; i += 3) triangle(i, i + 1, i + 2, false);
      break;
    case D3DPT_TRIANGLESTRIP:
      // Four vertices may be drawn as one quad, but only if neither half is culled. When
      // D3DRasterQuad returns false, the loop below draws the two triangles instead.
      if (count == 4 && !Culled(v[0], v[1], v[2], false) && !Culled(v[1], v[2], v[3], true) &&
          D3DRasterQuad(target, tex, state, v))
        break;
      // Odd triangles of a strip wind the other way, so their test is flipped; otherwise culling
      // would drop every second triangle of a flat strip.
      for (DWORD i = 0; i + 2 < count; ++i) triangle(i, i + 1, i + 2, (i & 1) != 0);
      break;
    case D3DPT_TRIANGLEFAN:
      // Vertex 0 is the hub: 4 vertices give 0-1-2 and 0-2-3, and fewer than 3 give nothing.
      for (DWORD i = 1; i + 1 < count; ++i) triangle(0, i, i + 1, false);
      break;
  }
  return DD_OK;
}
