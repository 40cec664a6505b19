/*
 * Checks the Direct3D 7 device end to end: creation, reported capabilities, rasterising, culling,
 * palettes and presenting to a window. The usual path is to make a target and a device through the
 * fixture, draw inside a scene, then lock the target and compare single pixels with exact colours.
 * Expected failures are checked by their exact result codes. Objects obtained directly from the
 * interfaces are released in the test itself or handed to the fixture's list.
 */
#include <SDL.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/ddraw/DDrawObject.h"
#include "platform/ddraw/DDrawPresenter.h"
#include "tests/platform/d3d/D3DDeviceFixture.h"

namespace d3dtest {
namespace {

using DeviceTest = DeviceFixture;

// Works only for packed 32-bit images whose width is w: with w = 8, pixel (1, 1) starts at byte (8
// + 1) * 4 = 36. Copying with memcpy avoids reading the byte buffer through a pointer of another
// type.
std::uint32_t Pixel32(const std::vector<std::uint8_t>& bytes, int w, int x, int y) {
  std::uint32_t p;
  std::memcpy(&p, bytes.data() + (static_cast<size_t>(y) * w + x) * 4, 4);
  return p;
}

TEST_F(DeviceTest, DirectDrawHandsOutDirect3DOnlyThroughTheHook) {
  // Undoes the registration from SetUp; the d3d pointer fetched there is already held, so only new
  // queries are affected.
  DDrawSetInterfaceHook(nullptr);
  IDirect3D7* none = nullptr;
  EXPECT_EQ(dd->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&none)), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  D3DRegister();
  IDirect3D7* again = nullptr;
  ASSERT_EQ(dd->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&again)), DD_OK);
  // This reference came straight from QueryInterface and is not in the owned list.
  again->Release();
}

TEST_F(DeviceTest, CreateDeviceRefusesWhatItCannotDrawInto) {
  IDirect3DDevice7* device = nullptr;
  // Lacks DDSCAPS_3DDEVICE, the flag that Target adds; the size and format are the same as in the
  // calls below.
  IDirectDrawSurface7* plain = Surface(8, 8, DDSCAPS_OFFSCREENPLAIN, Target32());
  EXPECT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, plain, &device), DDERR_INVALIDCAPS);
  EXPECT_EQ(d3d->CreateDevice(IID_IDirectDraw7, Target(8, 8, Target32()), &device), D3DERR_INVALID_DEVICE);
  // The fault hits the next creation only, so the same kind of call succeeds further down.
  DDrawFailNext("Direct3D::CreateDevice", DDERR_OUTOFMEMORY);
  EXPECT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, Target(8, 8, Target32()), &device), DDERR_OUTOFMEMORY);
  // After three refusals the out pointer must still be null.
  EXPECT_EQ(device, nullptr);
  IDirect3DDevice7* ok = Device(Target(8, 8, Target565()));
  ASSERT_NE(ok, nullptr);
  D3DTLVERTEX tri[3] = {V(0, 0, 0xFFFFFFFF), V(4, 0, 0xFFFFFFFF), V(0, 4, 0xFFFFFFFF)};
  EXPECT_EQ(ok->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, tri, 3, 0), D3DERR_SCENE_NOT_IN_SCENE);
  ASSERT_EQ(ok->BeginScene(), DD_OK);
  // The scene is open now, so the refusal comes from the vertex format alone: it names a position
  // without the colour and texture coordinates of D3DFVF_TLVERTEX.
  EXPECT_EQ(ok->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZRHW, tri, 3, 0), D3DERR_INVALIDVERTEXTYPE);
  EXPECT_EQ(ok->EndScene(), DD_OK);
}

TEST_F(DeviceTest, CapsAndFormatsFollowTheSettings) {
  D3DDeviceSettings s;
  s.maxTextureWidth = 0;
  s.maxAspect = 8;
  s.textureCaps = 0;
  s.formats = kD3DTexA4R4G4B4 | kD3DTexPalette8;
  // Set before the device is created; TearDown restores the defaults for the next test.
  D3DSetDeviceSettings(s);
  IDirect3DDevice7* device = Device(Target(8, 8, Target32()));
  D3DDEVICEDESC7 desc{};
  ASSERT_EQ(device->GetCaps(&desc), DD_OK);
  EXPECT_EQ(desc.dwMaxTextureWidth, 0u);
  EXPECT_EQ(desc.dwMaxTextureAspectRatio, 8u);
  EXPECT_EQ(desc.dpcTriCaps.dwTextureCaps, 0u);
  std::vector<DWORD> bits;
  auto collect = [](DDPIXELFORMAT* f, LPVOID context) -> HRESULT {
    // The context pointer carries the vector, since a lambda with captures could not be passed as
    // this callback. Returning D3DENUMRET_OK keeps the enumeration going.
    static_cast<std::vector<DWORD>*>(context)->push_back(f->dwRGBBitCount);
    return D3DENUMRET_OK;
  };
  ASSERT_EQ(device->EnumTextureFormats(collect, &bits), DD_OK);
  // Order counts too: the 16-bit format comes before the palette one.
  EXPECT_EQ(bits, (std::vector<DWORD>{16, 8}));
}

