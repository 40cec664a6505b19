/*
 * Builds a fresh pair of root objects for each test and takes it down again, clearing injected
 * faults and device settings on both sides so that nothing set by one test reaches the next.
 * Surfaces and devices made through the helpers go into one list, which is released before the
 * root objects. Tests fill and read images as tightly packed rows, whatever pitch the surface has.
 * A helper that fails records it with EXPECT and can still return null, so the test body goes on.
 */
#pragma once
// A DirectDraw object with the Direct3D object behind it, and helpers that
// make render targets and textures of each format.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/d3d/D3D.h"
#include "platform/d3d/D3DDeviceSettings.h"
#include "platform/ddraw/DDrawFaults.h"

namespace d3dtest {

inline DDPIXELFORMAT PixelFormat(DWORD flags, DWORD bits, DWORD a, DWORD r, DWORD g, DWORD b) {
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

inline DDPIXELFORMAT Target32() { return PixelFormat(DDPF_RGB, 32, 0, 0xFF0000, 0xFF00, 0xFF); }
inline DDPIXELFORMAT Target565() { return PixelFormat(DDPF_RGB, 16, 0, 0xF800, 0x07E0, 0x1F); }
// The bit count is 16 though the masks cover 15 bits; the top bit belongs to no channel.
inline DDPIXELFORMAT Target555() { return PixelFormat(DDPF_RGB, 16, 0, 0x7C00, 0x03E0, 0x1F); }
inline DDPIXELFORMAT Tex8888() {
  return PixelFormat(DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF);
}
inline DDPIXELFORMAT Tex4444() { return PixelFormat(DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xF000, 0x0F00, 0x00F0, 0x000F); }
inline DDPIXELFORMAT Tex565() { return PixelFormat(DDPF_RGB, 16, 0, 0xF800, 0x07E0, 0x1F); }
// The masks stay zero because a pixel byte is an index into a palette, not a colour.
inline DDPIXELFORMAT TexPal8() { return PixelFormat(DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0); }

class DeviceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    DDrawClearFaults();
    D3DResetDeviceSettings();
    // Must come before the IID_IDirect3D7 query below, which is answered only while the hook is
    // installed.
    D3DRegister();
    void* object = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
    dd = static_cast<IDirectDraw7*>(object);
    ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    ASSERT_EQ(dd->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&d3d)), DD_OK);
  }
  void TearDown() override {
    // Releases in creation order, so a target's reference goes before that of the device made on
    // it. The null checks below matter because TearDown also runs after a failed ASSERT in SetUp.
    for (IUnknown* u : owned) u->Release();
    if (d3d != nullptr) d3d->Release();
    if (dd != nullptr) dd->Release();
    DDrawClearFaults();
    D3DResetDeviceSettings();
  }

  IDirectDrawSurface7* Surface(int w, int h, DWORD caps, const DDPIXELFORMAT& format) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = static_cast<DWORD>(w);
    desc.dwHeight = static_cast<DWORD>(h);
    desc.ddsCaps.dwCaps = caps;
    desc.ddpfPixelFormat = format;
    IDirectDrawSurface7* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&desc, &s, nullptr), DD_OK);
    // The list takes over the caller's reference, so tests must not release what they get from
    // here.
    if (s != nullptr) owned.push_back(s);
    return s;
  }
  IDirectDrawSurface7* Target(int w, int h, const DDPIXELFORMAT& format) {
    return Surface(w, h, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, format);
  }
  IDirectDrawSurface7* Texture(int w, int h, const DDPIXELFORMAT& format) {
    return Surface(w, h, DDSCAPS_TEXTURE, format);
  }
  IDirect3DDevice7* Device(IDirectDrawSurface7* target) {
    IDirect3DDevice7* device = nullptr;
    EXPECT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, target, &device), DD_OK);
    if (device != nullptr) owned.push_back(device);
    return device;
  }

  // The surface's bytes, row by row without padding.
  static std::vector<std::uint8_t> Bytes(IDirectDrawSurface7* s) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    // Four pixels at 16 bits give a row of 8 bytes, while lPitch may be larger.
    const size_t row = d.dwWidth * (d.ddpfPixelFormat.dwRGBBitCount / 8);
    std::vector<std::uint8_t> out(row * d.dwHeight);
    for (DWORD y = 0; y < d.dwHeight; ++y)
      std::memcpy(out.data() + y * row, static_cast<std::uint8_t*>(d.lpSurface) + y * static_cast<size_t>(d.lPitch),
                  row);
    s->Unlock(nullptr);
    return out;
  }
  // The input needs at least row * height bytes: 16 for a 4x4 palette texture.
  static void SetBytes(IDirectDrawSurface7* s, const std::vector<std::uint8_t>& bytes) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    const size_t row = d.dwWidth * (d.ddpfPixelFormat.dwRGBBitCount / 8);
    for (DWORD y = 0; y < d.dwHeight; ++y)
      std::memcpy(static_cast<std::uint8_t*>(d.lpSurface) + y * static_cast<size_t>(d.lPitch), bytes.data() + y * row,
                  row);
    s->Unlock(nullptr);
  }

  IDirectDraw7* dd = nullptr;
  IDirect3D7* d3d = nullptr;
  std::vector<IUnknown*> owned;
};

// Depth 0 and reciprocal w 1 make x and y plain screen coordinates, with no perspective effect on
// u and v.
inline D3DTLVERTEX V(float x, float y, DWORD color, float u = 0, float v = 0) {
  return D3DTLVERTEX{x, y, 0, 1, color, 0, u, v};
}

}  // namespace d3dtest