// Pixel centres lie on whole coordinates: a quad from (-0.5, -0.5) to
// (3.5, 1.5) covers exactly columns 0..3 of rows 0..1; a line strip that ends
// with a half-pixel step draws its end point too.
TEST_F(DeviceTest, CoverageAndLinesFollowThePixelCentres) {
  IDirectDrawSurface7* target = Target(8, 4, Target32());
  IDirect3DDevice7* device = Device(target);
  ASSERT_EQ(device->BeginScene(), DD_OK);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
  // The strip's first triangle goes down and then right, which is counter-clockwise on screen, so
  // the default culling would drop the quad.
  device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  D3DTLVERTEX quad[4] = {V(-0.5f, -0.5f, 0xFFFFFFFF), V(-0.5f, 1.5f, 0xFFFFFFFF), V(3.5f, -0.5f, 0xFFFFFFFF),
                         V(3.5f, 1.5f, 0xFFFFFFFF)};
  ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, quad, 4, 0), DD_OK);
  D3DTLVERTEX line[3] = {V(0, 3, 0xFF00FF00), V(5, 3, 0xFF00FF00), V(5.5f, 3.5f, 0xFF00FF00)};
  ASSERT_EQ(device->DrawPrimitive(D3DPT_LINESTRIP, D3DFVF_TLVERTEX, line, 3, 0), DD_OK);
  device->EndScene();
  const auto bytes = Bytes(target);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      // Pixels outside both shapes, such as all of row 2, must keep the clear colour, so spilling
      // over an edge fails as well as missing a pixel.
      std::uint32_t expected = 0xFF000000;
      if (y < 2 && x < 4) expected = 0xFFFFFFFF;
      if (y == 3 && x <= 5) expected = 0xFF00FF00;
      EXPECT_EQ(Pixel32(bytes, 8, x, y), expected) << x << "," << y;
    }
}

// A device on the surface a window shows: what it clears, also outside a
// scene, reaches the window at the next present.
TEST_F(DeviceTest, AClearOnAShownSurfaceReachesTheWindow) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // An arbitrary value, not a real window; the binding below ties it to the hidden SDL window, and
  // later calls look the window up by it.
  const HWND handle = reinterpret_cast<HWND>(std::uintptr_t{0x3000});
  SDL_Window* window = SDL_CreateWindow("clear", 0, 0, 16, 8, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  DDrawBindWindow(handle, window);
  ASSERT_EQ(dd->SetCooperativeLevel(handle, DDSCL_NORMAL), DD_OK);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_3DDEVICE;
  IDirectDrawSurface7* primary = nullptr;
  ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
  IDirect3DDevice7* device = nullptr;
  ASSERT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, primary, &device), DD_OK);
  ASSERT_EQ(device->BeginScene(), DD_OK);
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1, 0), DD_OK);
  ASSERT_EQ(device->EndScene(), DD_OK);
  // Shows the blue clear first, so the green one below must by itself mark the surface as changed.
  // If it did not, the capture would still hold blue.
  DDrawPresentPending();
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1, 0), DD_OK);
  DDrawPresentPending();
  std::vector<std::uint32_t> shot;
  int w = 0, h = 0;
  EXPECT_TRUE(DDrawCaptureWindow(handle, &shot, &w, &h));
  ASSERT_FALSE(shot.empty());
  // The first and last pixels are opposite corners, so a present that covers only part of the
  // window is likely to show.
  EXPECT_EQ(shot[0], 0xFF00FF00u);
  EXPECT_EQ(shot.back(), 0xFF00FF00u);
  // Taken down from the inside out: device, surface, the cooperative level that refers to the
  // handle, the binding, and last the window itself.
  device->Release();
  primary->Release();
  dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
  DDrawUnbindWindow(handle);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(DeviceTest, CullModesDropTrianglesByWinding) {
  IDirectDrawSurface7* target = Target(8, 8, Target32());
  IDirect3DDevice7* device = Device(target);
  ASSERT_EQ(device->BeginScene(), DD_OK);
  // Clockwise on screen (y grows down): kept under the default CCW culling.
  D3DTLVERTEX cw[3] = {V(0, 0, 0xFFFF0000), V(8, 0, 0xFFFF0000), V(0, 8, 0xFFFF0000)};
  // The same three corners in the opposite order, so only the winding differs.
  D3DTLVERTEX ccw[3] = {V(0, 0, 0xFF00FF00), V(0, 8, 0xFF00FF00), V(8, 0, 0xFF00FF00)};
  device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, cw, 3, 0);
  // Drawn second on purpose: both triangles cover pixel (1, 1), so if this one were not culled,
  // green would replace red.
  device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, ccw, 3, 0);
  device->EndScene();
  EXPECT_EQ(Pixel32(Bytes(target), 8, 1, 1), 0xFFFF0000u);
}

// Each draw takes the bound palette as it is at that call: entries written
// between draws, another palette, the same palette bound to another texture,
// and no palette at all (opaque black).
TEST_F(DeviceTest, PalettedTexturesFollowEveryPaletteChange) {
  IDirectDrawSurface7* target = Target(4, 4, Target32());
  IDirect3DDevice7* device = Device(target);
  IDirectDrawSurface7* first = Texture(4, 4, TexPal8());
  IDirectDrawSurface7* second = Texture(4, 4, TexPal8());
  // Every texel holds index 7, so palette entry 7 alone decides the colour of the whole texture.
  SetBytes(first, std::vector<std::uint8_t>(16, 7));
  SetBytes(second, std::vector<std::uint8_t>(16, 7));
  auto makePalette = [&](DWORD caps, PALETTEENTRY entry) {
    PALETTEENTRY entries[256] = {};
    entries[7] = entry;
    IDirectDrawPalette* p = nullptr;
    EXPECT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | caps, entries, &p, nullptr), DD_OK);
    if (p != nullptr) owned.push_back(p);
    return p;
  };
  IDirectDrawPalette* red = makePalette(0, {0xFF, 0, 0, 0});
  // With DDPCAPS_ALPHA the fourth byte of an entry is its alpha, here opaque.
  IDirectDrawPalette* green = makePalette(DDPCAPS_ALPHA, {0, 0xFF, 0, 0xFF});
  const PALETTEENTRY blue{0, 0, 0xFF, 0};
  const PALETTEENTRY grey{0x80, 0x80, 0x80, 0};

  struct Step {
    const char* name;
    std::function<void()> change;
    IDirectDrawSurface7* texture;
    std::uint32_t pixel;
  };
  // The steps build on each other and cannot be reordered. "Back again" expects blue, not red,
  // because the second step overwrote entry 7 of that palette, and "shared entry" changes the
  // palette while it is bound to both textures.
  const Step steps[] = {
      {"first palette", [&] { first->SetPalette(red); }, first, 0xFF0000u},
      {"entry written", [&] { red->SetEntries(0, 7, 1, &blue); }, first, 0x0000FFu},
      {"other palette", [&] { first->SetPalette(green); }, first, 0x00FF00u},
      {"back again", [&] { first->SetPalette(red); }, first, 0x0000FFu},
      {"other texture", [&] { second->SetPalette(green); }, second, 0x00FF00u},
      {"shared entry", [&] { green->SetEntries(0, 7, 1, &grey); }, second, 0x808080u},
      {"no palette", [&] { second->SetPalette(nullptr); }, second, 0x000000u},
  };
  device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  // The target is not cleared between steps. Neighbouring steps expect different colours, so a
  // draw that was lost or used the former palette leaves a wrong pixel.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    ASSERT_EQ(device->BeginScene(), DD_OK);
    device->SetTexture(0, step.texture);
    // White vertices leave the texture colour unchanged under the default modulate stage, so the
    // pixel read back is the palette entry itself.
    D3DTLVERTEX quad[4] = {V(0, 0, 0xFFFFFFFF, 0, 0), V(4, 0, 0xFFFFFFFF, 1, 0), V(0, 4, 0xFFFFFFFF, 0, 1),
                           V(4, 4, 0xFFFFFFFF, 1, 1)};
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, quad, 4, 0), DD_OK);
    device->EndScene();
    EXPECT_EQ(Pixel32(Bytes(target), 4, 1, 1) & 0xFFFFFFu, step.pixel);  // the target keeps no alpha
  }
}

}  // namespace
}  // namespace d3dtest
